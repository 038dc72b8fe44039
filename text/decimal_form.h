// The decimal form of a single or a double: the exact decimal expansion of
// the value rounded to 16 significant digits, half up (away from zero), with
// trailing zeros dropped. The starting point of every number text.
#ifndef AMORTIZE_TEXT_DECIMAL_FORM_H_
#define AMORTIZE_TEXT_DECIMAL_FORM_H_

namespace amortize {

struct DecimalForm {
  static constexpr int kDigits = 16;

  bool negative = false;   ///< zero of either sign counts as positive
  char digits[kDigits];    ///< D: '1'..'9' first, last not '0'; "0" for zero
  int count = 1;           ///< number of digits in D, 1..16
  int exponent = 0;        ///< magnitude = D (as an integer) * 10^exponent

  /// A single is widened to a double first (exactly). Exact: a value just
  /// below a tie of the 17th digit keeps its 16 digits, an exact tie rounds
  /// up. Raises "Overflow" for an infinity or a NaN, which no stored field
  /// can hold.
  static DecimalForm of(double value);

  /// True for the zero form (D = "0").
  bool is_zero() const { return count == 1 && digits[0] == '0'; }

  /// The digit of D at index i (0 = the first digit), '0' beyond either end.
  char digit_at(int i) const { return i < 0 || i >= count ? '0' : digits[i]; }

  /// Keeps the first `kept` digits of D (kept >= 0; nothing happens when D
  /// has no more digits than that): one unit of the last kept place is added
  /// when the first digit cut off is 5 or more, a carry out of the first digit
  /// gives "1" one place higher, and trailing zeros are dropped again. With
  /// kept = 0 the value becomes one unit of the place just above its first
  /// digit when that digit is 5 or more, else the zero form (whose sign is
  /// positive: a caller that needs the sign keeps it before).
  void round_to(int kept);

  /// The form as a numeric template field with `places` decimals shows it
  /// (places >= 0): D rounded to the digits those places hold by round_to,
  /// and a value below a tenth of the last place the zero form, without
  /// rounding up. A value that shows as zero gives the zero form (whose sign
  /// is positive: a template keeps the sign of the value, "-0.00").
  DecimalForm to_places(int places) const;
};

}  // namespace amortize

#endif  // AMORTIZE_TEXT_DECIMAL_FORM_H_
