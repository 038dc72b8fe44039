/*
 * Places items and runs of blanks on an OutputStream. The position is not tracked here: it is read
 * from column() whenever it is needed, so a line end is seen at once. A number is first built as a
 * complete text, because the fit test needs its length before anything is written.
 */
#include "text/line_placement.h"

#include <cstddef>
#include <string_view>

#include "text/number_text.h"

namespace amortize {
namespace {

// Enough blanks for any tab; the target always lies inside one line.
constexpr std::string_view kBlanks =
    "                                                                                ";
static_assert(kBlanks.size() == kLineWidth);

// Ends the line first when a partly used line has no room for `length`.
void fit_on_line(OutputStream& out, std::size_t length) {
  const int column = out.column();
  // At column 70, 10 characters still fit and 11 end the line. At column 0 an overlong item starts
  // right there, without an empty line before it.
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

void write_blanks(OutputStream& out, int count) {
  while (count > 0) {
    const int chunk = count < static_cast<int>(kBlanks.size()) ? count : static_cast<int>(kBlanks.size());
    out.write_text(kBlanks.substr(0, static_cast<std::size_t>(chunk)));
    count -= chunk;
  }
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
  // Positions past the width wrap around: n = 85 gives target 4, as n = 5 does.
  const int target = (n - 1) % out.width();
  if (out.column() > target) out.end_line();
  // The column is read again, since end_line() may just have reset it to 0.
  write_blanks(out, target - out.column());
}

void end_line(OutputStream& out) { out.end_line(); }

void write_plain_statement(OutputStream& out, std::initializer_list<Item> items, bool line_end) {
  for (const Item& item : items) write_plain_item(out, item);
  if (line_end) out.end_line();
}

}  // namespace amortize
