/*
 * Turns the rows of a loan book into schedule rows or an error row. The LoanBook constructor maps
 * each header name to a slot, and figure() reads a row's cells through that map with a
 * LoanReading, which stores and checks them in the dialog's order. The first cell that cannot be
 * taken throws Refused, which figure() catches and words as the loan's reason; otherwise the
 * answers go to figure_from_answers, which writes rows through a ScheduleCsvWriter. What figure()
 * changes is in its locals and the caller's BookLoan, so threads may share one book if each has
 * its own BookLoan.
 */
#include "batch/loan_book.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "batch/book_reader.h"
#include "engine/answer_checks.h"
#include "engine/loan_record.h"
#include "text/answers_figuring.h"
#include "text/code_page_437.h"
#include "text/csv_table.h"
#include "text/question_rows.h"
#include "text/schedule_csv.h"
#include "text/typed_line.h"

namespace amortize {

namespace {

// The slots of the book's columns: the answers in the dialog's order, then
// the four cells of each rate change.
enum Slot : int {
  // The slot numbers index column_names() and cell_of_slot_, so a slot added or moved here needs
  // the same change in make_column_names().
  kLoanId,
  kLoanType,
  kInterestMethod,
  kBorrowerName,
  kBorrowerStreet,
  kBorrowerCityState,
  kTermYears,
  kTermMonths,
  kSpecifiedPayment,
  kFullSchedule,
  kFirstDueYear,
  kFirstDueMonth,
  kFirstPeriodDays,
  kPrincipal,
  kRate,
  kInitialRate,
  kFirstChangeSlot,
};
constexpr int kCellsPerChange = 4;  // month, year, days, rate
constexpr int kSlotCount = kFirstChangeSlot + kCellsPerChange * kBookRateChanges;

// Changes count from 1 and cells from 0: the rate of change 2 is 16 + 1 * 4 + 3 = slot 23.
int change_slot(int change, int cell) { return kFirstChangeSlot + (change - 1) * kCellsPerChange + cell; }

// The names stand in slot order: the 16 fixed ones, then month, year, days and rate for each
// change, the cell order that change_slot() counts by.
std::vector<std::string> make_column_names() {
  std::vector<std::string> names = {
      "loan_id", "loan_type", "interest_method", "borrower_name", "borrower_street",
      "borrower_city_state", "term_years", "term_months", "specified_payment", "full_schedule",
      "first_due_year", "first_due_month", "first_period_days", "principal", "rate", "initial_rate"};
  for (int k = 1; k <= kBookRateChanges; ++k)
    for (const char* cell : {"month", "year", "days", "rate"})
      names.push_back("change_" + std::to_string(k) + "_" + cell);
  return names;
}

const std::vector<std::string>& column_names() {
  // Built once, on the first call, and unchanged afterwards, so references to it stay good on
  // every thread.
  static const std::vector<std::string> names = make_column_names();
  return names;
}

// A column that is not required may be left out of the header; its cells then read as empty, which
// a number takes as 0.
constexpr bool is_required(int slot) {
  switch (slot) {
    case kLoanType:
    case kTermYears:
    case kTermMonths:
    case kFirstDueYear:
    case kFirstDueMonth:
    case kFirstPeriodDays:
    case kPrincipal:
    case kRate: return true;
    default: return false;
  }
}

// A line-mode answer keeps its first 255 characters.
constexpr std::size_t kMostAnswerCharacters = 255;

// The answers of a variable-rate loan's rate-change dialog.
struct BookChanges {
  float initial_rate = 0;
  std::size_t count = 0;  // 1..kBookRateChanges for a rate of 100
  std::array<TypedRateChange, kBookRateChanges> entries{};
};

// A four-digit year from 1960 to 2059 stands for its last two digits, as
// the dialog's years do.
constexpr float kFirstFourDigitYear = 1960;
constexpr float kLastFourDigitYear = 2059;
constexpr float kCenturyOfSixty = 1900;
constexpr float kCenturyOfZero = 2000;

// 1985 gives 85 and 2000 gives 0. A year outside the range or with a fraction, such as 2060 or
// 1985.5, is returned as it is, for the caller's check to judge.
float two_digit_year(float year) {
  if (year >= kFirstFourDigitYear && year <= kLastFourDigitYear && year == std::floor(year))
    return year - (year < kCenturyOfZero ? kCenturyOfSixty : kCenturyOfZero);
  return year;
}

// A cell that the loan cannot take: its slot and why, as the reason says it.
struct Refused {
  // Used to look up both the column's name and the cell's text when figure() words the reason.
  int slot;
  std::string why;
};

// The dialog's row of a question, by the field it stores.
const Question& row_storing(std::string LoanAnswers::*text) {
  // Rows are found by the member they store, not by position, so reordering the questions does not
  // matter. A field without a row raises logic_error, which figure() does not turn into an error
  // row.
  for (const Question& q : questions())
    if (q.text == text) return q;
  throw std::logic_error("no question stores the text");
}
template <typename T>
const Question& row_storing(T LoanAnswers::*field) {
  for (const Question& q : questions()) {
    // A float member is looked for among the rows' singles, any other type among their numbers;
    // the pointer types differ, so the choice has to be made at compile time.
    if constexpr (std::is_same_v<T, float>) {
      if (q.single == field) return q;
    } else {
      if (q.number == field) return q;
    }
  }
  throw std::logic_error("no question stores the number");
}

// The reading of one loan's cells into its answers, in the dialog's order.
class LoanReading {
 public:
  // Both arguments are kept by reference or view, so they must outlive the reading.
  LoanReading(std::span<const std::string> cells, const std::vector<int>& cell_of_slot)
      : cells_(cells), cell_of_slot_(cell_of_slot) {}

  std::string_view cell(int slot) const {
    // A column missing from the header and an empty cell look the same to the callers. The index
    // is used as it stands, so the row must have as many cells as the header has names; run_book()
    // checks this first.
    const int at = cell_of_slot_[static_cast<std::size_t>(slot)];
    return at < 0 ? std::string_view() : std::string_view(cells_[static_cast<std::size_t>(at)]);
  }

  // The cell as line mode turns a typed answer: UTF-8 into code page 437,
  // its first 255 characters.
  std::string typed(int slot) const {
    // Converted before it is cut, so the limit counts characters and not UTF-8 bytes: 200 letters
    // é are 400 bytes in the cell but 200 here, and are all kept.
    std::string line = utf8_to_code_page_437(cell(slot));
    if (line.size() > kMostAnswerCharacters) line.resize(kMostAnswerCharacters);
    return line;
  }

  // A text answer as the dialog stores it: the cell's text exactly, a
  // printed text with its control bytes as blanks.
  void text(int slot, const Question& row, LoanAnswers& loan) const {
    std::string value = typed(slot);
    if (row.printed_text && has_control_byte(value)) value = control_bytes_as_blanks(value);
    loan.*row.text = std::move(value);
  }

  // A number as the dialog reads a typed one; an empty cell is 0.
  AnswerValue number(int slot, FieldKind kind) const {
    const std::string line = typed(slot);
    const FieldKind kinds[] = {kind};
    ParsedAnswer answer = parse_answer(line, kinds);
    switch (answer.outcome) {
      case ParsedAnswer::Outcome::kAccepted: return std::move(answer.values[0]);
      case ParsedAnswer::Outcome::kOverflow:
        throw Refused{slot, "the dialog answers \"Overflow\" and asks again"};
      case ParsedAnswer::Outcome::kRefused: break;
    }
    throw Refused{slot, "the dialog answers \"Redo from start\""};
  }
  float single(int slot) const { return number(slot, FieldKind::kSingle).single; }
  double double_number(int slot) const { return number(slot, FieldKind::kDouble).number; }

  // A cell the dialog would not ask for this loan must be empty.
  void not_asked(int slot, const char* why) const {
    // A filled cell is refused rather than ignored, so that a value with no effect on the loan
    // does not go unnoticed.
    if (!cell(slot).empty()) throw Refused{slot, why};
  }

  // The dialog's checks read no figures (only the change menu's do).
  static void check(const Question& row, LoanAnswers& loan, int slot, const char* why) {
    // The check looks at the loan, not the cell, so the answer has to be stored before this is
    // called.
    if (check_answer(row, loan, no_figures(), false) != Verdict::kAccepted) throw Refused{slot, why};
  }
  static const LoanFigures& no_figures() {
    static const LoanFigures kNone{};
    return kNone;
  }

  void read(LoanAnswers& loan, BookChanges& changes) const {
    // Decided by what the loan already holds: figure() stores the loan type before it calls
    // read(). The steps below follow the dialog's order, so of several bad cells the earliest
    // asked is the one reported.
    const bool home = is_home_loan(loan);
    if (home) {
      not_asked(kInterestMethod, "the dialog does not ask it of a home loan");
    } else {
      const Question& method = row_storing(&LoanAnswers::interest_method);
      text(kInterestMethod, method, loan);
      check(method, loan, kInterestMethod, "the dialog asks again for anything but S, R, s and r");
    }
    text(kBorrowerStreet, row_storing(&LoanAnswers::borrower_street), loan);
    text(kBorrowerCityState, row_storing(&LoanAnswers::borrower_city_state), loan);

    const Question& term = row_storing(&LoanAnswers::term_years);
    loan.term_years = single(kTermYears);
    loan.term_extra_months = single(kTermMonths);
    // Years and months are judged together by one row, so both are stored first. A refusal is then
    // laid to the years if they are below 0, otherwise to the months.
    if (check_answer(term, loan, no_figures(), false) != Verdict::kAccepted) {
      if (loan.term_years < 0) throw Refused{kTermYears, "the dialog asks again for years below 0"};
      throw Refused{kTermMonths, "the dialog asks again for months below 0 or above 11"};
    }

    if (home) {
      // Empty: the payment question answered N; a number: Y and that payment.
      if (!cell(kSpecifiedPayment).empty()) loan.specified_payment = double_number(kSpecifiedPayment);
      text(kFullSchedule, row_storing(&LoanAnswers::full_schedule), loan);
    } else {
      not_asked(kSpecifiedPayment, "the dialog asks for a payment of one's own only of a home loan");
      not_asked(kFullSchedule, "the dialog asks for the first year alone only of a home loan");
    }

    // Shortened before the check, which refuses 100 or more: 1985 passes as 85, while 2060 stays
    // whole and is refused.
    loan.first_due_year = two_digit_year(single(kFirstDueYear));
    check(row_storing(&LoanAnswers::first_due_year), loan, kFirstDueYear,
          "the dialog asks again for a year below 0 or of 100 or more; 1960 to 2059 stand for "
          "their last two digits");
    loan.first_due_month = single(kFirstDueMonth);
    check(row_storing(&LoanAnswers::first_due_month), loan, kFirstDueMonth,
          "the dialog asks again for 0 and for a month above 12");
    loan.first_period_days = single(kFirstPeriodDays);
    loan.principal = double_number(kPrincipal);
    check(row_storing(&LoanAnswers::principal), loan, kPrincipal,
          "the dialog asks again for a principal of 0 or less");
    loan.rate_percent = single(kRate);
    check(row_storing(&LoanAnswers::rate_percent), loan, kRate, "the dialog asks again for a rate below 0");

    read_changes(loan, changes);
  }

  void read_changes(const LoanAnswers& loan, BookChanges& changes) const {
    // Read from the stored rate, so this has to come after the rate cell is taken.
    const bool variable = loan.rate_percent == kVariableRateMark;
    if (!variable) {
      not_asked(kInitialRate, "the dialog asks for an initial rate only at a rate of 100");
      for (int slot = kFirstChangeSlot; slot < kSlotCount; ++slot)
        not_asked(slot, "the dialog asks for rate changes only at a rate of 100");
      return;
    }
    changes.initial_rate = single(kInitialRate);
    changes.count = 0;
    for (int k = 1; k <= kBookRateChanges; ++k) {
      // The first filled cell of the change, or -1. It tells whether the change is used at all and
      // is the cell named if there is a gap before it.
      int filled = -1;
      for (int cell_index = 0; cell_index < kCellsPerChange && filled < 0; ++cell_index)
        if (!cell(change_slot(k, cell_index)).empty()) filled = change_slot(k, cell_index);
      if (filled < 0) continue;
      // count is the number of changes taken so far. With change 1 empty and change_2_year filled,
      // count is 0 where k - 1 is 1, so that cell is refused and change 1 is named as empty.
      if (changes.count != static_cast<std::size_t>(k - 1))
        throw Refused{filled, "rate change " + std::to_string(changes.count + 1) +
                                  " is empty: the changes are numbered from 1 without a gap"};
      TypedRateChange& change = changes.entries[static_cast<std::size_t>(k - 1)];
      // One filled cell is enough to use the change; its other cells, if empty, read as 0.
      change.month = single(change_slot(k, 0));
      change.year = two_digit_year(single(change_slot(k, 1)));
      change.days_at_old_rate = single(change_slot(k, 2));
      if (!accepts_days_at_old_rate(change.days_at_old_rate))
        throw Refused{change_slot(k, 2), "the dialog asks again for more than 29 days"};
      change.new_rate_percent = single(change_slot(k, 3));
      changes.count = static_cast<std::size_t>(k);
    }
    // No cell was filled, so the refusal is laid to change_1_month, the first one the dialog would
    // have asked.
    if (changes.count == 0)
      throw Refused{change_slot(1, 0), "a rate of 100 needs rate change 1: the dialog always asks one"};
  }

 private:
  std::span<const std::string> cells_;
  const std::vector<int>& cell_of_slot_;
};

// How a refused value reads in its reason.
std::string shown_value(std::string_view cell) {
  if (cell.empty()) return "an empty cell";
  return std::string(cell);
}

// A loan_id as UTF-8: what is not well formed becomes "?".
std::string well_formed_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // A malformed step gives one question mark whatever its length. The loop relies on a step
    // covering at least one byte.
    const Utf8Step step = decode_utf8(text);
    if (step.valid)
      out.append(text.substr(0, step.length));
    else
      out += '?';
    text.remove_prefix(step.length);
  }
  return out;
}

}  // namespace

std::span<const std::string> LoanBook::known_columns() { return column_names(); }

LoanBook::LoanBook(std::span<const std::string> names, long line, std::span<const long> columns)
    : cell_of_slot_(kSlotCount, -1) {
  const std::vector<std::string>& known = column_names();
  long counted = 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Without a given column the place is counted as if the names were unquoted: after loan_type,
    // 9 bytes and a comma, the next name begins at 1 + 9 + 1 = 11.
    const long column = i < columns.size() ? columns[i] : counted;
    counted += static_cast<long>(names[i].size()) + 1;
    int slot = -1;
    // Names must match byte for byte; another case or a blank beside the name makes the column
    // unknown.
    for (std::size_t s = 0; s < known.size(); ++s)
      if (known[s] == names[i]) slot = static_cast<int>(s);
    if (slot < 0) throw BookError(line, column, "unknown column \"" + well_formed_utf8(names[i]) + "\"");
    if (cell_of_slot_[static_cast<std::size_t>(slot)] >= 0)
      throw BookError(line, column, "column \"" + names[i] + "\" named twice");
    cell_of_slot_[static_cast<std::size_t>(slot)] = static_cast<int>(i);
    columns_.push_back(slot);
  }
  // The first missing column in slot order is reported. It has no place in the line, so its column
  // is 0, which book_fault_message() leaves out.
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (is_required(slot) && cell_of_slot_[static_cast<std::size_t>(slot)] < 0)
      throw BookError(line, 0, "the required column \"" + known[static_cast<std::size_t>(slot)] + "\" is missing");
}

void LoanBook::figure(std::span<const std::string> cells, long number, BookLoan& out,
                      bool long_loan_id_apart) const {
  // The caller uses the same BookLoan for many loans, so whatever the last one left is cleared;
  // clear() keeps the row buffer's memory.
  out.rows.clear();
  out.loan_id_field.clear();
  out.figured = false;
  out.reason.clear();
  out.column.clear();
  out.value.clear();

  const LoanReading reading(cells, cell_of_slot_);
  // The loan's number stands in only when the header has no loan_id column; an empty cell in such
  // a column stays empty.
  const std::string loan_id = cell_of_slot_[kLoanId] < 0 ? std::to_string(number)
                                                         : well_formed_utf8(reading.cell(kLoanId));
  LoanAnswers loan;
  BookChanges changes;
  // Stored ahead of read(), since the error row prints both even when a later cell is refused.
  reading.text(kLoanType, row_storing(&LoanAnswers::loan_type), loan);
  reading.text(kBorrowerName, row_storing(&LoanAnswers::borrower_name), loan);
  // A long loan_id's field: what the run's fields with it have beyond the
  // same fields with an empty one, which is all of the loan_id's field.
  if (long_loan_id_apart && loan_id.size() > kLongestLoanIdInRows) {
    const CsvRun run{0, loan.borrower_name, loan.loan_type};
    const CsvBookFields with_id{loan_id, {}};
    const CsvBookFields without_id{{}, {}};
    std::string without;
    append_csv_run_fields(out.loan_id_field, run, &with_id);
    append_csv_run_fields(without, run, &without_id);
    // If the fields take 5020 bytes with the loan_id and 20 without, the first 5000 are kept. This
    // works because the loan_id is the first field of a row.
    out.loan_id_field.resize(out.loan_id_field.size() - without.size());
  }
  // Left empty when the field is kept apart, since write_loan() puts it before each row, the error
  // row included.
  const std::string_view row_loan_id = out.loan_id_field.empty() ? std::string_view(loan_id) : "";
  ScheduleCsvWriter writer;
  writer.begin_book_loan(row_loan_id, loan.borrower_name, loan.loan_type);
  // The rows go straight into the loan's buffer, kept from loan to loan.
  writer.swap_rows(out.rows);
  try {
    reading.read(loan, changes);
    LoanFigures figures;
    // For a fixed rate count is still 0, so the span of changes is empty.
    const FiguringOutcome outcome =
        figure_from_answers(loan, changes.initial_rate,
                            std::span(changes.entries.data(), changes.count), figures, writer);
    if (!outcome.figured()) out.reason = outcome.reason;
  } catch (const Refused& refused) {
    out.column = column_names()[static_cast<std::size_t>(refused.slot)];
    out.value = well_formed_utf8(reading.cell(refused.slot));
    // A term_months of 12 reads: term_months: 12 is refused (the dialog asks again for months
    // below 0 or above 11).
    out.reason = out.column + ": " + shown_value(out.value) + " is refused (" + refused.why + ")";
  }
  // Reached after a refusal as well as after a figured loan. The rows and their buffer come back
  // to the caller here, before they are kept or cleared below.
  writer.swap_rows(out.rows);
  // An empty reason is what marks success, so each failure above has to leave one.
  if (out.reason.empty()) {
    out.figured = true;
    return;
  }
  // A loan that ends through the trap gives no rows but its error row.
  out.rows.clear();
  const CsvRun run{0, loan.borrower_name, loan.loan_type};
  const CsvBookFields book{row_loan_id, out.reason};
  CsvRow row;
  row.kind = CsvRowKind::kError;
  append_csv_row(out.rows, run, row, &book);
}

std::string book_header() {
  std::string header;
  append_csv_header(header, CsvTable::kBook);
  return header;
}

std::vector<std::vector<std::string>> book_row_fields(std::string_view rows) {
  // The source only views the rows, while the fields are copied out, so the result does not depend
  // on them. Rows that are not well-formed records raise BookError.
  StringSource source(rows);
  BookReader reader(source);
  std::vector<std::vector<std::string>> all;
  std::vector<std::string> fields;
  while (reader.next(fields)) all.push_back(fields);
  return all;
}

}  // namespace amortize
