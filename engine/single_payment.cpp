#include "engine/fills.h"

namespace amortize {
namespace {

constexpr long double kDaysPerYearDouble = wide(365.0);

}  // namespace

void enter_single_payment(Figuring& f) {
  const LoanAnswers& answers = f.answers;
  ScheduleTables& t = f.figures.tables;
  // The one payment sits at index 1 whatever its due month.
  f.current_month = 1;
  const long double k = wide(f.current_month);
  const long double principal = wide(answers.principal);
  // Simple interest on a 365-day year, left to right; kept unrounded, the
  // report brings it to cents only when printing it.
  t.interest_for[k] = to_double(wide(answers.rate_percent) / kHundredSingle * principal /
                                kDaysPerYearDouble * wide(answers.first_period_days));
  f.final_payment = to_double(wide(t.interest_for[k]) + principal);
  f.final_principal = to_double(wide(f.final_payment) - wide(t.interest_for[k]));
  t.principal_repaid[k] = answers.principal;
  // Unlike full_year, 60 itself counts as a year of the 2000s here.
  const long double year = wide(answers.first_due_year);
  t.year_of[k] =
      to_single(year > kFirstYearOf1900s ? year + kYearBase1900 : year + kYearBase2000);
  t.month_of[k] = answers.first_due_month;
  f.year_interest = t.interest_for[k];
  f.total_interest = 0;
}

}  // namespace amortize
