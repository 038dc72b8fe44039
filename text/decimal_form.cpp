#include "text/decimal_form.h"

#include <cmath>
#include <cstdio>

#include "engine/run_time_error.h"

namespace amortize {
namespace {

// Significant digits read from "%.Ne" output. 21 digits decide every value
// but the rare ones whose digits 17 to 21 print as 50000; those need the whole
// expansion, which 801 digits always hold (a double has at most 767).
constexpr int kProbeDigits = 21;
constexpr int kExactDigits = 801;

// Collects up to `capacity` digits of an "%.Ne" text, skipping the decimal
// point (its character depends on the locale), and reads the exponent.
int read_scientific(const char* text, char* digits, int capacity, int& exponent) {
  int count = 0;
  const char* p = text;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9' && count < capacity) digits[count++] = *p;
  }
  exponent = 0;
  if (*p == 'e') {
    ++p;
    bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) exponent = exponent * 10 + (*p - '0');
    if (minus) exponent = -exponent;
  }
  return count;
}

// Drops trailing zeros of D, keeping the magnitude.
void drop_trailing_zeros(DecimalForm& form) {
  while (form.count > 1 && form.digits[form.count - 1] == '0') {
    --form.count;
    ++form.exponent;
  }
}

}  // namespace

DecimalForm DecimalForm::of(double value) {
  if (!std::isfinite(value)) raise_run_time_error(error_text::kOverflow);
  DecimalForm form;
  if (value == 0) {
    form.digits[0] = '0';
    return form;
  }
  form.negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // glibc prints correctly rounded at any precision, so 21 digits show on
  // which side of the 16-digit half unit the exact value lies, except when
  // digits 17-21 print as 50000: the value is then within 0.000005 units of
  // the tie and only the exact expansion tells.
  char text[48];
  std::snprintf(text, sizeof text, "%.20e", magnitude);
  char probe[kProbeDigits];
  int decimal_exponent = 0;
  read_scientific(text, probe, kProbeDigits, decimal_exponent);
  int rest = 0;
  for (int i = kDigits; i < kProbeDigits; ++i) rest = rest * 10 + (probe[i] - '0');

  bool round_up = rest > 50000;
  if (rest == 50000) {
    char exact_text[kExactDigits + 16];
    std::snprintf(exact_text, sizeof exact_text, "%.800e", magnitude);
    read_scientific(exact_text, probe, kDigits + 1, decimal_exponent);
    round_up = probe[kDigits] >= '5';
  }

  for (int i = 0; i < kDigits; ++i) form.digits[i] = probe[i];
  form.count = kDigits;
  form.exponent = decimal_exponent - (kDigits - 1);
  if (round_up) {
    int i = kDigits - 1;
    while (i >= 0 && form.digits[i] == '9') form.digits[i--] = '0';
    if (i >= 0) {
      ++form.digits[i];
    } else {
      // 9999999999999999 + 1: one digit more, kept as 1 and a higher exponent.
      form.digits[0] = '1';
      form.exponent += 1;
    }
  }
  drop_trailing_zeros(form);
  return form;
}

void DecimalForm::round_to(int kept) {
  if (kept < 0 || kept >= count) return;
  const bool up = digits[kept] >= '5';
  exponent += count - kept;
  count = kept;
  if (up) {
    int i = kept - 1;
    while (i >= 0 && digits[i] == '9') --i;
    if (i >= 0) {
      ++digits[i];
      count = i + 1;  // the 9s behind it became zeros, which are dropped
      exponent += kept - count;
    } else {
      digits[0] = '1';
      count = 1;
      exponent += kept;
    }
  } else if (count == 0) {
    *this = DecimalForm();
    digits[0] = '0';
    return;
  }
  drop_trailing_zeros(*this);
}

}  // namespace amortize
