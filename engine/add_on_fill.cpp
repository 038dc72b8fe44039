#include "engine/fills.h"

namespace amortize {

void fill_add_on(LoanRecord& loan) {
  ScheduleTables& t = loan.tables;
  const long double first_month = wide(loan.first_due_month);
  const long double term = wide(loan.term_months);
  const long double principal = wide(loan.principal);
  const long double payment = wide(loan.monthly_payment);
  const long double before_first = first_month - kOneSingle;
  const long double last = agreed_last_month(loan);
  const bool rule_of_78s = loan.interest_method == "R";

  loan.sum_of_digits = 0;
  t.principal_repaid[before_first] = 0;
  for (loan.current_month = loan.first_due_month; wide(loan.current_month) <= last;
       advance_month(loan)) {
    const long double k = wide(loan.current_month);
    if (!rule_of_78s) {
      charge_interest(loan, k);
      if (k == first_month) {
        loan.first_month_interest =
            to_double(wide(loan.first_period_extra_interest) + wide(t.interest_for[k]));
        t.interest_for[k] = loan.first_month_interest;
      }
      loan.current_payment = loan.monthly_payment;
      take_payment(loan, k, loan.current_payment);
    }
    loan.sum_of_digits = to_single(wide(loan.sum_of_digits) + (k - before_first));
  }

  loan.finance_charge = to_double(term * payment - principal);

  if (rule_of_78s) {
    const long double finance_charge = wide(loan.finance_charge);
    const long double sum_of_digits = wide(loan.sum_of_digits);
    for (loan.current_month = loan.first_due_month; wide(loan.current_month) <= last;
         advance_month(loan)) {
      const long double k = wide(loan.current_month);
      // Months remaining over the sum of the digits, then times the charge:
      // this order decides the last bits, and so now and then a cent.
      t.interest_for[k] = to_double(
          round_to_cents(divide(term - (k - first_month), sum_of_digits) * finance_charge));
      // The only fill that brings the running total to cents.
      take_payment(loan, k, loan.monthly_payment, RunningTotal::kInCents);
    }
  }

  loan.first_payment = loan.monthly_payment;
  // The last month absorbs what the allocation left, so that its payment,
  // the balance before it plus this interest, is the level payment.
  t.interest_for[last] =
      to_double((payment - principal) + wide(t.principal_repaid[last - kOneSingle]));
}

}  // namespace amortize
