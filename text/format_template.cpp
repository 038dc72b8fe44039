#include "text/format_template.h"

#include <cstdlib>
#include <string>

#include "text/decimal_form.h"
#include "text/line_placement.h"
#include "text/number_text.h"
#include "engine/run_time_error.h"

namespace amortize {
namespace {

constexpr char kOverflowMark = '%';

// Appends `count` blanks.
void append_blanks(ShortText& text, int count) {
  for (int i = 0; i < count; ++i) text.push(' ');
}

// The exponent letter: a double shows D, a single (and a 16-bit integer,
// which a single holds exactly) shows E.
char exponent_letter(Item::Kind kind) { return kind == Item::Kind::kDouble ? 'D' : 'E'; }

double numeric_value(const Item& item) {
  switch (item.kind()) {
    case Item::Kind::kInteger16: return item.integer_value();
    case Item::Kind::kSingle: return static_cast<double>(item.single_value());
    case Item::Kind::kDouble: break;
    case Item::Kind::kText: break;
  }
  return item.double_value();
}

struct NumericShape {
  int integer_positions;
  int decimals;
  bool has_point;
  bool comma;
};

// The field text of a number that fits or overflows by up to 4 positions:
// `spare` blanks (already net of the leading "0"), the sign, the integer
// digits of the shown form with their commas or the "0", and the fraction.
void append_fixed(ShortText& text, const NumericShape& shape, const DecimalForm& form,
                  bool negative, int k, int spare, bool leading_zero) {
  append_blanks(text, spare);
  if (negative) text.push('-');
  if (leading_zero) text.push('0');
  for (int i = 0; i < k; ++i) {
    if (shape.comma && i > 0 && (k - i) % 3 == 0) text.push(',');
    text.push(form.digit_at(i));
  }
  if (shape.has_point) {
    text.push('.');
    for (int j = 0; j < shape.decimals; ++j) text.push(form.digit_at(k + j));
  }
}

// The overflow form of a number five or more positions too wide: one
// position kept for the sign, the other integer positions filled with digits,
// and an exponent of two digits.
void append_exponent_form(ShortText& text, const NumericShape& shape, DecimalForm form,
                          bool negative, char letter) {
  // A field of one or no integer position still shows one digit.
  const int shown = shape.integer_positions - 1 > 1 ? shape.integer_positions - 1 : 1;
  form.round_to(shown + shape.decimals);
  const bool zero = form.is_zero();
  const int k = zero ? 0 : form.exponent + form.count;
  const int x = zero ? 0 : k - shown;
  text.push(negative ? '-' : ' ');
  for (int i = 0; i < shown; ++i) text.push(form.digit_at(i));
  if (shape.has_point) {
    text.push('.');
    for (int j = 0; j < shape.decimals; ++j) text.push(form.digit_at(shown + j));
  }
  text.push(letter);
  text.push(x < 0 ? '-' : '+');
  const int magnitude = std::abs(x);
  // Only two places: the tens of a three-digit exponent cannot be shown.
  text.push(magnitude >= 100 ? kOverflowMark : static_cast<char>('0' + magnitude / 10 % 10));
  text.push(static_cast<char>('0' + magnitude % 10));
}

ShortText numeric_field_text(const NumericShape& shape, const Item& item) {
  const DecimalForm exact = DecimalForm::of(numeric_value(item));
  const bool negative = exact.negative;
  const DecimalForm form = exact.to_places(shape.decimals);
  const int k = form.is_zero() ? 0 : form.exponent + form.count;
  const int width = k > 0 ? k + (shape.comma ? (k - 1) / 3 : 0) : 0;
  int spare = shape.integer_positions - width - (negative ? 1 : 0);

  ShortText text;
  if (spare >= 0) {
    const bool leading_zero = spare > 0 && k <= 0;
    if (leading_zero) --spare;
    append_fixed(text, shape, form, negative, k, spare, leading_zero);
  } else if (-spare <= 4) {
    text.push(kOverflowMark);
    append_fixed(text, shape, form, negative, k, 0, false);
  } else {
    text.push(kOverflowMark);
    append_exponent_form(text, shape, exact, negative, exponent_letter(item.kind()));
  }
  return text;
}

}  // namespace

TemplateWriter::TemplateWriter(OutputStream& out, std::string_view picture)
    : out_(out), picture_(picture) {}

TemplateWriter::Field TemplateWriter::find_field(std::string_view picture, std::size_t from) {
  const std::size_t size = picture.size();
  for (std::size_t i = from; i < size; ++i) {
    const char c = picture[i];
    const bool point_field = c == '.' && i + 1 < size && picture[i + 1] == '#';
    if (c == '#' || point_field) {
      Field field;
      field.kind = Field::Kind::kNumeric;
      field.begin = i;
      std::size_t j = i;
      for (; j < size && (picture[j] == '#' || picture[j] == ','); ++j) {
        ++field.integer_positions;
        if (picture[j] == ',') field.comma = true;
      }
      if (j + 1 < size && picture[j] == '.' && picture[j + 1] == '#') {
        field.has_point = true;
        for (++j; j < size && picture[j] == '#'; ++j) ++field.decimals;
      }
      field.end = j;
      return field;
    }
    if (c == '\\') {
      std::size_t j = i + 1;
      while (j < size && picture[j] == ' ') ++j;
      if (j < size && picture[j] == '\\') {
        Field field;
        field.kind = Field::Kind::kString;
        field.begin = i;
        field.end = j + 1;
        return field;
      }
    }
  }
  Field none;
  none.begin = none.end = size;
  return none;
}

void TemplateWriter::write_literals(std::size_t from, std::size_t to) {
  if (to > from) out_.write_text(picture_.substr(from, to - from));
}

void TemplateWriter::write_string_field(const Field& field, std::string_view text) {
  const std::size_t width = field.end - field.begin;
  if (text.size() >= width) {
    out_.write_text(text.substr(0, width));
    return;
  }
  out_.write_text(text);
  write_blanks(out_, static_cast<int>(width - text.size()));
}

void TemplateWriter::write_item(const Item& item) {
  // The literals before a waiting field were written behind the last one.
  std::size_t literals_from = next_.begin;
  if (next_.kind == Field::Kind::kNone) {
    // The first item, or the template is used up: scan from its beginning.
    next_ = find_field(picture_, 0);
    literals_from = 0;
    if (next_.kind == Field::Kind::kNone)
      raise_run_time_error(ErrorKind::kIllegalFunctionCall,
                           "the picture \"" + std::string(picture_) + "\" has no field");
  }
  const Field field = next_;
  const auto field_text = [&] {
    return "\"" + std::string(picture_.substr(field.begin, field.end - field.begin)) + "\"";
  };
  if (field.kind == Field::Kind::kNumeric) {
    if (!item.is_number())
      raise_run_time_error(ErrorKind::kTypeMismatch, "a text for the numeric field " + field_text());
    if (field.end - field.begin > static_cast<std::size_t>(kMaxNumericField)) {
      raise_run_time_error(ErrorKind::kIllegalFunctionCall,
                           "the numeric field " + field_text() + " is wider than " +
                               std::to_string(kMaxNumericField) + " characters");
    }
  } else if (item.is_number()) {
    raise_run_time_error(ErrorKind::kTypeMismatch, "a number for the string field " + field_text());
  }

  write_literals(literals_from, field.begin);
  if (field.kind == Field::Kind::kNumeric) {
    const NumericShape shape{field.integer_positions, field.decimals, field.has_point, field.comma};
    out_.write_text(numeric_field_text(shape, item).view());
  } else {
    write_string_field(field, item.text());
  }

  next_ = find_field(picture_, field.end);
  write_literals(field.end, next_.begin);
}

void write_templated_statement(OutputStream& out, std::string_view picture,
                               std::initializer_list<Item> items, bool line_end) {
  TemplateWriter writer(out, picture);
  for (const Item& item : items) writer.write_item(item);
  if (line_end) out.end_line();
}

}  // namespace amortize
