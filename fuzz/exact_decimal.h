// The references of the number targets: the exact decimal expansion of a
// double (by integer arithmetic, and by the C library, which prints a double
// exactly when asked for enough digits; a double has at most 767 significant
// digits), its rounding half up, and the reading of the number texts the
// program writes.
#ifndef AMORTIZE_FUZZ_EXACT_DECIMAL_H_
#define AMORTIZE_FUZZ_EXACT_DECIMAL_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The references are no part of what is fuzzed: without coverage
// counters the fuzzer neither steers by their branches nor pays for them.
#if defined(__clang__)
#define AMORTIZE_FUZZ_REFERENCE __attribute__((no_sanitize("coverage")))
#else
#define AMORTIZE_FUZZ_REFERENCE
#endif

namespace amortize::fuzz {

struct ExactDecimal {
  bool negative = false;    ///< the sign bit; false for a zero of either sign
  std::string digits = "0"; ///< all significant digits, no trailing zeros; "0" for zero
  int point = 0;            ///< the power of ten of the first digit (0 for zero)
};

// Room for the whole number of any double: at most 5^1074 * 2^53 (767
// digits, 86 limbs of base 10^9) or 2^1023 * 2^53 (325 digits).
inline constexpr int kExactLimbs = 96;
inline constexpr std::uint32_t kLimbBase = 1000000000;

/// A whole number in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;

/// `number` times `factor` (below 2^32).
AMORTIZE_FUZZ_REFERENCE inline void multiply_limbs(Limbs& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  for (; carry != 0; carry /= kLimbBase) number.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
}

/// The powers base^(step * j) for j = 0, 1, ...: 5^(13 j) up to 5^1079 and
/// 2^(29 j) up to 2^1044, each the one before times base^step, made once.
AMORTIZE_FUZZ_REFERENCE inline const std::vector<Limbs>& power_steps(bool five) {
  static const std::vector<Limbs> tables[2] = {
      [] {
        std::vector<Limbs> powers{Limbs{1}};
        for (int j = 1; j <= 36; ++j) {
          powers.push_back(powers.back());
          multiply_limbs(powers.back(), std::uint32_t{1} << 29);
        }
        return powers;
      }(),
      [] {
        std::vector<Limbs> powers{Limbs{1}};
        for (int j = 1; j <= 83; ++j) {
          powers.push_back(powers.back());
          multiply_limbs(powers.back(), 1220703125);  // 5^13
        }
        return powers;
      }(),
  };
  return tables[five ? 1 : 0];
}

/// The exact expansion of a finite value, by integer arithmetic: a double
/// is m * 2^e with a 53-bit m, so it is m * 2^e exactly when e >= 0 and
/// m * 5^-e / 10^-e otherwise. The whole number is (m times a small power)
/// times a power from power_steps, multiplied out in base 10^9.
AMORTIZE_FUZZ_REFERENCE inline ExactDecimal exact_decimal(double value) {
  ExactDecimal exact;
  if (value == 0) return exact;
  exact.negative = std::signbit(value);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  while ((m & 1) == 0) {
    m >>= 1;
    ++e;
  }
  int shift = 0;  // the value is the whole number times 10^shift
  unsigned __int128 small = m;
  const Limbs* step = nullptr;
  if (e >= 0) {
    small <<= e % 29;  // below 2^82
    step = &power_steps(false)[static_cast<std::size_t>(e / 29)];
  } else {
    for (int r = (-e) % 13; r > 0; --r) small *= 5;  // below 2^84
    step = &power_steps(true)[static_cast<std::size_t>((-e) / 13)];
    shift = e;
  }
  std::uint32_t factor[3];
  int factor_used = 0;
  for (; small != 0; small /= kLimbBase) factor[factor_used++] = static_cast<std::uint32_t>(small % kLimbBase);

  std::uint32_t limbs[kExactLimbs] = {};
  const int step_used = static_cast<int>(step->size());
  for (int i = 0; i < factor_used; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < step_used; ++j) {
      const std::uint64_t sum = limbs[i + j] + std::uint64_t{factor[i]} * (*step)[static_cast<std::size_t>(j)] + carry;
      limbs[i + j] = static_cast<std::uint32_t>(sum % kLimbBase);
      carry = sum / kLimbBase;
    }
    for (int k = i + step_used; carry != 0; ++k) {
      const std::uint64_t sum = limbs[k] + carry;
      limbs[k] = static_cast<std::uint32_t>(sum % kLimbBase);
      carry = sum / kLimbBase;
    }
  }
  int used = factor_used + step_used;
  while (used > 1 && limbs[used - 1] == 0) --used;

  char text[9 * kExactLimbs + 1];
  int length = std::snprintf(text, sizeof text, "%u", limbs[used - 1]);
  for (int i = used - 2; i >= 0; --i) {
    std::uint32_t limb = limbs[i];
    for (int d = 8; d >= 0; --d) {
      text[length + d] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    length += 9;
  }
  exact.digits.assign(text, static_cast<std::size_t>(length));
  exact.point = length - 1 + shift;
  exact.digits.erase(exact.digits.find_last_not_of('0') + 1);
  return exact;
}

/// The same by the C library's exact printing of 800 digits: the slow
/// reference the integer expansion is checked against.
AMORTIZE_FUZZ_REFERENCE inline ExactDecimal exact_decimal_printed(double value) {
  ExactDecimal exact;
  if (value == 0) return exact;
  exact.negative = std::signbit(value);
  char text[900];
  std::snprintf(text, sizeof text, "%.800e", std::fabs(value));
  exact.digits.clear();
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') exact.digits += *p;
  }
  exact.point = std::atoi(p + 1);
  exact.digits.erase(exact.digits.find_last_not_of('0') + 1);
  return exact;
}

/// The digits and exponent of a value rounded to at most `kept` significant
/// digits, half up (a remainder of half a unit or more rounds away from
/// zero), trailing zeros dropped: magnitude = digits * 10^exponent.
struct RoundedDecimal {
  std::string digits = "0";
  int exponent = 0;
};

AMORTIZE_FUZZ_REFERENCE inline RoundedDecimal rounded_half_up(const ExactDecimal& exact, int kept) {
  RoundedDecimal r;
  if (exact.digits == "0") return r;
  const std::size_t cut = static_cast<std::size_t>(kept);
  // Only the digits kept are copied, and the one after them decides.
  std::string d = exact.digits.substr(0, cut);
  int point = exact.point;
  if (exact.digits.size() > cut) {
    const bool up = exact.digits[cut] >= '5';
    if (up) {
      int i = kept - 1;
      while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++d[static_cast<std::size_t>(i)];
      } else {
        d.insert(d.begin(), '1');
        d.pop_back();
        ++point;
      }
    }
    d.erase(d.find_last_not_of('0') + 1);
  }
  r.exponent = point - (static_cast<int>(d.size()) - 1);
  r.digits = std::move(d);
  return r;
}

/// The significant digits and exponent a plain number text shows, read from
/// its characters: "-1.25E+03 " gives 125 and 1. False when the text is not
/// a sign position, digits with at most one point, an exponent of E or D with
/// its sign and at least two digits, and one blank.
AMORTIZE_FUZZ_REFERENCE inline bool plain_text_decimal(std::string_view text, RoundedDecimal& shown) {
  std::string digits;
  digits.reserve(text.size());
  int point_shift = 0;  // digits after the point
  bool point = false;
  std::size_t i = 1;
  for (; i < text.size() && (text[i] == '.' || (text[i] >= '0' && text[i] <= '9')); ++i) {
    if (text[i] == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    digits += text[i];
    if (point) ++point_shift;
  }
  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'D')) {
    ++i;
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
    const bool minus = text[i++] == '-';
    const std::size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (i - first < 2) return false;  // at least two exponent digits
    if (minus) exponent = -exponent;
  }
  if (i + 1 != text.size() || text[i] != ' ' || digits.empty()) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    shown = RoundedDecimal();
    return digits == "0" && !point && exponent == 0;
  }
  const std::size_t last = digits.find_last_not_of('0');
  shown.digits = digits.substr(first, last - first + 1);
  shown.exponent = exponent - point_shift + static_cast<int>(digits.size() - 1 - last);
  return true;
}

/// Reads a number text as the program writes it (blanks, a "%" mark and
/// thousands commas left out, the exponent letter D or E) into `value`.
/// False when what is left is not a whole decimal number.
AMORTIZE_FUZZ_REFERENCE inline bool read_back(std::string_view text, long double& value) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '%' || c == ',') continue;
    plain += c == 'D' ? 'E' : c;
  }
  if (plain.empty()) return false;
  char* end = nullptr;
  value = std::strtold(plain.c_str(), &end);
  return *end == '\0';
}

/// 10 to the power `n` in extended precision, by squaring: within a few
/// units of the last place, far inside the slack of the checks that use it.
AMORTIZE_FUZZ_REFERENCE inline long double power_of_ten(int n) {
  long double result = 1;
  long double square = 10;
  for (unsigned left = static_cast<unsigned>(n < 0 ? -n : n); left != 0; left >>= 1) {
    if ((left & 1) != 0) result *= square;
    square *= square;
  }
  return n < 0 ? 1 / result : result;
}

}  // namespace amortize::fuzz

#endif  // AMORTIZE_FUZZ_EXACT_DECIMAL_H_
