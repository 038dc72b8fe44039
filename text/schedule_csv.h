// The second writer on the schedule walk: the rows of the CSV export, beside
// the report's table (ScheduleTableWriter) and fed by the same walk through a
// TeeSink, the table first, so it holds exactly what the report wrote.
#ifndef AMORTIZE_TEXT_SCHEDULE_CSV_H_
#define AMORTIZE_TEXT_SCHEDULE_CSV_H_

#include <string>
#include <string_view>

#include "engine/schedule.h"
#include "text/csv_table.h"

namespace amortize {

/// Collects one run's CSV rows (text/csv_table.h) in walk order: a payment
/// row per detail row, a year row per year total, and from the closing call
/// the last year's row, the loan row and one rate-change row per change.
/// Under the first-year cut-off there is no closing call, so no loan row.
/// It reads nothing of the loan: the run's own fields come with begin_run,
/// the figures with the calls. The rows of a run are kept in one block that
/// the next run reuses.
class ScheduleCsvWriter : public ScheduleSink {
 public:
  /// Starts run `run` (1 for the first report, one more for each run after
  /// it) of the borrower and loan type given (code page 437, copied), in
  /// the session begun at `prepared` (copied): the rows of the run before
  /// are dropped.
  void begin_run(int run, std::string_view borrower, std::string_view loan_type,
                 std::string_view prepared = {});
  /// Starts a loan of amortize-batch's book instead, its rows in the book's
  /// table (CsvTable::kBook) under `loan_id` (UTF-8, copied).
  void begin_book_loan(std::string_view loan_id, std::string_view borrower, std::string_view loan_type);
  /// The run's rows so far, each ended by CR LF; no header row.
  std::string_view rows() const { return rows_; }
  /// Exchanges the run's rows with `rows`: a caller that writes many runs
  /// hands its buffer in after begin_run (the rows go on from what `rows`
  /// holds) and takes the rows back at the end, without a copy.
  void swap_rows(std::string& rows) { rows_.swap(rows); }

  void detail_row(const ScheduleRow& row) override;
  void year_total(float year, double amount) override;
  void loan_closed(const LoanClosing& closing) override;

 private:
  /// The book's fields of the rows, or nullptr for the export's table.
  const CsvBookFields* table() const { return in_book_ ? &book_ : nullptr; }

  std::string borrower_;
  std::string loan_type_;
  std::string loan_id_;
  std::string prepared_;
  CsvRun run_;
  CsvBookFields book_;
  bool in_book_ = false;
  /// What every row of the run begins with (append_csv_run_fields).
  std::string run_fields_;
  std::string rows_;
};

}  // namespace amortize

#endif  // AMORTIZE_TEXT_SCHEDULE_CSV_H_
