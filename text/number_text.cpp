/*
 * Builds plain number texts in a ShortText. Singles and doubles share one layout routine, which
 * takes their DecimalForm, a digit limit and an exponent letter; 16-bit integers get their digits
 * by repeated division instead.
 */
#include "text/number_text.h"

#include <cstdlib>

#include "text/decimal_form.h"

namespace amortize {
namespace {

constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;
constexpr char kSingleLetter = 'E';
constexpr char kDoubleLetter = 'D';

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
  // Rounding comes before the choice of notation because it changes count and exponent: the single
  // nearest 0.1 arrives as 1000000014901161 with exponent -16 and leaves as 1 with exponent -1,
  // which fits fixed notation.
  form.round_to(max_digits);
  ShortText text;
  text.push(form.negative ? '-' : ' ');
  const int n = form.count;
  const int e = form.exponent;
  const std::string_view d(form.digits, static_cast<std::size_t>(n));
  // Fixed notation needs at most max_digits places on either side of the point. For a single, 1
  // with exponent -7 gives .0000001, while 15 with exponent -8 gives 1.5E-07.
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
      // Here k is zero or negative, and -k zeros follow the point: 5 with exponent -2 has k = -1
      // and gives .05.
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

}  // namespace

ShortText format_plain_number(std::int16_t value) {
  ShortText text;
  text.push(value < 0 ? '-' : ' ');
  // In int: the magnitude of -32768 does not fit the 16-bit type.
  int magnitude = std::abs(static_cast<int>(value));
  char reversed[8];
  int count = 0;
  // The body runs once even for 0, which so gets its one digit.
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

std::string bare_number_text(float value) {
  const ShortText plain = format_plain_number(value);
  // The view points into plain, so the result is copied out before returning.
  std::string_view text = plain.view();
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace amortize
