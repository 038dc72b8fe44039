// The items of an output statement, as plain statements and picture
// templates take them.
#ifndef AMORTIZE_TEXT_ITEM_H_
#define AMORTIZE_TEXT_ITEM_H_

#include <cstdint>
#include <string_view>

namespace amortize {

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

}  // namespace amortize

#endif  // AMORTIZE_TEXT_ITEM_H_
