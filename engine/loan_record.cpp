#include "engine/loan_record.h"

#include <cmath>

namespace amortize {

std::optional<std::ptrdiff_t> rounded_table_index(long double index) {
  // The default rounding mode is to nearest, ties to even. rintl rounds the
  // same way as nearbyintl without saving and restoring the floating-point
  // environment on every call (no code here reads the inexact flag).
  const long double rounded = std::rintl(index);
  if (!std::isfinite(rounded) || rounded < -1.0e9L || rounded > 1.0e9L) return std::nullopt;
  // Through a double, which holds the whole number exactly: converting a long
  // double to an integer directly switches the x87 rounding mode twice.
  return static_cast<std::ptrdiff_t>(static_cast<double>(rounded));
}

std::ptrdiff_t table_index(long double index) {
  const std::optional<std::ptrdiff_t> rounded = rounded_table_index(index);
  if (!rounded) raise_run_time_error(ErrorKind::kSubscriptOutOfRange);
  return *rounded;
}

bool is_home_loan(const LoanAnswers& answers) {
  return answers.loan_type == "HOME" || answers.loan_type == "HOME EQUITY" ||
         answers.loan_type == "2ND MORTGAGE";
}

long double term_in_months(float years, float extra_months) {
  return wide(years) * kTwelveSingle + wide(extra_months);
}

long double term_in_months(const LoanAnswers& answers) {
  return term_in_months(answers.term_years, answers.term_extra_months);
}

void start_run(LoanAnswers& answers, LoanFigures& figures) {
  figures.term_months = to_single(term_in_months(answers));
  answers.start_term_years = answers.term_years;
  answers.rate_change_count = 0;
  figures.fixed_rate_flag = answers.rate_percent == kVariableRateMark ? 0 : 1;
}

void extend_term_by_a_year(LoanAnswers& answers) {
  answers.term_years = to_single(wide(answers.term_years) + kOneSingle);
}

DueMonth without_month_thirteen(DueMonth due) {
  if (due.month != kThirteenthMonth) return due;
  return {1, to_single(wide(due.year) + kOneSingle)};
}

DueMonth month_before(DueMonth due) {
  // January is month 13 of the year before, so its month before is 12.
  if (due.month == 1) return {to_single(wide(kThirteenthMonth) - kOneSingle),
                              to_single(wide(due.year) - kOneSingle)};
  return {to_single(wide(due.month) - kOneSingle), due.year};
}

long double agreed_last_month(const LoanAnswers& answers, const LoanFigures& figures) {
  return wide(answers.first_due_month) - kOneSingle + wide(figures.term_months);
}

}  // namespace amortize
