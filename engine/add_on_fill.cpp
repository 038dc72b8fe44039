#include "engine/fills.h"

namespace amortize {

void fill_add_on(Figuring& f) {
  const LoanAnswers& answers = f.answers;
  LoanFigures& figures = f.figures;
  ScheduleTables& t = figures.tables;
  const long double first_month = wide(answers.first_due_month);
  const long double term = wide(figures.term_months);
  const long double principal = wide(answers.principal);
  const long double payment = wide(figures.monthly_payment);
  const long double before_first = first_month - kOneSingle;
  const long double last = agreed_last_month(answers, figures);
  const bool rule_of_78s = answers.interest_method == "R";

  // Rule of 78s: 1 + 2 + ... + term_months, a single.
  float sum_of_digits = 0;
  t.principal_repaid[before_first] = 0;
  for (f.current_month = answers.first_due_month; wide(f.current_month) <= last;
       advance_month(f)) {
    const long double k = wide(f.current_month);
    if (!rule_of_78s) {
      charge_interest(f, k);
      if (k == first_month) {
        t.interest_for[k] =
            to_double(wide(figures.first_period_extra_interest) + wide(t.interest_for[k]));
      }
      f.current_payment = figures.monthly_payment;
      take_payment(figures, k, f.current_payment);
    }
    sum_of_digits = to_single(wide(sum_of_digits) + (k - before_first));
  }

  // Rule of 78s: what the payments bring beyond the principal, a double.
  const double finance_charge = to_double(term * payment - principal);

  if (rule_of_78s) {
    for (f.current_month = answers.first_due_month; wide(f.current_month) <= last;
         advance_month(f)) {
      const long double k = wide(f.current_month);
      // Months remaining over the sum of the digits, then times the charge:
      // this order decides the last bits, and so now and then a cent.
      t.interest_for[k] = to_double(
          round_to_cents(divide(term - (k - first_month), wide(sum_of_digits)) * wide(finance_charge)));
      // The only fill that brings the running total to cents.
      take_payment(figures, k, figures.monthly_payment, RunningTotal::kInCents);
    }
  }

  figures.first_payment = figures.monthly_payment;
  // The last month absorbs what the allocation left, so that its payment,
  // the balance before it plus this interest, is the level payment.
  t.interest_for[last] =
      to_double((payment - principal) + wide(t.principal_repaid[last - kOneSingle]));
}

}  // namespace amortize
