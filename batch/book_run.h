// A whole loan book from its bytes to its output: the header read and
// checked before anything is written, then every loan figured on `jobs`
// threads and its rows handed on in the book's order, up to the end of the
// book or the first malformed row.
#ifndef AMORTIZE_BATCH_BOOK_RUN_H_
#define AMORTIZE_BATCH_BOOK_RUN_H_

#include <functional>
#include <string>
#include <string_view>

#include "batch/book_reader.h"

namespace amortize {

/// Where the output goes: the header row, then each loan's rows, in order.
class BookSink {
 public:
  /// Returns "" or why the bytes could not be written (the run stops).
  virtual std::string write(std::string_view bytes) = 0;

 protected:
  ~BookSink() = default;
};

struct BookRunEnd {
  /// 0 every loan figured, 1 some not (each has its error row), 2 the book
  /// could not be read on (a header or a malformed row) or a write failed.
  int status = 0;
  /// With status 2: the line for standard error without the program's
  /// name: "NAME:LINE:COLUMN: what" for the book, or the write's reason.
  std::string message;
  /// With status 2: true when the book was at fault, false for a write.
  bool book_at_fault = false;
  long loans = 0;        ///< loans read (the rows after the header)
  long not_figured = 0;  ///< of them, with an error row
};

/// Runs the book read from `source` (named `name` in messages, "standard
/// input" or its path) into `sink` on `jobs` threads (0 as 1). `progress`,
/// when given, is called on the calling thread with the loans handed on so
/// far, after each batch of them. Raises nothing but std::bad_alloc and what
/// `progress` raises.
BookRunEnd run_book(ByteSource& source, std::string_view name, unsigned jobs, BookSink& sink,
                    const std::function<void(long)>& progress = {});

/// The output's line for a book fault: "NAME:LINE:COLUMN: what", without a
/// line or a column that is 0.
std::string book_fault_message(std::string_view name, const BookError& error);

}  // namespace amortize

#endif  // AMORTIZE_BATCH_BOOK_RUN_H_
