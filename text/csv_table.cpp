#include "text/csv_table.h"

#include <array>
#include <charconv>

#include "text/code_page_437.h"
#include "text/decimal_form.h"

namespace amortize {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kQuote = '"';
// Put before a typed text that a spreadsheet would take for a formula; the
// spreadsheet shows the text as typed and does not show the mark.
constexpr char kTextMark = '\'';

std::string_view kind_text(CsvRowKind kind) {
  switch (kind) {
    case CsvRowKind::kPayment: return "payment";
    case CsvRowKind::kYear: return "year";
    case CsvRowKind::kLoan: return "loan";
    case CsvRowKind::kRateChange: return "rate change";
    case CsvRowKind::kError: return "error";
  }
  return "";
}

template <typename Whole>
void append_whole_number(std::string& out, Whole value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void append_whole(std::string& out, int value) { append_whole_number(out, value); }

void append_utf8_text(std::string& out, std::string_view text);
void append_utf8_typed_text(std::string& out, std::string_view text);

// The member's type selects the format through these overloads: int as a whole number, float as
// shortest text, double as cents. Changing a type in CsvRow therefore changes what its column
// shows.
void append_optional(std::string& out, const std::optional<int>& value) {
  if (value) append_whole(out, *value);
}

void append_optional(std::string& out, const std::optional<float>& value) {
  if (value) append_csv_single(out, *value);
}

void append_optional(std::string& out, const std::optional<double>& value) {
  if (value) append_csv_cents(out, *value);
}

// What one row's fields are made from.
struct RowValues {
  const CsvRun& run;
  const CsvRow& row;
  const CsvBookFields* book;  // the book's table only
};

void run_field(std::string& out, const RowValues& values) { append_whole(out, values.run.number); }

void loan_id_field(std::string& out, const RowValues& values) {
  append_utf8_typed_text(out, values.book->loan_id);
}

void reason_field(std::string& out, const RowValues& values) { append_utf8_text(out, values.book->reason); }

void prepared_field(std::string& out, const RowValues& values) { append_csv_text(out, values.run.prepared); }

void borrower_field(std::string& out, const RowValues& values) {
  append_csv_typed_text(out, values.run.borrower);
}

void loan_type_field(std::string& out, const RowValues& values) {
  append_csv_typed_text(out, values.run.loan_type);
}

void kind_field(std::string& out, const RowValues& values) {
  append_csv_text(out, kind_text(values.row.kind));
}

// A column of the row's own values: empty when the row has none.
template <auto kMember>
void row_field(std::string& out, const RowValues& values) {
  append_optional(out, values.row.*kMember);
}

// One column: its name in the header and how a row fills it. Header and rows
// are both written from this one table, so they cannot disagree.
struct CsvColumn {
  std::string_view name;
  void (*field)(std::string& out, const RowValues& values);
  bool in_export = true;
  bool in_book = true;
};

constexpr std::array<CsvColumn, 16> kColumns = {{
    {"run", run_field, true, false},
    {"loan_id", loan_id_field, false, true},
    {"borrower", borrower_field},
    {"loan_type", loan_type_field},
    {"kind", kind_field},
    {"number", row_field<&CsvRow::number>},
    {"month", row_field<&CsvRow::month>},
    {"year", row_field<&CsvRow::year>},
    {"rate", row_field<&CsvRow::rate>},
    {"payment", row_field<&CsvRow::payment>},
    {"interest", row_field<&CsvRow::interest>},
    {"principal", row_field<&CsvRow::principal>},
    {"principal_paid", row_field<&CsvRow::principal_paid>},
    {"balance", row_field<&CsvRow::balance>},
    {"prepared", prepared_field, true, false},
    {"reason", reason_field, false, true},
}};

bool in_table(const CsvColumn& column, CsvTable table) {
  return table == CsvTable::kExport ? column.in_export : column.in_book;
}

bool needs_quotes(std::string_view text) {
  // Testing the bytes before conversion is enough, because these four characters are ASCII and
  // pass through unchanged.
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// A spreadsheet takes a cell that begins with one of these for a formula.
bool reads_as_formula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void append_as_is(std::string& out, std::string_view text) { out.append(text); }

// The field in double quotes when it needs them; `append` writes its pieces
// (code page 437 as UTF-8, or UTF-8 as it is).
void append_field(std::string& out, std::string_view text, bool keep_as_text,
                  void (*append)(std::string&, std::string_view) = append_code_page_437_as_utf8) {
  const bool quoted = needs_quotes(text);
  if (quoted) out += kQuote;
  if (keep_as_text) out += kTextMark;
  std::size_t from = 0;
  if (quoted) {
    for (std::size_t quote = text.find(kQuote); quote != std::string_view::npos;
         quote = text.find(kQuote, from)) {
      append(out, text.substr(from, quote + 1 - from));
      out += kQuote;
      from = quote + 1;
    }
  }
  append(out, text.substr(from));
  if (quoted) out += kQuote;
}

void append_utf8_text(std::string& out, std::string_view text) { append_field(out, text, false, append_as_is); }

void append_utf8_typed_text(std::string& out, std::string_view text) {
  append_field(out, text, reads_as_formula(text), append_as_is);
}

}  // namespace

void append_csv_header(std::string& out, CsvTable table) {
  bool first = true;
  for (const CsvColumn& column : kColumns) {
    if (!in_table(column, table)) continue;
    if (!first) out += ',';
    first = false;
    append_csv_text(out, column.name);
  }
  out += kLineEnd;
}

namespace {

// The first columns hold the run's own fields, the same on every row of it.
constexpr std::size_t kRunColumns = 4;
static_assert(kColumns[kRunColumns - 1].name == "loan_type");

CsvTable table_of(const CsvBookFields* book) { return book != nullptr ? CsvTable::kBook : CsvTable::kExport; }

// The fields of columns from .. kColumns.size() of the table, separated by
// commas, then CR LF.
void append_row_fields(std::string& out, const RowValues& values, std::size_t from) {
  const CsvTable table = table_of(values.book);
  bool first = true;
  for (std::size_t i = from; i < kColumns.size(); ++i) {
    if (!in_table(kColumns[i], table)) continue;
    if (!first) out += ',';
    first = false;
    kColumns[i].field(out, values);
  }
  out += kLineEnd;
}

}  // namespace

void append_csv_run_fields(std::string& out, const CsvRun& run, const CsvBookFields* book) {
  const CsvTable table = table_of(book);
  const CsvRow no_row;
  const RowValues values{run, no_row, book};
  for (std::size_t i = 0; i < kRunColumns; ++i) {
    if (!in_table(kColumns[i], table)) continue;
    kColumns[i].field(out, values);
    out += ',';
  }
}

void append_csv_row_after(std::string& out, std::string_view run_fields, const CsvRun& run, const CsvRow& row,
                          const CsvBookFields* book) {
  const std::size_t start = out.size();
  try {
    out += run_fields;
    append_row_fields(out, RowValues{run, row, book}, kRunColumns);
  } catch (...) {
    out.resize(start);
    throw;
  }
}

void append_csv_row(std::string& out, const CsvRun& run, const CsvRow& row, const CsvBookFields* book) {
  const std::size_t start = out.size();
  try {
    append_csv_run_fields(out, run, book);
    append_row_fields(out, RowValues{run, row, book}, kRunColumns);
  } catch (...) {
    out.resize(start);
    throw;
  }
}

void append_csv_text(std::string& out, std::string_view text) { append_field(out, text, false); }

void append_csv_typed_text(std::string& out, std::string_view text) {
  append_field(out, text, reads_as_formula(text));
}

namespace {

// Below this magnitude a double's 16 significant digits reach at least a
// millionth of a dollar, so rounding to them moves an amount by at most half
// a millionth: a ten-thousandth of a cent.
constexpr long double kShortAmount = 1e10L;
// How far from the half cent an amount must lie for that move not to change
// its cents: well beyond the ten-thousandth.
constexpr long double kFarFromHalfCent = 1e-3L;
// The same for the hundredfold rounded to a double, with its error added.
constexpr double kFarFromHalfCentNear = 2e-3;

// The cents of an amount as the two roundings give them (16 digits, then
// cents half away from zero), found without the decimal form where that
// first rounding cannot matter: a finite amount below kShortAmount whose
// hundredfold (exact in extended precision: 53 + 7 bits) lies farther than
// kFarFromHalfCent from a half. False when the decimal form must decide.
bool short_amount_cents(double amount, unsigned long long& cents) {
  const double magnitude = amount < 0 ? -amount : amount;
  if (!(magnitude < static_cast<double>(kShortAmount))) return false;  // NaN and infinity too
  // The hundredfold as a double is off by at most half a unit of its last
  // place, below 2^-12 for a hundredfold below 2^40: beyond that and
  // kFarFromHalfCent from a half, its rounding is the exact one's.
  const double near = magnitude * 100.0;
  const auto near_whole = static_cast<long long>(near);
  const double near_part = near - static_cast<double>(near_whole);  // exact
  if (near_part - 0.5 > kFarFromHalfCentNear || near_part - 0.5 < -kFarFromHalfCentNear) {
    cents = static_cast<unsigned long long>(near_whole) + (near_part > 0.5 ? 1 : 0);
    return true;
  }
  const long double hundredfold = static_cast<long double>(magnitude) * 100.0L;  // exact
  // Its whole part from the double's, put right by one where that rounding
  // crossed a whole number (no x87 conversion: it would switch the rounding
  // mode).
  long long whole = near_whole;
  long double part = hundredfold - static_cast<long double>(whole);  // exact
  if (part < 0) {
    --whole;
    part += 1;
  } else if (part >= 1) {
    ++whole;
    part -= 1;
  }
  const long double from_half = part - 0.5L;
  if (from_half < kFarFromHalfCent && from_half > -kFarFromHalfCent) return false;
  cents = static_cast<unsigned long long>(whole) + (part > 0.5L ? 1 : 0);
  return true;
}

}  // namespace

void append_csv_cents(std::string& out, double amount) {
  constexpr int kPlaces = 2;
  if (unsigned long long cents = 0; short_amount_cents(amount, cents)) {
    // Zero of either sign counts as positive, as in the decimal form.
    if (amount < 0) out += '-';
    append_whole_number(out, cents / 100);
    out += '.';
    out += static_cast<char>('0' + cents / 10 % 10);
    out += static_cast<char>('0' + cents % 10);
    return;
  }
  const DecimalForm exact = DecimalForm::of(amount);
  const DecimalForm shown = exact.to_places(kPlaces);
  const int integer_digits = shown.is_zero() ? 0 : shown.exponent + shown.count;
  if (exact.negative) out += '-';
  if (integer_digits <= 0) out += '0';
  for (int i = 0; i < integer_digits; ++i) out += shown.digit_at(i);
  out += '.';
  for (int i = 0; i < kPlaces; ++i) out += shown.digit_at(integer_digits + i);
}

void append_csv_single(std::string& out, float value) {
  // A whole number (a month, a year) needs no search for its shortest text
  // while its digits are no longer than its exponent form (100000 is
  // "1e+05"); zero keeps its sign ("-0") from std::to_chars.
  constexpr float kWholeNumbersBelow = 1e5f;
  if (value > -kWholeNumbersBelow && value < kWholeNumbersBelow && value != 0) {
    const auto whole = static_cast<long>(value);
    if (static_cast<float>(whole) == value) {
      append_whole_number(out, whole);
      return;
    }
  }
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

}  // namespace amortize
