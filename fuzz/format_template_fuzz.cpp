// Fuzz target: picture templates through TemplateWriter into a string.
//
// The input is text. Its first line is the picture, or "@1" to "@7" for one
// of the report's own templates (report_templates()). Each further line is
// one item (at most 16): "S" and a number is a single, "D" and a number a
// double, "I" and a number a 16-bit integer, anything else a text (a leading
// "T" is dropped; a number that is not finite leaves the line a text). For a report template the items follow its fields: a text line
// meeting a numeric field is read as a double (0 when it is none), a number
// line meeting a string field gives the text behind its letter.
//
// Properties. Any picture and items: the writer raises nothing but the
// RunTimeErrors of a template ("Illegal function call", "Type mismatch"), an
// item that raises writes nothing, and no item writes more than the picture
// and a numeric field's overflow marks. A report template: nothing is
// raised, the statement is its literals with each field as that field alone
// shows the item (so a full statement is the template's length plus the
// overflow growth of its numeric fields), a field that fits is exactly as
// wide as its picture, one that does not starts with "%" and is wider, the
// commas stand between groups of three digits, and every number read back
// lies within half a unit of its last shown place.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/format_template.h"
#include "text/item.h"
#include "engine/run_time_error.h"
#include "fuzz/exact_decimal.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/string_stream.h"

namespace amortize::fuzz {
namespace {

constexpr std::size_t kMaxItems = 16;
// Characters a numeric field's text can have beyond its picture: the "%"
// and up to four positions of overflow, or the "%" and the exponent form's
// sign position, letter, exponent sign and two digits, and the one digit it
// shows for a field of no integer position.
constexpr std::size_t kOverflowGrowth = 7;

// One item line: the value and, for a text, the characters it refers to.
struct ItemLine {
  Item::Kind kind = Item::Kind::kText;
  std::string text;
  double number = 0;  // a single or a 16-bit integer held exactly
};

Item item_of(const ItemLine& line) {
  switch (line.kind) {
    case Item::Kind::kSingle: return Item(static_cast<float>(line.number));
    case Item::Kind::kDouble: return Item(line.number);
    case Item::Kind::kInteger16: return Item::integer(static_cast<std::int16_t>(line.number));
    case Item::Kind::kText: break;
  }
  return Item(std::string_view(line.text));
}

// The number after the kind letter; false when there is none or it is not
// finite (no stored field holds one).
bool read_number(const std::string& rest, Item::Kind kind, double& value) {
  char* end = nullptr;
  if (kind == Item::Kind::kSingle) {
    value = static_cast<double>(std::strtof(rest.c_str(), &end));
  } else if (kind == Item::Kind::kInteger16) {
    const long n = std::strtol(rest.c_str(), &end, 10);
    value = static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
  } else {
    value = std::strtod(rest.c_str(), &end);
  }
  return end != rest.c_str() && std::isfinite(value);
}

ItemLine parse_item_line(std::string_view line) {
  ItemLine item;
  const char letter = line.empty() ? '\0' : line[0];
  const std::string rest(line.empty() ? line : line.substr(1));
  const Item::Kind kind = letter == 'S'   ? Item::Kind::kSingle
                          : letter == 'D' ? Item::Kind::kDouble
                          : letter == 'I' ? Item::Kind::kInteger16
                                          : Item::Kind::kText;
  if (kind != Item::Kind::kText && read_number(rest, kind, item.number)) {
    item.kind = kind;
    return item;
  }
  item.text = letter == 'T' ? rest : std::string(line);
  return item;
}

std::vector<std::string_view> split_lines(std::string_view input) {
  std::vector<std::string_view> lines;
  while (!input.empty() && lines.size() <= kMaxItems) {
    const std::size_t end = input.find('\n');
    lines.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return lines;
}

std::string describe_item(const ItemLine& item) {
  if (item.kind == Item::Kind::kText) return "text " + quoted(item.text);
  char text[64];
  const char* kind = item.kind == Item::Kind::kSingle ? "single" : item.kind == Item::Kind::kDouble ? "double" : "integer";
  std::snprintf(text, sizeof text, "%s %a (%.17g)", kind, item.number, item.number);
  return text;
}

// Any picture: only the template errors, nothing written by an item that
// raises one, and a bounded output.
void check_any_picture(std::string_view picture, const std::vector<ItemLine>& items) {
  StringStream out;
  TemplateWriter writer(out, picture);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t before = out.text().size();
    const auto detail = [&] {
      return "picture " + quoted(picture) + ", item " + std::to_string(i) + " " +
             describe_item(items[i]) + ", output " + quoted(out.text());
    };
    try {
      writer.write_item(item_of(items[i]));
    } catch (const RunTimeError& error) {
      const std::string text = error.text();
      check(error.kind() == ErrorKind::kIllegalFunctionCall || error.kind() == ErrorKind::kTypeMismatch,
            "a template raises only its own errors", [&] { return detail() + ", error " + quoted(text); });
      check(out.text().size() == before, "an item that raises an error writes nothing", detail);
      return;
    } catch (...) {
      fail("a template raises nothing but a RunTimeError", detail());
    }
    check(out.text().size() - before <= picture.size() + kOverflowGrowth,
          "an item writes at most the picture and the overflow marks", detail);
  }
}

// A piece of a report template: a literal, a numeric field (its picture) or
// a string field (its width).
struct Piece {
  enum class Kind { kLiteral, kNumeric, kString };
  Kind kind;
  std::string_view text;
  std::size_t width;
};
constexpr Piece L(std::string_view text) { return {Piece::Kind::kLiteral, text, text.size()}; }
constexpr Piece N(std::string_view picture) { return {Piece::Kind::kNumeric, picture, picture.size()}; }
constexpr Piece S(std::size_t width) { return {Piece::Kind::kString, {}, width}; }

struct ReportTemplate {
  std::string_view picture;
  std::size_t length;
  std::vector<Piece> pieces;
};

const std::array<ReportTemplate, 7>& report_templates() {
  static const std::array<ReportTemplate, 7> templates = {{
      {"#####,###.##", 12, {N("#####,###.##")}},
      {"######,###.##", 13, {N("######,###.##")}},
      {"\\                 \\ ##.## \\         \\ ## \\\\##", 45,
       {S(19), L(" "), N("##.##"), L(" "), S(11), L(" "), N("##"), L(" "), S(2), N("##")}},
      {"\\                 \\ ##.## \\         \\ ## \\\\\\\\", 45,
       {S(19), L(" "), N("##.##"), L(" "), S(11), L(" "), N("##"), L(" "), S(2), S(2)}},
      {" ## \\                                 \\", 39, {L(" "), N("##"), L(" "), S(35)}},
      {"## ## #######,.##   #######,.##   #######,.##   #########,.##   #########,.##", 77,
       {N("##"), L(" "), N("##"), L(" "), N("#######,.##"), L("   "), N("#######,.##"), L("   "),
        N("#######,.##"), L("   "), N("#########,.##"), L("   "), N("#########,.##")}},
      {"## \\\\ #######,.##   #######,.##   #######,.##   #########,.##   #########,.##", 77,
       {N("##"), L(" "), S(2), L(" "), N("#######,.##"), L("   "), N("#######,.##"), L("   "),
        N("#######,.##"), L("   "), N("#########,.##"), L("   "), N("#########,.##")}},
  }};
  // The pieces are written out by hand from each template's layout; they
  // must make up its picture, or every later check would be off.
  static const bool pieces_checked = [] {
    for (const ReportTemplate& t : templates) {
      std::string joined;
      for (const Piece& p : t.pieces) {
        joined += p.kind == Piece::Kind::kString ? "\\" + std::string(p.width - 2, ' ') + "\\"
                                                 : std::string(p.text);
      }
      check(joined == t.picture && t.picture.size() == t.length, "the report template's pieces",
            [&] { return quoted(t.picture); });
    }
    return true;
  }();
  (void)pieces_checked;
  return templates;
}

// A string field shows the text cut or filled with blanks to its width.
std::string string_field(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// The numeric field's picture read as P, F and the comma flag.
struct Shape {
  int decimals = 0;
  bool comma = false;
};
Shape shape_of(std::string_view picture) {
  Shape shape;
  const std::size_t point = picture.find('.');
  if (point != std::string_view::npos) shape.decimals = static_cast<int>(picture.size() - point - 1);
  shape.comma = picture.find(',') != std::string_view::npos;
  return shape;
}

// Commas only with the comma flag, between groups of three integer digits,
// and never in the exponent form.
bool commas_placed(std::string_view text, bool comma_flag, bool exponent_form) {
  std::size_t begin = text.find_first_of("0123456789,");
  if (begin == std::string_view::npos) return true;
  std::size_t end = text.find_first_of(".ED", begin);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view integer = text.substr(begin, end - begin);
  if (integer.find(',') == std::string_view::npos) return integer.size() <= 3 || !comma_flag || exponent_form;
  if (!comma_flag || exponent_form) return false;
  const std::size_t first = integer.find(',');
  if (first == 0 || first > 3) return false;
  for (std::size_t i = first; i < integer.size(); i += 4) {
    if (integer[i] != ',' || i + 4 > integer.size()) return false;
    for (std::size_t j = i + 1; j < i + 4; ++j) {
      if (integer[j] < '0' || integer[j] > '9') return false;
    }
  }
  return true;
}

// The numeric field's text: its width, its "%", its commas and its value.
void check_numeric_field(const Piece& field, const ItemLine& item, const std::string& text,
                         const std::string& context) {
  const auto detail = [&] {
    return context + ", field " + quoted(field.text) + " with " + describe_item(item) + " shows " +
           quoted(text);
  };
  const bool overflow = !text.empty() && text[0] == '%';
  if (overflow) {
    check(text.size() > field.width, "a field that overflows is wider than its picture", detail);
  } else {
    check(text.size() == field.width, "a field that fits is as wide as its picture", detail);
  }
  check(text.find('%', 1) == std::string::npos || text.find_first_of("ED") != std::string::npos,
        "a \"%\" stands only first, or for an exponent's tens", detail);
  const Shape shape = shape_of(field.text);
  const std::size_t letter = text.find_first_of("ED");
  const bool exponent_form = letter != std::string::npos;
  check(commas_placed(text, shape.comma, exponent_form), "commas stand between groups of three",
        detail);

  // An exponent of 100 or more shows "%" for its tens: nothing to read back.
  if (exponent_form && text.find('%', letter) != std::string::npos) return;
  long double back = 0;
  check(read_back(text, back), "a field reads back as a number", detail);
  const int shown_exponent = exponent_form ? std::atoi(text.c_str() + letter + 1) : 0;
  const ExactDecimal exact = exact_decimal(item.number);
  long double bound = 0.5L * power_of_ten(shown_exponent - shape.decimals);
  if (exact.digits != "0") bound += 0.5L * power_of_ten(exact.point - 15);
  const long double x = item.number;
  check(std::fabs(back - x) <= bound * 1.01L, "a field is within half a unit of its last place",
        [&] {
          char numbers[80];
          std::snprintf(numbers, sizeof numbers, ", read back %.21Lg, off by %.3Lg of %.3Lg", back,
                        std::fabs(back - x), bound);
          return detail() + numbers;
        });
}

// The text of one item in a picture of that one field, written alone.
std::string field_alone(std::string_view picture, const Item& item) {
  StringStream out;
  TemplateWriter writer(out, picture);
  writer.write_item(item);
  return out.text();
}

void check_report_template(const ReportTemplate& t, const std::vector<std::string_view>& lines) {
  std::vector<const Piece*> fields;
  for (const Piece& p : t.pieces) {
    if (p.kind != Piece::Kind::kLiteral) fields.push_back(&p);
  }
  // The literals in front of the first field, and behind each field.
  std::string leading;
  std::vector<std::string> behind(fields.size());
  std::size_t field = 0;
  for (const Piece& p : t.pieces) {
    if (p.kind != Piece::Kind::kLiteral) {
      ++field;
    } else if (field == 0) {
      leading += p.text;
    } else {
      behind[field - 1] += p.text;
    }
  }

  std::vector<ItemLine> items;
  for (std::size_t i = 0; i < lines.size() && i < 2 * fields.size(); ++i) {
    ItemLine item = parse_item_line(lines[i]);
    const Piece& f = *fields[i % fields.size()];
    if (f.kind == Piece::Kind::kString && item.kind != Item::Kind::kText) {
      item.text = std::string(lines[i].substr(1));
      item.kind = Item::Kind::kText;
    } else if (f.kind == Piece::Kind::kNumeric && item.kind == Item::Kind::kText) {
      item.kind = Item::Kind::kDouble;
      if (!read_number(item.text, item.kind, item.number)) item.number = 0;
    }
    items.push_back(std::move(item));
  }

  StringStream out;
  TemplateWriter writer(out, t.picture);
  std::string expected;
  std::size_t growth = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t j = i % fields.size();
    const Piece& f = *fields[j];
    const std::string context = "template " + quoted(t.picture) + ", item " + std::to_string(i);
    const Item item = item_of(items[i]);
    try {
      writer.write_item(item);
    } catch (const RunTimeError& error) {
      fail("the report's templates raise nothing", context + ", error " + quoted(error.text()));
    }
    if (j == 0) expected += leading;
    if (f.kind == Piece::Kind::kString) {
      expected += string_field(items[i].text, f.width);
    } else {
      const std::string text = field_alone(f.text, item);
      check_numeric_field(f, items[i], text, context);
      growth += text.size() - f.width;
      expected += text;
    }
    expected += behind[j];
    check(out.text() == expected, "a statement is its literals and each field as shown alone",
          [&] { return context + ", wrote " + quoted(out.text()) + ", expected " + quoted(expected); });
  }
  if (items.size() == fields.size()) {
    check(out.text().size() == t.picture.size() + growth,
          "a full statement is its template's length plus the overflow growth",
          [&] { return "template " + quoted(t.picture) + ", wrote " + quoted(out.text()); });
  }
}

}  // namespace
}  // namespace amortize::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace amortize::fuzz;
  const std::vector<std::string_view> lines =
      split_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.empty()) return 0;
  const std::vector<std::string_view> item_lines(lines.begin() + 1, lines.end());
  const std::string_view first = lines[0];
  if (first.size() == 2 && first[0] == '@' && first[1] >= '1' && first[1] <= '7') {
    check_report_template(report_templates()[static_cast<std::size_t>(first[1] - '1')], item_lines);
    return 0;
  }
  std::vector<ItemLine> items;
  for (std::string_view line : item_lines) items.push_back(parse_item_line(line));
  check_any_picture(first, items);
  return 0;
}
