# An independent model of the figures of a loan, for the differential check
# (model_check.py): the payment and its path, the level and add-on fills
# (simple interest and rule of 78s), the rate changes of a variable-rate loan
# with their extensions, the schedule walk with its rows and year totals, and
# the single-payment loan. It checks that the program's payment, every detail
# row, every year total, the life-of-loan interest and, for a variable rate,
# each change's adjustment and balance and the months of extension come out
# as these steps figure them.
#
# The fields carry the names of the program's loan record. Arithmetic is
# exact fractions: every operation rounded to a 64-bit significand (x87
# extended), every store rounded to 24 bits (single) or 53 bits (double).
from fractions import Fraction as F
import math

def round_bits(x, p):
    x = F(x)
    if x == 0: return F(0)
    s = 1 if x > 0 else -1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if F(2)**e > a: e -= 1
    if F(2)**(e+1) <= a: e += 1
    scale = F(2)**(p-1-e)
    m = round(a*scale)   # half to even
    return s*F(m)/scale

extended = lambda v: round_bits(v, 64)
to_single = lambda v: round_bits(v, 24)
to_double = lambda v: round_bits(v, 53)
def add(a,b): return extended(F(a)+F(b))
def sub(a,b): return extended(F(a)-F(b))
def mul(a,b): return extended(F(a)*F(b))
def div(a,b): return extended(F(a)/F(b))
def floor_(a): return F(math.floor(a))
def round_to_cents(x):  # floor(x*100+0.5)/100
    return div(floor_(add(mul(x,100),F(1,2))),100)
def power(b, n):
    assert n == int(n)
    return extended(F(b)**int(n))
def full_year(y): return y+1900 if y >= 60 else y+2000

HOME = {"HOME","HOME EQUITY","2ND MORTGAGE"}

class Loan:
    def __init__(s, **kw):
        s.loan_type="HOME"; s.interest_method="S"; s.term_years=0; s.term_extra_months=0
        s.specified_payment=0; s.full_schedule="Y"
        s.first_due_year=90; s.first_due_month=1; s.first_period_days=30; s.principal=0
        s.rate_percent=0
        for k,v in kw.items(): setattr(s,k,v)
        s.principal = to_double(F(s.principal)); s.rate_percent = to_single(F(s.rate_percent))
        s.specified_payment = to_double(F(s.specified_payment))
        s.first_period_days = to_single(F(s.first_period_days))
        s.interest_for={}; s.principal_for={}; s.principal_repaid={}; s.year_of={}; s.month_of={}
        s.events=[]

def term_in_months(L): return add(mul(L.term_years,12),L.term_extra_months)

def compute_payment(L):
    L.term_months = to_single(term_in_months(L))
    if L.term_months <= 6: return "single"
    L.monthly_rate = to_single(div(L.rate_percent,1200))
    r = L.monthly_rate; P = L.principal; N = L.term_months
    rp = mul(r,P)
    L.first_period_extra_interest = to_single(round_to_cents(
        sub(div(mul(rp,L.first_period_days),30), mul(r,P))))
    extra = L.first_period_extra_interest
    if r == 0:
        L.computed_payment = to_double(round_to_cents(div(P,N)))
        L.monthly_payment = L.computed_payment
    elif L.loan_type in HOME or N > 72 or L.specified_payment != 0:
        fac = add(1, div(1, sub(power(add(1,r),N),1)))
        L.computed_payment = to_double(round_to_cents(mul(mul(r,P),fac)))
        L.monthly_payment = L.computed_payment
    else:
        fac = add(1, div(1, sub(power(add(1,r),N),1)))
        A = mul(mul(r, add(extra,P)), fac)
        L.computed_payment = to_double(div(floor_(add(add(mul(100,A), div(extra,N)), F(1,2))),100))
        L.monthly_payment = L.computed_payment
        return "addon"
    if L.specified_payment != 0: L.monthly_payment = L.specified_payment
    return "level"

def fill_level(L):
    M=L.first_due_month; IF=L.interest_for; PF=L.principal_for; PR=L.principal_repaid
    last = to_single(sub(add(term_in_months(L),M),1)); L.last_month_index=last
    k=M
    while k <= last:
        PR[M-1]=F(0)
        IF[k]=to_double(round_to_cents(mul(L.monthly_rate, sub(L.principal, PR[k-1]))))
        L.first_payment = to_double(add(L.first_period_extra_interest, L.monthly_payment))
        if k==M:
            current_payment=L.first_payment
            IF[k]=to_double(add(L.first_period_extra_interest,IF[k]))
        else: current_payment=L.monthly_payment
        PF[k]=to_double(sub(current_payment,IF[k])); PR[k]=to_double(add(PR[k-1],PF[k]))
        k+=1

def fill_add_on(L):
    m=int(L.first_due_month); n=int(L.term_months); last=m-1+n; L.last_month_index=last
    IF=L.interest_for; PF=L.principal_for; PR=L.principal_repaid
    payment=L.monthly_payment
    sum_of_digits=F(0); PR[m-1]=F(0)
    for k in range(m, last+1):
        if L.interest_method != "R":
            IF[k]=to_double(round_to_cents(mul(L.monthly_rate, sub(L.principal,PR[k-1]))))
            if k==m:
                L.first_month_interest=to_double(add(L.first_period_extra_interest,IF[m]))
                IF[m]=L.first_month_interest
            PF[k]=to_double(sub(payment,IF[k])); PR[k]=to_double(add(PR[k-1],PF[k]))
        sum_of_digits=to_single(add(sum_of_digits, k-(m-1)))
    L.sum_of_digits=sum_of_digits
    L.finance_charge=to_double(sub(mul(n,payment),L.principal))
    if L.interest_method=="R":
        for k in range(m,last+1):
            IF[k]=to_double(round_to_cents(mul(div(n-(k-m), sum_of_digits), L.finance_charge)))
            PF[k]=to_double(sub(payment,IF[k]))
            PR[k]=to_double(round_to_cents(add(PR[k-1],PF[k])))
    L.first_payment=payment
    IF[last]=to_double(add(sub(payment,L.principal),PR[last-1]))

def row(L,k,pay,principal_part):
    L.events.append(("row",k,L.month_of[k],L.year_of[k],pay,L.interest_for[k],principal_part,
                     L.principal_repaid[k],to_double(sub(L.principal,L.principal_repaid[k]))))

def finish_final_month(L,k):
    PR=L.principal_repaid
    L.final_payment=to_double(add(sub(L.principal,PR[k-1]),L.interest_for[k]))
    L.final_principal=to_double(sub(L.final_payment,L.interest_for[k]))
    PR[k]=to_double(add(PR[k-1],L.final_principal))
    row(L,k,L.final_payment,L.final_principal); L.current_month=k
    return "completed"

def close_year(L,year):
    L.events.append(("year",year,L.year_interest))
    L.total_interest=to_double(add(L.total_interest,L.year_interest)); L.year_interest=F(0)

def walk_schedule(L):
    M=L.first_due_month; N=L.term_months; IF=L.interest_for
    L.total_interest=F(0); L.year_interest=F(0); first_year=full_year(L.first_due_year)
    for k in range(M, 13):
        current_payment = L.first_payment if k==M else L.monthly_payment
        L.year_interest=to_double(add(L.year_interest,IF[k]))
        L.year_of[k]=first_year; L.month_of[k]=k
        if k==M-1+N or L.principal_repaid[k]>=L.principal: return finish_final_month(L,k)
        row(L,k,current_payment,L.principal_for[k])
    close_year(L,first_year)
    last=to_single(sub(add(term_in_months(L),M),1))
    k=13
    while k<=last:
        if L.full_schedule=="N": return "cutoff"
        L.year_interest=to_double(add(L.year_interest,IF[k]))
        q=k//12
        L.year_of[k]=first_year+q-(1 if k%12==0 else 0); L.month_of[k]=12 if k%12==0 else k-12*q
        if k==last or L.principal_repaid[k]>=L.principal: return finish_final_month(L,k)
        row(L,k,L.monthly_payment,L.principal_for[k])
        if k%12==0: close_year(L,L.year_of[k])
        k+=1
    raise Exception("fell out")

def enter_single_payment(L):
    IF=L.interest_for
    IF[1]=to_double(mul(div(mul(div(L.rate_percent,100),L.principal),365),L.first_period_days))
    L.final_payment=to_double(add(IF[1],L.principal))
    L.final_principal=to_double(sub(L.final_payment,IF[1]))
    L.principal_repaid[1]=L.principal
    L.year_of[1]=L.first_due_year+1900 if L.first_due_year>60 else L.first_due_year+2000
    L.month_of[1]=L.first_due_month
    L.year_interest=IF[1]; L.total_interest=F(0)
    row(L,1,L.final_payment,L.final_principal); L.current_month=1
    return "completed"

def figure_loan(L):
    p=compute_payment(L); L.path=p
    if p=="single": return enter_single_payment(L)
    if p=="level": fill_level(L)
    else: fill_add_on(L)
    return walk_schedule(L)

def life_of_loan_interest(L): return to_double(add(L.total_interest,L.year_interest))
def dec(x, n=17): return format(float(x), '.%dg' % n)

# Variable-rate loans. The tables are those of a fresh program, so an entry
# that no step wrote reads 0; an index outside 0..435 ends the program.
LAST_MONTH_INDEX = 435

class TableBound(Exception):
    """A month index outside the tables: the program ends through its trap."""

def entry(table, k):
    if k != int(k): raise ValueError("whole month indexes only")
    if k < 0 or k > LAST_MONTH_INDEX: raise TableBound(k)
    return table.get(int(k), F(0))

def store(table, k, value):
    entry(table, k); table[int(k)] = value

def effective_month(L, change_month, change_year):
    e = to_single(add(add(mul(sub(change_year, L.first_due_year), 12), change_month), 1))
    if e <= 0:
        e = to_single(add(add(mul(add(sub(100, L.first_due_year), change_year), 12),
                              change_month), 1))
    return e

def recompute_rate_changes(L):
    """Each change in typing order: the old-rate interest of its first days
    carried into the balance, the months from it to the current last month
    at the new rate with the same payment, and the extension by whole years
    when the balance before the agreed last month is above the payment."""
    IF=L.interest_for; PF=L.principal_for; PR=L.principal_repaid
    P=L.principal; A=L.monthly_payment
    agreed_last = L.first_due_month - 1 + L.term_months
    L.interest_adjustment = {}
    def interest(k):
        store(IF, k, to_double(round_to_cents(mul(L.monthly_rate, sub(P, entry(PR, k-1))))))
    def repay(k):
        store(PF, k, to_double(sub(A, entry(IF, k))))
        store(PR, k, to_double(add(entry(PR, k-1), entry(PF, k))))
    def current_last():
        return to_single(sub(add(term_in_months(L), L.first_due_month), 1))
    def extend():
        while True:
            L.term_years = to_single(add(L.term_years, 1))
            last = current_last(); k = agreed_last; again = False
            while k <= last:
                interest(k); repay(k)
                if k == last and sub(P, entry(PR, k-1)) >= A:
                    again = True; break
                if entry(PR, k) >= P: return
                k += 1
            if not again: return
    for j, change in enumerate(L.rate_changes, start=1):
        e = change["effective_month"]; d = change["days_at_old_rate"]
        L.interest_adjustment[j] = to_double(div(mul(d, entry(IF, e)), 30))
        store(PR, e-1, to_double(sub(entry(PR, e-1), L.interest_adjustment[j])))
        L.monthly_rate = to_single(div(change["new_rate_percent"], 1200))
        last = current_last(); k = e
        while k <= last:
            interest(k)
            if k == e:
                store(IF, k, to_double(add(div(mul(sub(30, d), IF[k]), 30),
                                           L.interest_adjustment[j])))
            repay(k)
            if k == agreed_last and sub(P, entry(PR, k-1)) > A:
                extend(); break
            k += 1

def figure_variable_loan(L, changes):
    """figure_loan of a loan typed with rate 100; rate_percent holds the
    initial rate, `changes` the (month, year, days, new rate) of each change
    as typed."""
    L.rate_changes = []
    for month, year, days, rate in changes:
        L.rate_changes.append(dict(
            change_month=to_single(F(month)), change_year=to_single(F(year)),
            days_at_old_rate=to_single(F(days)), new_rate_percent=to_single(F(rate)),
            effective_month=effective_month(L, to_single(F(month)), to_single(F(year)))))
    L.interest_adjustment = {}
    p=compute_payment(L); L.path=p
    if p=="single": return enter_single_payment(L)
    if p=="level": fill_level(L)
    else: fill_add_on(L)
    recompute_rate_changes(L)
    return walk_schedule(L)

def balance_after_change(L, j):
    """The balance the closing lines show for change j."""
    return to_double(sub(L.principal, entry(L.principal_repaid,
                                            L.rate_changes[j-1]["effective_month"] - 1)))
