#include "engine/arithmetic.h"

#include <cmath>
#include <limits>

#include "engine/run_time_error.h"

namespace amortize {

namespace {

// The extended value rounded to a Field; "Overflow" when it is not finite or
// lies beyond the field's range, before or after the rounding.
template <typename Field>
Field stored_as(long double value) {
  if (!std::isfinite(value) ||
      std::fabs(value) > static_cast<long double>(std::numeric_limits<Field>::max()))
    raise_run_time_error(ErrorKind::kOverflow);
  const Field stored = static_cast<Field>(value);
  if (!std::isfinite(stored)) raise_run_time_error(ErrorKind::kOverflow);
  return stored;
}

}  // namespace

float to_single(long double value) { return stored_as<float>(value); }

double to_double(long double value) { return stored_as<double>(value); }

long double divide(long double a, long double b) {
  if (b == 0) raise_run_time_error(ErrorKind::kDivisionByZero);
  return a / b;
}

long double round_to_cents(long double x) {
  return std::floor(x * kHundredDouble + kHalfDouble) / kHundredDouble;
}

long double full_year(long double y) {
  return y >= kFirstYearOf1900s ? y + kYearBase1900 : y + kYearBase2000;
}

}  // namespace amortize
