#include "text/decimal_form.h"

#include <array>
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

// Sets D to the decimal digits of `number` (1 <= number <= 10^16) with
// magnitude = number * 10^exponent.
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

constexpr std::uint64_t kTenToThe16 = 10'000'000'000'000'000;

// The binary parts of a positive finite double: magnitude = m * 2^e, the
// leading bit of a normal value in m (bit 52).
struct BinaryParts {
  std::uint64_t m;
  int e;
  bool normal;
};

BinaryParts binary_parts(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074, false};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075, true};
}

// 10^0 .. 10^22: m * 10^22 stays below 2^128 for every 53-bit m.
constexpr int kMaxScale = 22;
constexpr auto kPowersOfTen = [] {
  std::array<unsigned __int128, kMaxScale + 1> powers{};
  unsigned __int128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The decimal form of a normal value from about 10^-7 to below 2^52 (every
// amount of a report), exactly, in integers: with magnitude = m / 2^s
// (s >= 1), D = floor(m * 10^q / 2^s) for the q that gives D 16 digits, and
// the remainder of the division decides the rounding, a tie rounding up.
// False, with nothing set, for any other value.
bool decimal_form_in_integers(const BinaryParts& parts, DecimalForm& form) {
  if (!parts.normal || parts.e >= 0) return false;
  const int s = -parts.e;
  // 2^b <= magnitude < 2^(b+1) with b = 52 - s: the magnitude has
  // floor(b * log10(2)) + 1 digits before the point, or one more. 78913/2^18
  // is log10(2) a little low, exact in the floor for |b| < 1650; the shift
  // of a negative product floors as well.
  const int b = 52 - s;
  const int k = (b * 78913) >> 18;
  int q = 15 - k;
  if (q < 0 || q > kMaxScale) return false;
  unsigned __int128 scaled = parts.m * kPowersOfTen[static_cast<std::size_t>(q)];
  auto digits = static_cast<std::uint64_t>(scaled >> s);
  if (digits >= kTenToThe16) {
    // One digit more before the point than the estimate.
    if (--q < 0) return false;
    scaled = parts.m * kPowersOfTen[static_cast<std::size_t>(q)];
    digits = static_cast<std::uint64_t>(scaled >> s);
  }
  if (digits < kTenToThe16 / 10) return false;  // cannot happen: the estimate is never high
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
  const unsigned __int128 remainder = scaled & ((half << 1) - 1);
  if (remainder >= half) ++digits;
  set_digits(form, digits, -q);
  return true;
}

// The value of a positive finite double that lies exactly half-way between
// two 16-digit decimals, as T with magnitude = T * 10^exponent (T has 17
// digits, the last a 5); 0 for every other value.
//
// With magnitude = m * 2^e and m odd, a finite expansion T * 10^q with T odd
// needs e = q: an integer (e >= 0) would need m = T * 5^q >= 10^16, more than
// 53 bits; below, T = m * 5^-e, which has 17 digits only for -e <= 24.
std::uint64_t exact_tie(const BinaryParts& parts, int& exponent) {
  std::uint64_t m = parts.m;
  int e = parts.e;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  e += zeros;
  if (e >= 0 || e < -24) return 0;
  unsigned __int128 t = m;
  for (int i = 0; i < -e; ++i) {
    t *= 5;
    if (t >= kTenToThe16 * 10) return 0;
  }
  if (t < kTenToThe16) return 0;
  exponent = e;
  return static_cast<std::uint64_t>(t);
}

// The decimal form of any other value through std::to_chars, which rounds
// correctly from the exact value to the nearer 16-digit neighbour, a tie to
// the even one: an exact tie is found first and rounded up.
void decimal_form_by_to_chars(const BinaryParts& parts, double magnitude, DecimalForm& form) {
  int tie_exponent = 0;
  if (const std::uint64_t tie = exact_tie(parts, tie_exponent); tie != 0) {
    set_digits(form, tie / 10 + 1, tie_exponent + 1);
    return;
  }
  // "d.ddddddddddddddde+XX", with up to three exponent digits.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, DecimalForm::kDigits - 1);
  form.digits[0] = text[0];
  for (int i = 1; i < DecimalForm::kDigits; ++i) form.digits[i] = text[i + 1];
  const char* p = text + DecimalForm::kDigits + 2;  // behind the 'e'
  const bool minus = *p == '-';
  int decimal_exponent = 0;
  for (++p; p < result.ptr; ++p) decimal_exponent = decimal_exponent * 10 + (*p - '0');
  if (minus) decimal_exponent = -decimal_exponent;
  form.count = DecimalForm::kDigits;
  form.exponent = decimal_exponent - (DecimalForm::kDigits - 1);
  drop_trailing_zeros(form);
}

}  // namespace

DecimalForm DecimalForm::of(double value) {
  if (!std::isfinite(value)) raise_run_time_error(ErrorKind::kOverflow);
  DecimalForm form;
  if (value == 0) {
    form.digits[0] = '0';
    return form;
  }
  form.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  const BinaryParts parts = binary_parts(magnitude);
  if (!decimal_form_in_integers(parts, form)) decimal_form_by_to_chars(parts, magnitude, form);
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

DecimalForm DecimalForm::to_places(int places) const {
  DecimalForm shown = *this;
  if (is_zero()) return shown;
  const int kept = exponent + count + places;
  if (kept < 0) {
    shown = DecimalForm();
    shown.digits[0] = '0';
  } else {
    shown.round_to(kept);
  }
  return shown;
}

}  // namespace amortize
