// The reading of one typed line against the values a question asks for:
// texts, singles and doubles separated by commas, as the console's
// typed_answer reads them. Pure: the console asks and shows "Redo from
// start"; the reading only says what the line holds.
#ifndef AMORTIZE_TEXT_TYPED_LINE_H_
#define AMORTIZE_TEXT_TYPED_LINE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace amortize {

enum class FieldKind { kText, kSingle, kDouble };

/// One parsed value; the member that matches the field's kind is set.
struct AnswerValue {
  std::string text;
  float single = 0;
  double number = 0;
};

/// The outcome of parsing one typed line against a list of fields.
struct ParsedAnswer {
  /// kRefused: the console answers "Redo from start"; kOverflow: a number
  /// beyond its field, "Overflow" and then "Redo from start".
  enum class Outcome { kAccepted, kRefused, kOverflow };
  Outcome outcome = Outcome::kRefused;
  std::vector<AnswerValue> values;  ///< one per field when accepted
};

/// Parses a typed line against the fields, left to right. A text item, after
/// the blanks before it, is a quoted text or the text up to the next comma
/// without its trailing spaces; a number item has its blanks taken out, D read as E, and
/// must then be [sign] digits [. digits] [E [sign] digits]; an empty item is
/// 0. Numbers are rounded directly from their decimal value to the field's
/// precision; a number beyond the field's range gives kOverflow.
ParsedAnswer parse_answer(std::string_view line, std::span<const FieldKind> fields);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_TYPED_LINE_H_
