// Fuzz target: the decimal form and the plain number text. The input is read
// as 8-byte chunks; each is one double and two singles (its low and high
// four bytes). Values that are not finite are skipped: no stored field holds
// one.
//
// Properties, for every value: DecimalForm::of gives the 16 digits of the
// exact decimal expansion rounded half up (the C library's exact printing
// is the reference); the plain number text has the sign position, at most 7
// (single) or 16 (double) significant digits that are the decimal form
// rounded again half up, the exponent letter of its kind, the trailing blank,
// and, read back, lies within the precision it claims.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "text/decimal_form.h"
#include "text/number_text.h"
#include "fuzz/exact_decimal.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace amortize::fuzz {
namespace {

struct Kind {
  const char* name;
  int shown;   // significant digits of the plain text
  char other;  // the other kind's exponent letter, never in this kind's text
};
constexpr Kind kSingle = {"single", 7, 'D'};
constexpr Kind kDouble = {"double", 16, 'E'};

AMORTIZE_FUZZ_REFERENCE std::string describe(const Kind& kind, double value, std::string_view text) {
  char line[96];
  std::snprintf(line, sizeof line, "%s %a (%.17g), plain text ", kind.name, value, value);
  return line + quoted(text);
}

AMORTIZE_FUZZ_REFERENCE std::string form_text(const DecimalForm& form) {
  return std::string(form.negative ? "-" : "+") +
         std::string(form.digits, static_cast<std::size_t>(form.count > 0 ? form.count : 0)) +
         "e" + std::to_string(form.exponent);
}

// The decimal form of DecimalForm::of: the exact expansion rounded to 16
// digits, half up.
AMORTIZE_FUZZ_REFERENCE RoundedDecimal reference_form(const ExactDecimal& exact) { return rounded_half_up(exact, 16); }

AMORTIZE_FUZZ_REFERENCE void check_value(const Kind& kind, double value, std::string_view text) {
  const auto detail = [&] { return describe(kind, value, text); };
  const ExactDecimal exact = exact_decimal(value);
  const RoundedDecimal expected = reference_form(exact);

  const DecimalForm form = DecimalForm::of(value);
  const bool zero = exact.digits == "0";
  check(form.count >= 1 && form.count <= DecimalForm::kDigits &&
            std::string_view(form.digits, static_cast<std::size_t>(form.count)) == expected.digits &&
            form.exponent == expected.exponent && form.negative == (exact.negative && !zero),
        "DecimalForm::of is the exact expansion rounded to 16 digits half up",
        [&] { return detail() + ", form " + form_text(form) + ", expected " +
                     (exact.negative && !zero ? "-" : "+") + expected.digits + "e" +
                     std::to_string(expected.exponent); });

  check(text.size() >= 3 && text.size() <= static_cast<std::size_t>(kind.shown) + 8,
        "a plain text is at most 8 characters longer than its digits", detail);
  check(text[0] == ((exact.negative && !zero) ? '-' : ' '), "the sign position shows the sign",
        detail);
  check(text.find(kind.other) == std::string_view::npos, "the exponent letter is the kind's own",
        detail);
  check(zero || text[1] != '0', "no 0 stands before the point", detail);

  // The second rounding: the 16-digit form cut to the digits the kind shows.
  ExactDecimal sixteen;
  sixteen.digits = expected.digits;
  sixteen.point = expected.exponent + static_cast<int>(expected.digits.size()) - 1;
  const RoundedDecimal digits = zero ? RoundedDecimal() : rounded_half_up(sixteen, kind.shown);
  RoundedDecimal shown;
  check(plain_text_decimal(text, shown) && shown.digits == digits.digits &&
            shown.exponent == digits.exponent,
        "the plain text shows the decimal form rounded half up to the kind's digits",
        [&] { return detail() + ", expected digits " + digits.digits + "e" +
                     std::to_string(digits.exponent); });

  // Read back (in extended precision, so that the reading adds next to
  // nothing), the text is within half a unit of its last digit of the value,
  // and of the 16-digit form first for a single. The slack covers the
  // reading and the subtraction.
  long double back = 0;
  check(read_back(text, back), "a plain text reads back as a number", detail);
  if (zero) {
    check(back == 0, "zero reads back as zero", detail);
    return;
  }
  const long double x = value;
  long double bound = 0.5L * power_of_ten(exact.point - kind.shown + 1);
  if (kind.shown < DecimalForm::kDigits) bound += 0.5L * power_of_ten(exact.point - 15);
  check(std::fabs(back - x) <= bound * 1.01L, "the plain text is within the precision it claims",
        [&] {
          char numbers[96];
          std::snprintf(numbers, sizeof numbers, ", read back %.21Lg, off by %.3Lg of %.3Lg",
                        back, std::fabs(back - x), bound);
          return detail() + numbers;
        });
}

void check_double(double value) {
  if (!std::isfinite(value)) return;
  check_value(kDouble, value, format_plain_number(value).view());
}

void check_single(float value) {
  if (!std::isfinite(value)) return;
  check_value(kSingle, static_cast<double>(value), format_plain_number(value).view());
}

}  // namespace
}  // namespace amortize::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace amortize::fuzz;
  FuzzInput input(data, size);
  while (input.remaining() >= 8) {
    FuzzInput chunk(reinterpret_cast<const std::uint8_t*>(input.text(8).data()), 8);
    FuzzInput halves = chunk;
    check_double(chunk.double_bits());
    check_single(halves.single_bits());
    check_single(halves.single_bits());
  }
  return 0;
}
