// Where the book's rows go. A file named with -o is built beside its target
// (a hidden temporary file in the same folder) and renamed into its place
// once the run is complete, so that a failed or interrupted run leaves no
// half file and the file before it stands; a device or a FIFO is written
// directly; standard output is written as the rows come. SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove the temporary file and end the program by the
// same signal.
#ifndef AMORTIZE_BATCH_BOOK_OUTPUT_H_
#define AMORTIZE_BATCH_BOOK_OUTPUT_H_

#include <sys/types.h>

#include <string>
#include <string_view>

#include "batch/book_run.h"

namespace amortize {

class BookOutput final : public BookSink {
 public:
  BookOutput() = default;
  /// Removes the temporary file unless commit() put it in place.
  ~BookOutput();
  BookOutput(const BookOutput&) = delete;
  BookOutput& operator=(const BookOutput&) = delete;

  /// Gets ready to write `path` (empty: standard output), and installs the
  /// signal handlers. Returns "" or the reason ("cannot write PATH: why").
  std::string open(const std::string& path);
  /// Keeps the bytes, handing them on once a block is full. Returns "" or
  /// the reason of a failed write.
  std::string write(std::string_view bytes) override;
  /// Hands on what is kept (standard output as it goes). "" or the reason.
  std::string flush();
  /// Everything written: the file in its place. "" or the reason; the
  /// temporary file is gone either way.
  std::string commit();
  /// The run failed: the temporary file is removed, the target untouched.
  void discard();

 private:
  std::string cannot(int error) const;

  std::string given_;      // the path as given; empty: standard output
  std::string target_;     // where a named file goes once complete
  std::string temporary_;  // the file written meanwhile, or empty
  mode_t mode_ = 0;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::string held_;
};

}  // namespace amortize

#endif  // AMORTIZE_BATCH_BOOK_OUTPUT_H_
