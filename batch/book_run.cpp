#include "batch/book_run.h"

#include <optional>
#include <string>
#include <vector>

#include "batch/loan_book.h"
#include "batch/ordered_runner.h"

namespace amortize {

namespace {

// The threads take the loans in batches, so that handing one on costs
// little beside its figuring; two batches a thread are read ahead, enough to
// keep every thread busy while the oldest batch is written, few enough to
// keep memory small (a batch of 35-year loans writes about 600 KB).
constexpr std::size_t kLoansPerBatch = 16;
constexpr std::size_t kBatchesPerJob = 2;

struct LoanItem {
  std::vector<std::string> cells;
  long number = 0;
};

// Loans taken together, and their outcomes; `count` of them are in use (the
// vectors keep their buffers from batch to batch).
struct LoanBatch {
  std::vector<LoanItem> loans{kLoansPerBatch};
  std::size_t count = 0;
};
struct OutcomeBatch {
  std::vector<BookLoan> loans{kLoansPerBatch};
  std::size_t count = 0;
};

// Hands a loan's rows on; a long loan_id kept apart goes before each row.
// A figured loan's rows hold no line end but their own (the texts in them
// have their control bytes as blanks); a loan that was not figured has one
// row, whose reason may quote a cell with line ends.
std::string write_loan(BookSink& sink, const BookLoan& loan) {
  if (loan.loan_id_field.empty()) return sink.write(loan.rows);
  constexpr std::string_view kRowEnd = "\r\n";
  std::string_view rows = loan.rows;
  while (!rows.empty()) {
    const std::size_t end = loan.figured ? rows.find(kRowEnd) : std::string_view::npos;
    const std::size_t size = end == std::string_view::npos ? rows.size() : end + kRowEnd.size();
    if (std::string failed = sink.write(loan.loan_id_field); !failed.empty()) return failed;
    if (std::string failed = sink.write(rows.substr(0, size)); !failed.empty()) return failed;
    rows.remove_prefix(size);
  }
  return "";
}

}  // namespace

std::string book_fault_message(std::string_view name, const BookError& error) {
  std::string at(name);
  if (error.line() > 0) at += ":" + std::to_string(error.line());
  if (error.column() > 0) at += ":" + std::to_string(error.column());
  return at + ": " + error.what();
}

BookRunEnd run_book(ByteSource& source, std::string_view name, unsigned jobs, BookSink& sink,
                    const std::function<void(long)>& progress) {
  BookRunEnd end;
  BookReader reader(source);
  const auto fault = [&](const BookError& error) {
    end.status = 2;
    end.book_at_fault = true;
    end.message = book_fault_message(name, error);
    return end;
  };

  // The header decides how every row is read: nothing is written before it
  // is known to be good.
  std::optional<LoanBook> book;
  try {
    std::vector<std::string> header;
    if (!reader.next(header)) throw BookError(0, 0, "no header row");
    book.emplace(header, reader.record_line(), reader.field_columns());
  } catch (const BookError& error) {
    return fault(error);
  }
  std::string write_failure = sink.write(book_header());
  std::optional<BookError> malformed;
  const std::size_t width = book->width();

  // One loan, or false at the end of the book or at a fault.
  const auto next_loan = [&](LoanItem& item) {
    if (malformed || !write_failure.empty()) return false;
    try {
      if (!reader.next(item.cells)) return false;
    } catch (const BookError& error) {
      malformed = error;
      return false;
    }
    if (item.cells.size() != width) {
      malformed = BookError(reader.record_line(), reader.record_end_column(),
                            "a row of " + std::to_string(item.cells.size()) + " fields where the header has " +
                                std::to_string(width));
      return false;
    }
    item.number = ++end.loans;
    return true;
  };
  const auto next = [&](LoanBatch& batch) {
    batch.count = 0;
    while (batch.count < kLoansPerBatch && next_loan(batch.loans[batch.count])) ++batch.count;
    return batch.count > 0;
  };
  const auto work = [&](LoanBatch& batch, OutcomeBatch& outcomes) {
    outcomes.count = batch.count;
    for (std::size_t i = 0; i < batch.count; ++i)
      book->figure(batch.loans[i].cells, batch.loans[i].number, outcomes.loans[i], true);
  };
  long done = 0;
  const auto deliver = [&](OutcomeBatch& outcomes) {
    for (std::size_t i = 0; i < outcomes.count; ++i) {
      const BookLoan& loan = outcomes.loans[i];
      ++done;
      if (!loan.figured) ++end.not_figured;
      if (write_failure.empty()) write_failure = write_loan(sink, loan);
    }
    if (progress) progress(done);
  };
  if (jobs == 0) jobs = 1;
  run_ordered<LoanBatch, OutcomeBatch>(jobs, kBatchesPerJob * jobs, next, work, deliver);

  if (!write_failure.empty()) {
    end.status = 2;
    end.message = write_failure;
    return end;
  }
  if (malformed) return fault(*malformed);
  end.status = end.not_figured > 0 ? 1 : 0;
  return end;
}

}  // namespace amortize
