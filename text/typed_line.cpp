/*
 * Reads one typed line in a single left-to-right pass, with one cursor shared by all the steps.
 * For each field an item reader takes its text and moves the cursor past it, then the loop checks
 * that a comma follows, or the end of the line after the last field. The first item or separator
 * that fails ends the pass, so its outcome is the one reported.
 */
#include "text/typed_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace amortize {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class AnswerParser {
 public:
  explicit AnswerParser(std::string_view line) : line_(line) {}

  ParsedAnswer parse(std::span<const FieldKind> fields) {
    ParsedAnswer answer;
    answer.values.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      AnswerValue value;
      ParsedAnswer::Outcome outcome = fields[i] == FieldKind::kText ? text_item(value.text)
                                                                    : number_item(fields[i], value);
      if (outcome != ParsedAnswer::Outcome::kAccepted) return refused(outcome);
      skip_blanks();
      const bool last = i + 1 == fields.size();
      if (last) {
        // Too many items are refused: "1,2" against one number stops at the comma with text left
        // over.
        if (pos_ != line_.size()) return refused(ParsedAnswer::Outcome::kRefused);
      } else {
        // Too few items are refused as well, but "5," against two numbers passes, since the second
        // item is empty and reads as 0. After a quoted text this also refuses stray characters, as
        // in "ab"c.
        if (pos_ == line_.size() || line_[pos_] != ',') return refused(ParsedAnswer::Outcome::kRefused);
        ++pos_;
      }
      answer.values.push_back(std::move(value));
    }
    answer.outcome = ParsedAnswer::Outcome::kAccepted;
    return answer;
  }

 private:
  // Builds a fresh answer, so values read before the failing item never reach the caller.
  static ParsedAnswer refused(ParsedAnswer::Outcome outcome) {
    ParsedAnswer answer;
    answer.outcome = outcome;
    return answer;
  }

  void skip_blanks() {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
  }

  ParsedAnswer::Outcome text_item(std::string& text) {
    skip_blanks();
    if (pos_ < line_.size() && line_[pos_] == '"') {
      const std::size_t close = line_.find('"', pos_ + 1);
      // Without a closing quote the text runs to the end of the line, commas included.
      const std::size_t end = close == std::string_view::npos ? line_.size() : close;
      text.assign(line_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = close == std::string_view::npos ? line_.size() : close + 1;
      return ParsedAnswer::Outcome::kAccepted;
    }
    std::size_t end = line_.find(',', pos_);
    if (end == std::string_view::npos) end = line_.size();
    std::string_view item = line_.substr(pos_, end - pos_);
    // For an item of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole item is removed. Trailing tabs stay.
    item.remove_suffix(item.size() - (item.find_last_not_of(' ') + 1));
    text.assign(item);
    pos_ = end;
    return ParsedAnswer::Outcome::kAccepted;
  }

  // The item runs to the next comma or the end of the line; with its blanks
  // taken out it must be [sign] digits [. digits] [E|D [sign] digits], with
  // at least one digit before the exponent. Any other character (a $, a
  // letter, a second point) refuses the answer.
  ParsedAnswer::Outcome number_item(FieldKind kind, AnswerValue& value) {
    std::size_t end = line_.find(',', pos_);
    if (end == std::string_view::npos) end = line_.size();
    std::string digits;
    digits.reserve(end - pos_);
    for (std::size_t i = pos_; i < end; ++i) {
      const char c = line_[i];
      // Blanks are dropped inside the number too, so "1 000" reads as 1000.
      if (is_blank(c)) continue;
      digits += c == 'D' ? 'E' : c == 'd' ? 'e' : c;
    }
    pos_ = end;
    if (digits.empty()) return ParsedAnswer::Outcome::kAccepted;  // an empty item is 0
    // Must come before the conversion: strtof and strtod also take "inf", "nan" and hexadecimal,
    // and stop quietly at the first character they can't use.
    if (!is_decimal_number(digits)) return ParsedAnswer::Outcome::kRefused;
    // Each precision is rounded to straight from the decimal digits: going
    // through a double first would round twice and can miss the nearest
    // single by one unit.
    errno = 0;
    if (kind == FieldKind::kSingle) {
      value.single = std::strtof(digits.c_str(), nullptr);
      // ERANGE may also report a result too small for the type, so only an infinite one counts as
      // overflow.
      if (errno == ERANGE && std::isinf(value.single)) return ParsedAnswer::Outcome::kOverflow;
    } else {
      value.number = std::strtod(digits.c_str(), nullptr);
      if (errno == ERANGE && std::isinf(value.number)) return ParsedAnswer::Outcome::kOverflow;
    }
    return ParsedAnswer::Outcome::kAccepted;
  }

  static bool is_decimal_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && is_digit(s[i])) ++i, ++mantissa_digits;
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." and "E5" don't.
    if (mantissa_digits == 0) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      std::size_t exponent_digits = 0;
      while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
      if (exponent_digits == 0) return false;
    }
    return i == s.size();
  }

  // A view of the caller's line, which must outlive the parser.
  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

ParsedAnswer parse_answer(std::string_view line, std::span<const FieldKind> fields) {
  return AnswerParser(line).parse(fields);
}

}  // namespace amortize
