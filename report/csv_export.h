// The CSV export behind the setting AMORTIZE_CSV: the file every completed
// report is appended to as rows of text/csv_table.h, one run in one write.
// Several programs may append to one file at once: on a regular file each
// append holds an exclusive lock, so the header goes in once and a reader
// never finds part of a run.
#ifndef AMORTIZE_REPORT_CSV_EXPORT_H_
#define AMORTIZE_REPORT_CSV_EXPORT_H_

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "report/printer_port.h"

namespace amortize {

/// Where the rows of each completed run go; tests substitute a memory target.
class CsvTarget {
 public:
  virtual ~CsvTarget();
  /// Takes one run's rows, whole rows ended by CR LF, in a single write.
  /// Raises no run-time error: a failure is kept by the target.
  virtual void append_run(std::string_view rows) = 0;
  /// The `prepared` field of every row the target takes: the session's
  /// start; by default empty.
  virtual std::string_view prepared() const { return {}; }
};

struct CsvExportOptions {
  /// The session's start (session_start_text): the `prepared` field of
  /// every row, and the reason the file's header ends with that column.
  std::string prepared;
  /// The longest wait for a FIFO's reader at the open, for the lock of a
  /// regular file, and for a reader or device that takes no byte: the
  /// printer's deadline. Each byte taken starts the wait for room again.
  std::chrono::milliseconds deadline = kPrinterStallDeadline;
  /// Run at least every kRequestCheckInterval while the export waits, and
  /// whenever a signal interrupts a write; it may throw to abandon the wait
  /// (the check for a stop or terminate request). May be empty.
  std::function<void()> check_requests;
};

class CsvExportFile : public CsvTarget {
 public:
  /// Opens `path` for appending (O_WRONLY | O_APPEND | O_CLOEXEC |
  /// O_NOCTTY | O_NONBLOCK), never truncating it. A missing file is created
  /// with mode 0644 less the umask, unless the path resolves under /dev/
  /// (links followed): nothing is ever created there. A FIFO without a
  /// reader is waited for up to the deadline. A regular file that is not
  /// empty must begin with the program's header row, read under the lock of
  /// the appends. Null, with `failure` set to "PATH: REASON", when it cannot
  /// be opened: the system's reason, "no reader", "timed out" (the lock)
  /// or "begun with another header". Whatever the request check throws
  /// during a wait passes on.
  static std::unique_ptr<CsvExportFile> open(const std::string& path, CsvExportOptions options,
                                             std::string& failure);
  ~CsvExportFile() override;
  CsvExportFile(const CsvExportFile&) = delete;
  CsvExportFile& operator=(const CsvExportFile&) = delete;

  /// Appends one run's rows in a single write. A regular file is opened
  /// again by its path (a file rotated or removed since is followed) and
  /// locked (exclusive, waited for up to the deadline); under the lock the
  /// header goes first when the file is empty, and a file begun with
  /// another header is not written. A FIFO or device keeps the descriptor of
  /// the start and gets the header before the program's first run. Raises
  /// nothing of its own: a failed append is kept in failure(), the bytes of
  /// it that reached a regular file are taken back to the size before it,
  /// and nothing more is written afterwards. When the request check throws
  /// during a wait, the run is taken back and kept as failed ("Interrupted
  /// system call") and the exception passes on. Empty rows write nothing.
  void append_run(std::string_view rows) override;

  std::string_view prepared() const override { return options_.prepared; }

  /// Empty while every append succeeded; else the path and the reason of
  /// the first failure, "PATH: REASON": the system's reason, "timed out" or
  /// "begun with another header".
  const std::string& failure() const { return failure_; }

  /// True when `path` (links followed) is the file the export opened at
  /// the start, unless both are the null device, which loses nothing.
  bool is_same_file(const std::string& path) const;

 private:
  CsvExportFile(std::string path, CsvExportOptions options);
  /// The start's open; the reason it failed, or empty.
  std::string open_at_start();
  std::string append_to_file(std::string_view rows);
  std::string append_to_stream(std::string_view rows);
  /// The exclusive lock on `fd`, waited for up to the deadline; the reason
  /// it could not be had, or empty.
  std::string lock(int fd);
  /// Whether the regular file `fd` (of `size` bytes) begins with the
  /// header and ends with a row's CR LF (a row cut by a writer that was
  /// killed would take the next run's first row into it); the reason it
  /// does not, or empty.
  std::string check_header(int fd, off_t size);
  /// block_ to `fd`; the reason it failed, or empty. `written` counts the
  /// bytes that went, also when the request check throws.
  std::string write_block(int fd, std::size_t& written);
  /// A short pause of a wait, then the request check.
  void wait_a_moment();
  void check_requests();

  std::string path_;
  CsvExportOptions options_;
  std::string header_;    ///< the header row the file must begin with
  bool regular_ = false;  ///< a regular file at the start: opened again for each run
  int stream_fd_ = -1;    ///< a FIFO's or device's descriptor, kept from the start
  dev_t device_ = 0;      ///< the file opened at the start
  ino_t inode_ = 0;
  bool written_ = false;  ///< a run was written to the stream by this program
  std::string failure_;
  std::string block_;     ///< the header and the rows of a run, reused
};

/// The program's start as the `prepared` field gives it: local date and
/// time, ISO 8601 to the second with the offset from UTC,
/// "2026-12-31T22:45:10+00:00".
std::string session_start_text(std::time_t start);

/// The line for an export that cannot be opened, from open()'s failure:
/// "cannot open the CSV export: PATH: REASON".
std::string csv_open_failed_text(const std::string& failure);

/// The line for a failed write, from CsvExportFile::failure(): "CSV export
/// failed: PATH: REASON".
std::string csv_export_failed_text(const std::string& failure);

}  // namespace amortize

#endif  // AMORTIZE_REPORT_CSV_EXPORT_H_
