# An independent model of the loan figures for the differential check:
# exact fractions, every operation rounded to a 64-bit significand (x87
# extended), every store rounded to 24 bits (single) or 53 bits (double).
from fractions import Fraction as F
import math

def rbits(x, p):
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

X = lambda v: rbits(v, 64)
S = lambda v: rbits(v, 24)
D = lambda v: rbits(v, 53)
def add(a,b): return X(F(a)+F(b))
def sub(a,b): return X(F(a)-F(b))
def mul(a,b): return X(F(a)*F(b))
def div(a,b): return X(F(a)/F(b))
def floor_(a): return F(math.floor(a))
def rtc(x):  # floor(x*100+0.5)/100
    return div(floor_(add(mul(x,100),F(1,2))),100)
def powx(b, n):
    assert n == int(n)
    return X(F(b)**int(n))
def full_year(y): return y+1900 if y >= 60 else y+2000

HOME = {"HOME","HOME EQUITY","2ND MORTGAGE"}

class Loan:
    def __init__(s, **kw):
        s.loan_type="HOME"; s.method="S"; s.ty=0; s.tm=0; s.specified=0; s.full="Y"
        s.fdy=90; s.M=1; s.days=30; s.P=0; s.rate=0
        for k,v in kw.items(): setattr(s,k,v)
        s.P = D(F(s.P)); s.rate = S(F(s.rate)); s.specified = D(F(s.specified)); s.days=S(F(s.days))
        s.IF={}; s.PF={}; s.PR={}; s.YO={}; s.MO={}
        s.events=[]

def payment(L):
    L.N = S(add(mul(L.ty,12),L.tm))
    if L.N <= 6: return "single"
    L.r = S(div(L.rate,1200))
    rp = mul(L.r,L.P)
    L.fpei = S(rtc(sub(div(mul(rp,L.days),30), mul(L.r,L.P))))
    if L.r == 0:
        L.cp = D(rtc(div(L.P,L.N))); L.mp = L.cp
    elif L.loan_type in HOME or L.N > 72 or L.specified != 0:
        fac = add(1, div(1, sub(powx(add(1,L.r),L.N),1)))
        L.cp = D(rtc(mul(mul(L.r,L.P),fac))); L.mp=L.cp
    else:
        fac = add(1, div(1, sub(powx(add(1,L.r),L.N),1)))
        A = mul(mul(L.r, add(L.fpei,L.P)), fac)
        L.cp = D(div(floor_(add(add(mul(100,A), div(L.fpei,L.N)), F(1,2))),100)); L.mp=L.cp
        return "addon"
    if L.specified != 0: L.mp = L.specified
    return "level"

def fill_level(L):
    M=L.M; last = S(sub(add(add(mul(L.ty,12),L.tm),M),1)); L.last=last
    k=M
    while k <= last:
        L.PR[M-1]=F(0)
        L.IF[k]=D(rtc(mul(L.r, sub(L.P, L.PR[k-1]))))
        L.fp = D(add(L.fpei, L.mp))
        if k==M:
            cp=L.fp; L.IF[k]=D(add(L.fpei,L.IF[k]))
        else: cp=L.mp
        L.PF[k]=D(sub(cp,L.IF[k])); L.PR[k]=D(add(L.PR[k-1],L.PF[k]))
        k+=1

def fill_addon(L):
    m=int(L.M); n=int(L.N); last=m-1+n; L.last=last
    sod=F(0); L.PR[m-1]=F(0)
    for k in range(m, last+1):
        if L.method != "R":
            L.IF[k]=D(rtc(mul(L.r, sub(L.P,L.PR[k-1]))))
            if k==m:
                L.fmi=D(add(L.fpei,L.IF[m])); L.IF[m]=L.fmi
            L.PF[k]=D(sub(L.mp,L.IF[k])); L.PR[k]=D(add(L.PR[k-1],L.PF[k]))
        sod=S(add(sod, k-(m-1)))
    L.sod=sod
    L.fc=D(sub(mul(n,L.mp),L.P))
    if L.method=="R":
        for k in range(m,last+1):
            L.IF[k]=D(rtc(mul(div(n-(k-m), sod), L.fc)))
            L.PF[k]=D(sub(L.mp,L.IF[k]))
            L.PR[k]=D(rtc(add(L.PR[k-1],L.PF[k])))
    L.fp=L.mp
    L.IF[last]=D(add(sub(L.mp,L.P),L.PR[last-1]))

def row(L,k,pay,prin):
    L.events.append(("row",k,L.MO[k],L.YO[k],pay,L.IF[k],prin,L.PR[k],D(sub(L.P,L.PR[k]))))

def final(L,k):
    L.final_payment=D(add(sub(L.P,L.PR[k-1]),L.IF[k]))
    L.final_principal=D(sub(L.final_payment,L.IF[k]))
    L.PR[k]=D(add(L.PR[k-1],L.final_principal))
    row(L,k,L.final_payment,L.final_principal); L.k_final=k
    return "completed"

def walk(L):
    M=L.M; N=L.N; L.ti=F(0); L.yi=F(0); fy=full_year(L.fdy)
    for k in range(M, 13):
        cp = L.fp if k==M else L.mp
        L.yi=D(add(L.yi,L.IF[k])); L.YO[k]=fy; L.MO[k]=k
        if k==M-1+N or L.PR[k]>=L.P: return final(L,k)
        row(L,k,cp,L.PF[k])
    L.events.append(("year",fy,L.yi)); L.ti=D(add(L.ti,L.yi)); L.yi=F(0)
    last=S(sub(add(add(mul(L.ty,12),L.tm),M),1))
    k=13
    while k<=last:
        if L.full=="N": return "cutoff"
        L.yi=D(add(L.yi,L.IF[k]))
        q=k//12
        L.YO[k]=fy+q-(1 if k%12==0 else 0); L.MO[k]=12 if k%12==0 else k-12*q
        if k==last or L.PR[k]>=L.P: return final(L,k)
        row(L,k,L.mp,L.PF[k])
        if k%12==0:
            L.events.append(("year",L.YO[k],L.yi)); L.ti=D(add(L.ti,L.yi)); L.yi=F(0)
        k+=1
    raise Exception("fell out")

def single(L):
    L.IF[1]=D(mul(div(mul(div(L.rate,100),L.P),365),L.days))
    L.final_payment=D(add(L.IF[1],L.P)); L.final_principal=D(sub(L.final_payment,L.IF[1]))
    L.PR[1]=L.P; L.YO[1]=L.fdy+1900 if L.fdy>60 else L.fdy+2000; L.MO[1]=L.M
    L.yi=L.IF[1]; L.ti=F(0)
    row(L,1,L.final_payment,L.final_principal); L.k_final=1
    return "completed"

def figure(L):
    p=payment(L); L.path=p
    if p=="single": return single(L)
    if p=="level": fill_level(L)
    else: fill_addon(L)
    return walk(L)

def life(L): return D(add(L.ti,L.yi))
def dec(x, n=17): return format(float(x), '.%dg' % n)
