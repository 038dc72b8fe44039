// Picture templates: numeric fields of '#', ',' and '.', string fields of
// blanks between two backslashes, and literals.
//
// Grammar, read left to right:
//   numeric field  '#' then any run of '#' and ',', then optionally '.' and a
//                  run of '#'; or '.' and a run of '#' (no integer positions).
//                  Integer positions P: the '#' and ',' before the point;
//                  decimals F: the '#' after it; the comma flag: any ','.
//                  At most 24 characters.
//   string field   '\', any number of blanks, '\'; width = blanks + 2.
//   literal        every other character, also a ',' or '.' not part of a
//                  numeric field and a '\' not closed after blanks only.
#ifndef AMORTIZE_TEXT_FORMAT_TEMPLATE_H_
#define AMORTIZE_TEXT_FORMAT_TEMPLATE_H_

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "text/item.h"
#include "text/output_stream.h"

namespace amortize {

/// Writes one output statement through one template. Raises a run-time error
/// (program error) for a template with no field ("Illegal function call"), a
/// number meeting a string field or a string meeting a numeric field ("Type
/// mismatch"), and a numeric field of more than 24 characters ("Illegal
/// function call"); nothing of the item is written then. A number too wide
/// for its field is written with "%". Numbers round half away from zero from
/// their 16-digit decimal form; singles are not cut to 7 digits here.
class TemplateWriter {
 public:
  static constexpr int kMaxNumericField = 24;  ///< characters of P, the point and F

  /// The picture text is referred to, not copied: it must outlive the writer.
  TemplateWriter(OutputStream& out, std::string_view picture);

  /// Formats the next item into the next field, writing the literals before
  /// it (and, when the template is used up, starting again at its beginning).
  /// The literals behind the field, up to the next field or the end, follow
  /// at once; nothing is written after the last item's literals.
  void write_item(const Item& item);

 private:
  /// One field found by scanning; kind kNone at the end of the picture.
  struct Field {
    enum class Kind { kNone, kNumeric, kString };
    Kind kind = Kind::kNone;
    std::size_t begin = 0;       ///< first character of the field
    std::size_t end = 0;         ///< one past its last character
    int integer_positions = 0;   ///< numeric: P
    int decimals = 0;            ///< numeric: F
    bool has_point = false;      ///< numeric: shows a fraction
    bool comma = false;          ///< numeric: groups of three with ','
  };

  static Field find_field(std::string_view picture, std::size_t from);
  void write_literals(std::size_t from, std::size_t to);
  void write_string_field(const Field& field, std::string_view text);

  OutputStream& out_;
  std::string_view picture_;
  Field next_;  ///< where the next item goes; kind kNone: scan from the beginning
};

/// A whole templated statement: the items through `picture`, then a line end
/// when `line_end` is true.
void write_templated_statement(OutputStream& out, std::string_view picture,
                               std::initializer_list<Item> items, bool line_end = true);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_FORMAT_TEMPLATE_H_
