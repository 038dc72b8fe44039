#include "engine/fills.h"

namespace amortize {
namespace {

constexpr long double kDaysPerYearDouble = wide(365.0);

}  // namespace

void enter_single_payment(LoanRecord& loan) {
  ScheduleTables& t = loan.tables;
  // The one payment sits at index 1 whatever its due month.
  loan.current_month = 1;
  const long double k = wide(loan.current_month);
  const long double principal = wide(loan.principal);
  // Simple interest on a 365-day year, left to right; kept unrounded, the
  // report brings it to cents only when printing it.
  t.interest_for[k] = to_double(wide(loan.rate_percent) / kHundredSingle * principal /
                                kDaysPerYearDouble * wide(loan.first_period_days));
  loan.final_payment = to_double(wide(t.interest_for[k]) + principal);
  loan.final_principal = to_double(wide(loan.final_payment) - wide(t.interest_for[k]));
  t.principal_repaid[k] = loan.principal;
  // Unlike full_year, 60 itself counts as a year of the 2000s here.
  const long double year = wide(loan.first_due_year);
  t.year_of[k] =
      to_single(year > kFirstYearOf1900s ? year + kYearBase1900 : year + kYearBase2000);
  t.month_of[k] = loan.first_due_month;
  loan.year_interest = t.interest_for[k];
  loan.total_interest = 0;
}

}  // namespace amortize
