#include "text/decimal_form.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/run_time_error.h"

namespace amortize {
namespace {

// Drops trailing zeros of D, keeping the magnitude.
void drop_trailing_zeros(DecimalForm& form) {
  while (form.count > 1 && form.digits[form.count - 1] == '0') {
    --form.count;
    ++form.exponent;
  }
}

// Sets D to the decimal digits of `number` (1 <= number < 10^17).
void set_digits(DecimalForm& form, std::uint64_t number, int exponent) {
  char reversed[20];
  int count = 0;
  while (number != 0) {
    reversed[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  // 10^16, the carry out of sixteen 9s, keeps its first digit only.
  form.count = count < DecimalForm::kDigits ? count : DecimalForm::kDigits;
  form.exponent = exponent + (count - form.count);
  for (int i = 0; i < form.count; ++i) form.digits[i] = reversed[count - 1 - i];
  drop_trailing_zeros(form);
}

// The value of a positive finite double that lies exactly half-way between
// two 16-digit decimals, as T with magnitude = T * 10^exponent (T has 17
// digits, the last a 5); 0 for every other value.
//
// With magnitude = m * 2^e and m odd, a finite expansion T * 10^q with T odd
// needs e = q: an integer (e >= 0) would need m = T * 5^q >= 10^16, more than
// 53 bits; below, T = m * 5^-e, which has 17 digits only for -e <= 24.
std::uint64_t exact_tie(double magnitude, int& exponent) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = biased == 0 ? -1074 : biased - 1075;
  if (biased != 0) m |= std::uint64_t{1} << 52;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  if (e >= 0 || e < -24) return 0;
  constexpr std::uint64_t kLow = 10'000'000'000'000'000;  // 10^16
  constexpr std::uint64_t kHigh = kLow * 10;              // 10^17
  unsigned __int128 t = m;
  for (int i = 0; i < -e; ++i) {
    t *= 5;
    if (t >= kHigh) return 0;
  }
  if (t < kLow) return 0;
  exponent = e;
  return static_cast<std::uint64_t>(t);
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

  // The 16 digits of an exact tie are its first 16 plus one unit: half up.
  int tie_exponent = 0;
  if (const std::uint64_t tie = exact_tie(magnitude, tie_exponent); tie != 0) {
    set_digits(form, tie / 10 + 1, tie_exponent + 1);
    return form;
  }

  // Every other value is nearer one of its two 16-digit neighbours, which
  // std::to_chars (correctly rounded from the exact value) gives:
  // "d.ddddddddddddddde+XX", and up to three exponent digits.
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kDigits - 1);
  form.digits[0] = text[0];
  for (int i = 1; i < kDigits; ++i) form.digits[i] = text[i + 1];
  const char* p = text + kDigits + 2;  // behind the 'e'
  const bool minus = *p == '-';
  int decimal_exponent = 0;
  for (++p; p < result.ptr; ++p) decimal_exponent = decimal_exponent * 10 + (*p - '0');
  if (minus) decimal_exponent = -decimal_exponent;
  form.count = kDigits;
  form.exponent = decimal_exponent - (kDigits - 1);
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
