// The schedule as one CSV table: fields separated by commas, a field that
// holds a comma, a double quote, a CR or an LF enclosed in double quotes with
// each quote inside doubled, every row ended by CR LF, the texts in UTF-8.
// Columns, in order:
//
//   run             1 for the first report after start-up, 2 for the next, ...
//   borrower        the borrower's name as typed (see append_csv_typed_text)
//   loan_type       the loan type as typed (likewise)
//   kind            "payment", "year", "loan" or "rate change"
//   number          a payment's place in the schedule, a change's place
//   month, year     month 1..12, four-digit calendar year
//   rate            nominal annual rate in percent, shortest single text
//   payment, interest, principal, principal_paid, balance
//                   dollars to the cent, "-" before a negative amount
//   prepared        when the session that wrote the row began, as its caller
//                   gives it, the same on every row of a session (the
//                   export's table only)
//
// The loan book of amortize-batch writes the same rows with `loan_id` (a
// text) in place of `run`, without `prepared` (its output is the same bytes
// on every run) and with a last column `reason`, empty on these rows and the
// reason on a loan's `error` row.
//
// Pure: the values come from the caller, nothing is read from the loan.
#ifndef AMORTIZE_TEXT_CSV_TABLE_H_
#define AMORTIZE_TEXT_CSV_TABLE_H_

#include <optional>
#include <string>
#include <string_view>

namespace amortize {

/// What a row stands for: the `kind` column.
enum class CsvRowKind {
  kPayment,     ///< "payment": one line of the schedule
  kYear,        ///< "year": the interest of a calendar year
  kLoan,        ///< "loan": the interest and the payments of the life of the loan
  kRateChange,  ///< "rate change": the interest carried into the balance, the new balance
  kError,       ///< "error": a loan of the book that could not be figured (the book only)
};

/// Which table the rows belong to.
enum class CsvTable {
  kExport,  ///< AMORTIZE_CSV: run first, prepared last
  kBook,    ///< amortize-batch: loan_id first, no prepared, reason last
};

/// The fields every row of one run opens with. The texts are code page 437,
/// as the program holds them; they must outlive the rows' writing.
struct CsvRun {
  int number = 0;              ///< run: 1, 2, ...
  std::string_view borrower;   ///< borrower_name
  std::string_view loan_type;  ///< loan_type
  /// prepared (ASCII, written as it is) in the export's table; unused in
  /// the book's.
  std::string_view prepared = {};
};

/// The fields of a row of the book's table beside those of the run.
struct CsvBookFields {
  /// loan_id, in UTF-8 (not code page 437: it is copied, never shown),
  /// written as a typed text.
  std::string_view loan_id;
  /// reason, in UTF-8: empty on a figured loan's rows.
  std::string_view reason;
};

/// The values of one row; an empty optional is an empty field. Month and
/// year are singles as the tables hold them (whole numbers in practice), the
/// rate a single, the amounts doubles.
struct CsvRow {
  CsvRowKind kind = CsvRowKind::kPayment;
  std::optional<int> number;
  std::optional<float> month;
  std::optional<float> year;
  std::optional<float> rate;
  std::optional<double> payment;
  std::optional<double> interest;
  std::optional<double> principal;
  std::optional<double> principal_paid;
  std::optional<double> balance;
};

/// Appends the header row of `table`: the column names, CR LF.
void append_csv_header(std::string& out, CsvTable table = CsvTable::kExport);

/// Appends one row, CR LF: of the export's table, or of the book's with
/// `book`'s fields (run.number is not written then). Raises "Overflow" for
/// an amount that is not finite, as the report's fields do; nothing of the
/// row is kept then.
void append_csv_row(std::string& out, const CsvRun& run, const CsvRow& row,
                    const CsvBookFields* book = nullptr);

/// The fields of the columns that hold the run's own fields (run or loan_id,
/// borrower, loan_type), each followed by its comma: what every row of the
/// run begins with. Nothing of them can overflow.
void append_csv_run_fields(std::string& out, const CsvRun& run, const CsvBookFields* book = nullptr);

/// Appends one row as append_csv_row does, its first fields being
/// `run_fields` as append_csv_run_fields made them for the same run and
/// table (`book` given or not); the same bytes, without writing those fields
/// anew for every row.
void append_csv_row_after(std::string& out, std::string_view run_fields, const CsvRun& run, const CsvRow& row,
                          const CsvBookFields* book = nullptr);

/// Appends a code page 437 text as one field in UTF-8, in double quotes
/// (each quote doubled) when it holds a comma, a quote, a CR or an LF.
void append_csv_text(std::string& out, std::string_view text);

/// Appends a text the operator typed as one field, like append_csv_text, but
/// with an apostrophe before a text that begins with "=", "+", "-", "@", a
/// tab or a CR, which a spreadsheet would otherwise run as a formula (a name
/// typed as =HYPERLINK(...) in an answer file): "'=SUM(A1)". Any other
/// text is written exactly as append_csv_text writes it.
void append_csv_typed_text(std::string& out, std::string_view text);

/// Appends an amount as the report's templates round it to the cent (the
/// 16-digit decimal form, then half away from zero) in plain decimals: "-"
/// when the value is negative (also "-0.00" for one that rounds to zero, as
/// the templates show it), the integer digits or "0", ".", two decimals; no
/// thousands separators and no field width, so every digit is there.
/// Raises "Overflow" for an infinity or a NaN.
void append_csv_cents(std::string& out, double amount);

/// Appends the shortest decimal text that reads back as the same single
/// (std::to_chars): 6.1, 7.25, 12, 1995.
void append_csv_single(std::string& out, float value);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_CSV_TABLE_H_
