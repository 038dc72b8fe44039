// The slow references of the number targets: the exact decimal expansion of
// a double (the C library prints a double exactly when asked for enough
// digits; a double has at most 767 significant digits), its rounding half
// up, and the reading of the number texts the program writes.
#ifndef AMORTIZE_FUZZ_EXACT_DECIMAL_H_
#define AMORTIZE_FUZZ_EXACT_DECIMAL_H_

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace amortize::fuzz {

struct ExactDecimal {
  bool negative = false;    ///< the sign bit; false for a zero of either sign
  std::string digits = "0"; ///< all significant digits, no trailing zeros; "0" for zero
  int point = 0;            ///< the power of ten of the first digit (0 for zero)
};

/// The exact expansion of a finite value.
inline ExactDecimal exact_decimal(double value) {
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

inline RoundedDecimal rounded_half_up(const ExactDecimal& exact, int kept) {
  RoundedDecimal r;
  if (exact.digits == "0") return r;
  std::string d = exact.digits;
  int point = exact.point;
  if (static_cast<int>(d.size()) > kept) {
    const bool up = d[static_cast<std::size_t>(kept)] >= '5';
    d.resize(static_cast<std::size_t>(kept));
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
  r.digits = d;
  r.exponent = point - (static_cast<int>(d.size()) - 1);
  return r;
}

/// The significant digits and exponent a plain number text shows, read from
/// its characters: "-1.25E+03 " gives 125 and 1. False when the text is not
/// a sign position, digits with at most one point, an exponent of E or D with
/// its sign and at least two digits, and one blank.
inline bool plain_text_decimal(std::string_view text, RoundedDecimal& shown) {
  std::string digits;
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
inline bool read_back(std::string_view text, long double& value) {
  std::string plain;
  for (char c : text) {
    if (c == ' ' || c == '%' || c == ',') continue;
    plain += c == 'D' ? 'E' : c;
  }
  if (plain.empty()) return false;
  char* end = nullptr;
  value = std::strtold(plain.c_str(), &end);
  return *end == '\0';
}

/// 10 to the power `n` in extended precision.
inline long double power_of_ten(int n) { return std::pow(10.0L, static_cast<long double>(n)); }

}  // namespace amortize::fuzz

#endif  // AMORTIZE_FUZZ_EXACT_DECIMAL_H_
