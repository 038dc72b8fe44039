/*
 * Fills the schedule month by month from the first due month to the end of the term, charging
 * interest before taking the payment. The month counter lives in the Figuring, so it still tells
 * the month reached if a step raises an error.
 */
#include "engine/fills.h"

namespace amortize {

void fill_level(Figuring& f) {
  const LoanAnswers& answers = f.answers;
  LoanFigures& figures = f.figures;
  ScheduleTables& t = figures.tables;
  const long double first_month = wide(answers.first_due_month);
  const long double last = wide(last_month_of_term(answers));
  for (f.current_month = answers.first_due_month; wide(f.current_month) <= last;
       advance_month(f)) {
    const long double k = wide(f.current_month);
    // The tables are kept between runs, so this slot must be zeroed before the first month's
    // interest is charged.
    t.principal_repaid[first_month - kOneSingle] = 0;
    charge_interest(f, k);
    figures.first_payment =
        to_double(wide(figures.first_period_extra_interest) + wide(figures.monthly_payment));
    if (k == first_month) {
      f.current_payment = figures.first_payment;
      // The extra interest is already in cents: no second rounding.
      t.interest_for[k] =
          to_double(wide(figures.first_period_extra_interest) + wide(t.interest_for[k]));
    } else {
      f.current_payment = figures.monthly_payment;
    }
    take_payment(figures, k, f.current_payment);
  }
}

}  // namespace amortize
