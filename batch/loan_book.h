// A loan book: one loan a record, one answer a column, by the column names
// of the header in any order. Each cell is read and checked as the entry
// dialog and the rate-change dialog read and check the typed answer, then
// the loan is figured by the run's own steps and its rows are written as the
// CSV export writes them, in the book's table (text/csv_table.h: loan_id
// in place of run, a last column reason). A loan that cannot be figured is
// one "error" row with its reason.
//
// Thread-safe: a LoanBook is read only once made; figure() keeps everything
// of one loan in its own record and output.
#ifndef AMORTIZE_BATCH_LOAN_BOOK_H_
#define AMORTIZE_BATCH_LOAN_BOOK_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace amortize {

/// The most rate changes a loan of the book can have: change_1_* to
/// change_10_*, as the table of rate changes holds.
inline constexpr int kBookRateChanges = 10;

/// One loan's outcome.
struct BookLoan {
  /// The loan's rows in the book's table, each ended by CR LF, no header:
  /// the export's rows of the same answers, or the one "error" row.
  std::string rows;
  bool figured = false;
  /// Why the loan was not figured (the error row's reason); empty when
  /// figured. For a refused cell "COLUMN: VALUE is refused (WHY)"; for a
  /// loan that ends through the error trap, amortize's standard-error line
  /// for the same answers without the program's name.
  std::string reason;
  /// The refused cell's column and value as given; both empty when the loan
  /// was figured or ended through the error trap.
  std::string column;
  std::string value;
  /// The loan_id's field (as written, its comma after it) when the loan was
  /// figured with a long loan_id apart: `rows` then begin each with an
  /// empty loan_id, and each row is written after this field, so that a long loan_id is not held once for every
  /// row of the loan. Empty otherwise.
  std::string loan_id_field;
};

/// A loan_id whose field is longer than this is kept apart from the rows
/// when figure() is asked to: a loan_id of 1 MB would otherwise be held
/// once for each of up to 436 rows.
inline constexpr std::size_t kLongestLoanIdInRows = 256;

class LoanBook {
 public:
  /// The book of the columns `names` (the header's fields, in order).
  /// Raises BookError on line `line` (column: the byte column of the name,
  /// counted as in the header as written) for an unknown column, a column
  /// named twice, and a missing required column (column 0). `columns`, when
  /// given, are the columns the names began at (BookReader::field_columns);
  /// otherwise they are counted as if none were quoted.
  explicit LoanBook(std::span<const std::string> names, long line = 1, std::span<const long> columns = {});

  /// The cells each loan has.
  std::size_t width() const { return columns_.size(); }

  /// Figures loan `number` (1 for the first loan of the book: its loan_id
  /// when the book has no loan_id column) from its cells, width() of them,
  /// into `loan` (its buffers reused). With `long_loan_id_apart`, a loan_id
  /// longer than kLongestLoanIdInRows goes into the loan's loan_id_field
  /// instead of its rows. Raises nothing but std::bad_alloc.
  void figure(std::span<const std::string> cells, long number, BookLoan& loan,
              bool long_loan_id_apart = false) const;

  /// The column names, in the book's order of slots (for the manual page
  /// check and the tests).
  static std::span<const std::string> known_columns();

 private:
  /// Slot of each column of the book, in the header's order.
  std::vector<int> columns_;
  /// Column of the book of each slot; -1 when the book lacks it.
  std::vector<int> cell_of_slot_;
};

/// The book's header row: loan_id, borrower, ..., balance, reason, CR LF.
std::string book_header();

/// The fields of CSV rows as their texts, unquoted (for the Python module:
/// the same texts the CSV holds). Each row of `rows` is one vector.
std::vector<std::vector<std::string>> book_row_fields(std::string_view rows);

}  // namespace amortize

#endif  // AMORTIZE_BATCH_LOAN_BOOK_H_
