// Plain number texts: the text of a single, a double or a 16-bit integer as
// a plain statement writes it.
//
// A number keeps its kind up to the writer: a single is written with at most
// 7 significant digits, a double with at most 16, both starting from the
// DecimalForm (16 significant digits, half up).
#ifndef AMORTIZE_TEXT_NUMBER_TEXT_H_
#define AMORTIZE_TEXT_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace amortize {

/// A short text held in place (no allocation): a plain number text or a
/// formatted field. 48 characters hold every field of at most 24 positions in
/// its overflow form.
class ShortText {
 public:
  static constexpr int kCapacity = 48;
  std::string_view view() const { return std::string_view(chars_, static_cast<std::size_t>(length_)); }
  void push(char c) { if (length_ < kCapacity) chars_[length_++] = c; }
  void append(std::string_view s) { for (char c : s) push(c); }
  int size() const { return length_; }

 private:
  char chars_[kCapacity];
  int length_ = 0;
};

/// The plain number text: a sign position ("-" or a blank), the digits in
/// fixed or exponent notation (E for a single, D for a double), one blank.
/// Examples: 0 -> " 0 ", 0.5 -> " .5 ", -2.5 -> "-2.5 ",
/// single 10000000 -> " 1E+07 ", double 1e16 -> " 1D+16 ".
ShortText format_plain_number(std::int16_t value);
ShortText format_plain_number(float value);
ShortText format_plain_number(double value);

/// The plain number text of a single without its sign blank and its
/// trailing blank, for the messages on standard error: -1 -> "-1", 70000 ->
/// "70000", 1e10 -> "1E+10".
std::string bare_number_text(float value);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_NUMBER_TEXT_H_
