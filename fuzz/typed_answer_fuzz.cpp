// Fuzz target: parsing a typed answer. The first byte picks one of the field
// lists the dialogs ask for ('0' to '4' in the order of kFieldLists), the
// rest of the input is the typed line.
//
// Properties: an accepted answer has exactly one value per field, every
// number finite and every text taken from the line; a refused or overflowing
// answer keeps no value, and only a number field can overflow. Every number
// accepted, typed again as the plain text the program shows for it, is
// accepted (or overflows, when the text's digits lie beyond the kind's
// range), gives the value nearest to that text, is the very same value when
// the text shows every digit of it, and shows the same text again (see
// check_retyped for the one exception, next to a power of ten).
//
// The same value cannot be promised for every number: a text of 7 or 16
// digits stands for several singles or doubles ("0.10000000000000001" and
// "0.1" both show " .1 "), and typed back it gives the one nearest to it.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "text/number_text.h"
#include "text/typed_line.h"
#include "fuzz/exact_decimal.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace amortize::fuzz {
namespace {

using Outcome = ParsedAnswer::Outcome;

constexpr std::array<FieldKind, 1> kText = {FieldKind::kText};
constexpr std::array<FieldKind, 1> kSingle = {FieldKind::kSingle};
constexpr std::array<FieldKind, 1> kDouble = {FieldKind::kDouble};
constexpr std::array<FieldKind, 2> kTwoSingles = {FieldKind::kSingle, FieldKind::kSingle};
constexpr std::array<FieldKind, 2> kTextAndDouble = {FieldKind::kText, FieldKind::kDouble};

struct FieldList {
  const char* name;
  std::span<const FieldKind> kinds;
};
constexpr std::array<FieldList, 5> kFieldLists = {{
    {"{text}", kText},
    {"{single}", kSingle},
    {"{double}", kDouble},
    {"{single,single}", kTwoSingles},
    {"{text,double}", kTextAndDouble},
}};

// The least magnitudes that round to infinity: the largest finite value
// and half a unit of its last place.
const long double kSingleOverflow =
    static_cast<long double>(std::numeric_limits<float>::max()) + std::ldexp(1.0L, 103);
const long double kDoubleOverflow =
    static_cast<long double>(std::numeric_limits<double>::max()) + std::ldexp(1.0L, 970);

// Significant digits a plain number text shows at most.
constexpr int kSingleShown = 7;
constexpr int kDoubleShown = 16;

std::string describe(const FieldList& list, std::string_view line, const ParsedAnswer& answer) {
  return "fields " + std::string(list.name) + ", line " + quoted(line) + ", outcome " +
         std::to_string(static_cast<int>(answer.outcome)) + ", " +
         std::to_string(answer.values.size()) + " values";
}

// A number typed back from the plain text the program shows for it: the
// text, the value it gives and the text of that value.
struct Retyped {
  std::string shown;
  Outcome outcome = Outcome::kRefused;
  double value = 0;  // a single widened
  std::string shown_again;
};

Retyped retype(FieldKind kind, double value) {
  Retyped r;
  const bool single = kind == FieldKind::kSingle;
  r.shown = std::string(single ? format_plain_number(static_cast<float>(value)).view()
                               : format_plain_number(value).view());
  const ParsedAnswer again = parse_answer(r.shown, single ? std::span<const FieldKind>(kSingle)
                                                          : std::span<const FieldKind>(kDouble));
  r.outcome = again.outcome;
  if (again.outcome != Outcome::kAccepted) return r;
  r.value = single ? static_cast<double>(again.values[0].single) : again.values[0].number;
  r.shown_again = std::string(single ? format_plain_number(again.values[0].single).view()
                                     : format_plain_number(again.values[0].number).view());
  return r;
}

// The value of the kind nearest to a number text, as the C library reads it.
double nearest_value(FieldKind kind, std::string_view text) {
  std::string plain;
  for (char c : text) {
    if (c != ' ') plain += c == 'D' ? 'E' : c;
  }
  return kind == FieldKind::kSingle ? static_cast<double>(std::strtof(plain.c_str(), nullptr))
                                    : std::strtod(plain.c_str(), nullptr);
}

// Typed back, the text of a number is accepted (or overflows, beyond the
// kind's range), gives the value nearest to it, gives the number itself when
// it shows all its digits, and shows the same text again. A power of ten the
// kind holds only approximately is the exception: the value nearest to it
// can lie just below it, where the texts have one more digit than the kind
// holds there, and show the text below; typed back once more, that text is
// stable.
void check_retyped(FieldKind kind, double value, const std::string& context) {
  const Retyped r = retype(kind, value);
  const auto detail = [&] {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, ", value %a shown as ", value);
    std::string text = context + numbers + quoted(r.shown);
    std::snprintf(numbers, sizeof numbers, ", typed back %a shown as ", r.value);
    return text + numbers + quoted(r.shown_again);
  };
  const bool single = kind == FieldKind::kSingle;
  long double shown_value = 0;
  check(read_back(r.shown, shown_value), "a plain number text reads as a number", detail);
  if (std::fabs(shown_value) >= (single ? kSingleOverflow : kDoubleOverflow)) {
    check(r.outcome == Outcome::kOverflow, "a text beyond the range overflows", detail);
    return;
  }
  check(r.outcome == Outcome::kAccepted, "the plain text of a number is accepted as an answer",
        detail);
  check(r.value == nearest_value(kind, r.shown), "a text typed back gives the value nearest to it",
        detail);
  const ExactDecimal exact = exact_decimal(value);
  if (static_cast<int>(exact.digits.size()) <= (single ? kSingleShown : kDoubleShown)) {
    check(r.value == value, "a number shown with all its digits is typed back exactly", detail);
  }
  if (r.shown_again == r.shown) return;
  RoundedDecimal shown;
  check(plain_text_decimal(r.shown, shown) && shown.digits == "1" &&
            std::fabs(r.value) < std::fabs(value),
        "a number typed back from its text shows the same text", detail);
  const Retyped twice = retype(kind, r.value);
  check(twice.shown_again == twice.shown, "below a power of ten, a text typed back again is stable",
        [&] { return detail() + ", typed back again shown as " + quoted(twice.shown_again); });
}

void check_answer(const FieldList& list, std::string_view line) {
  const ParsedAnswer answer = parse_answer(line, list.kinds);
  const auto detail = [&] { return describe(list, line, answer); };

  if (answer.outcome != Outcome::kAccepted) {
    check(answer.values.empty(), "a refused answer keeps no value", detail);
    bool has_number = false;
    for (FieldKind kind : list.kinds) has_number |= kind != FieldKind::kText;
    check(answer.outcome != Outcome::kOverflow || has_number, "only a number field overflows",
          detail);
    return;
  }

  check(answer.values.size() == list.kinds.size(), "one value per field", detail);
  for (std::size_t i = 0; i < list.kinds.size(); ++i) {
    const FieldKind kind = list.kinds[i];
    const AnswerValue& value = answer.values[i];
    if (kind == FieldKind::kText) {
      check(line.find(value.text) != std::string_view::npos, "a text answer comes from the line",
            [&] { return detail() + ", text " + quoted(value.text); });
      continue;
    }
    const bool single = kind == FieldKind::kSingle;
    check(single ? std::isfinite(value.single) : std::isfinite(value.number), "numbers are finite",
          detail);

    check_retyped(kind, single ? static_cast<double>(value.single) : value.number, detail());
  }
}

}  // namespace
}  // namespace amortize::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace amortize::fuzz;
  FuzzInput input(data, size);
  // The digits '0' to '4' pick the lists in the order of kFieldLists.
  const FieldList& list = kFieldLists[(input.byte() + 2u) % kFieldLists.size()];
  check_answer(list, input.rest());
  return 0;
}
