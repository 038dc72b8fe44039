#include "text/number_text.h"

#include <cstdlib>

#include "text/decimal_form.h"

namespace amortize {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;
constexpr char kSingleLetter = 'E';
constexpr char kDoubleLetter = 'D';

// Enough blanks for any tab; the target always lies inside one line.
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == OutputStream::kWidth);

// Writes `count` blanks in as few writes as the blank run allows.
void write_blanks(OutputStream& out, int count) {
  while (count > 0) {
    const int chunk = count < static_cast<int>(kBlanks.size()) ? count : static_cast<int>(kBlanks.size());
    out.write_text(kBlanks.substr(0, static_cast<std::size_t>(chunk)));
    count -= chunk;
  }
}

// The magnitude of an exponent with at least two digits, three from 100.
void append_exponent(ShortText& text, int exponent) {
  text.push(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude >= 100) text.push(static_cast<char>('0' + magnitude / 100));
  text.push(static_cast<char>('0' + magnitude / 10 % 10));
  text.push(static_cast<char>('0' + magnitude % 10));
}

// The plain text of a single (7 digits, E) or a double (16 digits, D).
ShortText plain_text(DecimalForm form, int max_digits, char letter) {
  form.round_to(max_digits);
  ShortText text;
  text.push(form.negative ? '-' : ' ');
  const int n = form.count;
  const int e = form.exponent;
  const std::string_view d(form.digits, static_cast<std::size_t>(n));
  if (e >= -max_digits && e + n <= max_digits) {
    const int k = e + n;
    if (k >= n) {
      text.append(d);
      for (int i = n; i < k; ++i) text.push('0');
    } else if (k >= 1) {
      text.append(d.substr(0, static_cast<std::size_t>(k)));
      text.push('.');
      text.append(d.substr(static_cast<std::size_t>(k)));
    } else {
      text.push('.');
      for (int i = k; i < 0; ++i) text.push('0');
      text.append(d);
    }
  } else {
    text.push(d[0]);
    if (n > 1) {
      text.push('.');
      text.append(d.substr(1));
    }
    text.push(letter);
    append_exponent(text, e + n - 1);
  }
  text.push(' ');
  return text;
}

// Ends the line first when a partly used line has no room for `length`.
void fit_on_line(OutputStream& out, std::size_t length) {
  const int column = out.column();
  if (column != 0 && static_cast<long>(length) > out.width() - column) out.end_line();
}

ShortText plain_number_of(const Item& item) {
  switch (item.kind()) {
    case Item::Kind::kInteger16: return format_plain_number(item.integer_value());
    case Item::Kind::kSingle: return format_plain_number(item.single_value());
    case Item::Kind::kDouble: break;
    case Item::Kind::kText: break;
  }
  return format_plain_number(item.double_value());
}

}  // namespace

ShortText format_plain_number(std::int16_t value) {
  ShortText text;
  text.push(value < 0 ? '-' : ' ');
  // In int: the magnitude of -32768 does not fit the 16-bit type.
  int magnitude = std::abs(static_cast<int>(value));
  char reversed[8];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) text.push(reversed[--count]);
  text.push(' ');
  return text;
}

ShortText format_plain_number(float value) {
  return plain_text(DecimalForm::of(static_cast<double>(value)), kSingleDigits, kSingleLetter);
}

ShortText format_plain_number(double value) {
  return plain_text(DecimalForm::of(value), kDoubleDigits, kDoubleLetter);
}

void write_plain_item(OutputStream& out, const Item& item) {
  if (!item.is_number()) {
    const std::string_view text = item.text();
    if (text.empty()) return;
    fit_on_line(out, text.size());
    out.write_text(text);
    return;
  }
  const ShortText number = plain_number_of(item);
  fit_on_line(out, static_cast<std::size_t>(number.size()));
  out.write_text(number.view());
}

void tab_to_column(OutputStream& out, int n) {
  if (n < 1) n = 1;
  const int target = (n - 1) % out.width();
  if (out.column() > target) out.end_line();
  write_blanks(out, target - out.column());
}

void end_line(OutputStream& out) { out.end_line(); }

void write_plain_statement(OutputStream& out, std::initializer_list<Item> items, bool line_end) {
  for (const Item& item : items) write_plain_item(out, item);
  if (line_end) out.end_line();
}

}  // namespace amortize
