#include "engine/arithmetic.h"

#include <cmath>
#include <limits>

#include "engine/run_time_error.h"

namespace amortize {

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

long double round_to_cents(long double x) {
  return std::floor(x * kHundredDouble + kHalfDouble) / kHundredDouble;
}

long double full_year(long double y) { return y >= 60 ? y + 1900 : y + 2000; }

}  // namespace amortize
