// Plain number texts and the placement of plain items on an OutputStream.
//
// A number keeps its kind up to the writer: a single is written with at most
// 7 significant digits, a double with at most 16, both starting from the
// DecimalForm (16 significant digits, half up).
#ifndef AMORTIZE_TEXT_NUMBER_TEXT_H_
#define AMORTIZE_TEXT_NUMBER_TEXT_H_

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "text/output_stream.h"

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

/// One item of an output statement: a text, or a number of a given kind.
/// The text is referred to, not copied: it must outlive the statement.
class Item {
 public:
  enum class Kind { kText, kInteger16, kSingle, kDouble };

  Item(std::string_view text) : kind_(Kind::kText), text_(text) {}  // NOLINT: implicit by design
  Item(const char* text) : kind_(Kind::kText), text_(text) {}       // NOLINT
  Item(float value) : kind_(Kind::kSingle), single_(value) {}       // NOLINT
  Item(double value) : kind_(Kind::kDouble), double_(value) {}      // NOLINT
  static Item integer(std::int16_t value) { Item i(0.0); i.kind_ = Kind::kInteger16; i.integer_ = value; return i; }

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  float single_value() const { return single_; }
  double double_value() const { return double_; }
  std::int16_t integer_value() const { return integer_; }
  bool is_number() const { return kind_ != Kind::kText; }

 private:
  Kind kind_;
  std::string_view text_;
  float single_ = 0;
  double double_ = 0;
  std::int16_t integer_ = 0;
};

/// Writes one item of a plain statement: a text unchanged, a number as its
/// plain number text. Line fit: when the column is not 0 and the item is
/// longer than the positions left, the line is ended first. An empty text
/// writes nothing.
void write_plain_item(OutputStream& out, const Item& item);

/// Moves to the n-th position of the line, counting from 1 (n below 1 is 1):
/// ends the line first when the column is already past it, then writes blanks.
void tab_to_column(OutputStream& out, int n);

/// Ends the line: column() becomes 0.
void end_line(OutputStream& out);

/// A whole plain statement: each item by write_plain_item, then a line end
/// when `line_end` is true.
void write_plain_statement(OutputStream& out, std::initializer_list<Item> items,
                           bool line_end = true);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_NUMBER_TEXT_H_
