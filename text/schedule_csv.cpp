/*
 * Turns the events of one loan's schedule into CSV rows gathered in rows_. A begin call comes
 * first: it empties rows_ and forms the run fields once, and the row methods then hand those ready
 * fields to append_csv_row_after. The rows of one loan must be taken before the next begin call.
 */
#include "text/schedule_csv.h"

namespace amortize {

void ScheduleCsvWriter::begin_run(int run, std::string_view borrower, std::string_view loan_type,
                                  std::string_view prepared) {
  borrower_ = borrower;
  loan_type_ = loan_type;
  prepared_ = prepared;
  // Built from the members just assigned, not from the arguments, so the assignments above must
  // come first.
  run_ = CsvRun{run, borrower_, loan_type_, prepared_};
  in_book_ = false;
  run_fields_.clear();
  append_csv_run_fields(run_fields_, run_);
  rows_.clear();
}

void ScheduleCsvWriter::begin_book_loan(std::string_view loan_id, std::string_view borrower,
                                        std::string_view loan_type) {
  // Has to come first: it sets in_book_ to false and forms the run fields without the book, and
  // both are then redone below.
  begin_run(0, borrower, loan_type);
  loan_id_ = loan_id;
  book_.loan_id = loan_id_;
  in_book_ = true;
  run_fields_.clear();
  append_csv_run_fields(run_fields_, run_, &book_);
}

void ScheduleCsvWriter::detail_row(const ScheduleRow& row) {
  CsvRow csv;
  csv.kind = CsvRowKind::kPayment;
  csv.number = row.number;
  csv.month = row.month;
  csv.year = row.year;
  csv.rate = row.rate_percent;
  csv.payment = row.payment;
  csv.interest = row.interest;
  csv.principal = row.principal;
  csv.principal_paid = row.principal_repaid;
  csv.balance = row.balance;
  append_csv_row_after(rows_, run_fields_, run_, csv, table());
}

void ScheduleCsvWriter::year_total(float year, double amount) {
  CsvRow csv;
  csv.kind = CsvRowKind::kYear;
  csv.year = year;
  csv.interest = amount;
  append_csv_row_after(rows_, run_fields_, run_, csv, table());
}

void ScheduleCsvWriter::loan_closed(const LoanClosing& closing) {
  year_total(closing.last_year(), closing.last_year_interest());

  CsvRow loan;
  loan.kind = CsvRowKind::kLoan;
  loan.payment = closing.total_of_payments();
  loan.interest = closing.life_interest();
  append_csv_row_after(rows_, run_fields_, run_, loan, table());

  const int change_count = closing.rate_change_count();
  // Changes are numbered from 1, so two changes give rows 1 and 2, and none gives no row.
  for (int j = 1; j <= change_count; ++j) {
    const ClosedRateChange change = closing.rate_change(j);
    CsvRow csv;
    csv.kind = CsvRowKind::kRateChange;
    csv.number = j;
    csv.month = change.month;
    csv.year = change.calendar_year;
    csv.rate = change.new_rate_percent;
    csv.interest = change.interest_added;
    csv.balance = closing.balance_after_change(j);
    append_csv_row_after(rows_, run_fields_, run_, csv, table());
  }
}

}  // namespace amortize
