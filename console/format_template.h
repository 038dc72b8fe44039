// Picture templates: numeric fields of '#', ',' and '.', string fields of
// blanks between two backslashes, and literals.
#ifndef AMORTIZE_CONSOLE_FORMAT_TEMPLATE_H_
#define AMORTIZE_CONSOLE_FORMAT_TEMPLATE_H_

#include <initializer_list>
#include <string_view>

#include "console/number_text.h"
#include "console/output_stream.h"

namespace amortize {

/// A template's picture text. The text is referred to, not copied.
class FormatTemplate {
 public:
  explicit FormatTemplate(std::string_view picture) : picture_(picture) {}
  std::string_view picture() const { return picture_; }

 private:
  std::string_view picture_;
};

/// Writes one output statement through one template. Raises a run-time error
/// (program error) for a template with no field, a number meeting a string
/// field or a string meeting a numeric field, and a numeric field of more than
/// 24 characters. A number too wide for its field is written with "%".
class TemplateWriter {
 public:
  TemplateWriter(OutputStream& out, const FormatTemplate& picture);

  /// Formats the next item into the next field, writing the literals before
  /// it (and, when the template is used up, starting again at its beginning).
  void write_item(const Item& item);

 private:
  OutputStream& out_;
  std::string_view picture_;
  std::size_t position_ = 0;  ///< where scanning goes on
  bool started_ = false;
};

/// A whole templated statement: the items through `picture`, then a line end
/// when `line_end` is true.
void write_templated_statement(OutputStream& out, std::string_view picture,
                               std::initializer_list<Item> items, bool line_end = true);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_FORMAT_TEMPLATE_H_
