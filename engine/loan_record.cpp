#include "engine/loan_record.h"

#include <cmath>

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

long double term_in_months(const LoanRecord& loan) {
  return wide(loan.term_years) * kTwelveSingle + wide(loan.term_extra_months);
}

}  // namespace amortize
