#include "engine/loan_record.h"

#include <cmath>
#include <limits>

namespace amortize {

std::ptrdiff_t table_index(long double index) {
  // The default rounding mode is to nearest, ties to even.
  long double rounded = std::nearbyintl(index);
  if (!std::isfinite(rounded) || rounded < -1.0e9L || rounded > 1.0e9L)
    raise_run_time_error(error_text::kSubscriptOutOfRange);
  return static_cast<std::ptrdiff_t>(rounded);
}

bool is_home_loan(const LoanRecord& loan) {
  return loan.loan_type == "HOME" || loan.loan_type == "HOME EQUITY" ||
         loan.loan_type == "2ND MORTGAGE";
}

long double round_to_cents(long double x) {
  // Double constants, widened exactly.
  const long double hundred = static_cast<long double>(100.0);
  const long double half = static_cast<long double>(0.5);
  return std::floor(x * hundred + half) / hundred;
}

long double full_year(long double y) { return y >= 60 ? y + 1900 : y + 2000; }

float to_single(long double value) {
  if (!std::isfinite(value) ||
      std::fabs(value) > static_cast<long double>(std::numeric_limits<float>::max()))
    raise_run_time_error(error_text::kOverflow);
  float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) raise_run_time_error(error_text::kOverflow);
  return stored;
}

double to_double(long double value) {
  if (!std::isfinite(value) ||
      std::fabs(value) > static_cast<long double>(std::numeric_limits<double>::max()))
    raise_run_time_error(error_text::kOverflow);
  double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) raise_run_time_error(error_text::kOverflow);
  return stored;
}

long double divide(long double a, long double b) {
  if (b == 0) raise_run_time_error(error_text::kDivisionByZero);
  return a / b;
}

}  // namespace amortize
