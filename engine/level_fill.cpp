/*
 * Builds the level-payment schedule in rising month order, because each month's interest is
 * charged on the balance that the month before left in principal_repaid.
 */
#include "engine/fills.h"

namespace amortize {

void fill_level(LoanRecord& loan) {
  ScheduleTables& t = loan.tables;
  const long double first_month = wide(loan.first_due_month);
  loan.last_month_index = last_month_of_term(loan);
  const long double last = wide(loan.last_month_index);
  for (loan.current_month = loan.first_due_month; wide(loan.current_month) <= last;
       advance_month(loan)) {
    const long double k = wide(loan.current_month);
    // With no repayment before the first month, its interest falls on the whole principal.
    t.principal_repaid[first_month - kOneSingle] = 0;
    charge_interest(loan, k);
    loan.first_payment =
        to_double(wide(loan.first_period_extra_interest) + wide(loan.monthly_payment));
    // The extra interest enters both payment and interest, so it cancels out of the principal
    // part.
    if (k == first_month) {
      loan.current_payment = loan.first_payment;
      // The extra interest is already in cents: no second rounding.
      t.interest_for[k] =
          to_double(wide(loan.first_period_extra_interest) + wide(t.interest_for[k]));
    } else {
      loan.current_payment = loan.monthly_payment;
    }
    take_payment(loan, k, loan.current_payment);
  }
}

}  // namespace amortize
