// The decimal form of a single or a double: the exact decimal expansion of
// the value rounded to 16 significant digits, half up (away from zero), with
// trailing zeros dropped. The starting point of every number text.
#ifndef AMORTIZE_CONSOLE_DECIMAL_FORM_H_
#define AMORTIZE_CONSOLE_DECIMAL_FORM_H_

namespace amortize {

struct DecimalForm {
  static constexpr int kDigits = 16;

  bool negative = false;   ///< zero of either sign counts as positive
  char digits[kDigits];    ///< D: '1'..'9' first, last not '0'; "0" for zero
  int count = 1;           ///< number of digits in D, 1..16
  int exponent = 0;        ///< magnitude = D (as an integer) * 10^exponent

  /// A single is widened to a double first (exactly).
  static DecimalForm of(double value);
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_DECIMAL_FORM_H_
