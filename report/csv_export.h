// The CSV export behind the setting AMORTIZE_CSV: the file every completed
// report is appended to as rows of text/csv_table.h, one run in one write.
#ifndef AMORTIZE_REPORT_CSV_EXPORT_H_
#define AMORTIZE_REPORT_CSV_EXPORT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace amortize {

/// Where the rows of each completed run go; tests substitute a memory target.
class CsvTarget {
 public:
  virtual ~CsvTarget();
  /// Takes one run's rows, whole rows ended by CR LF, in a single write.
  /// Raises no run-time error: a failure is kept by the target.
  virtual void append_run(std::string_view rows) = 0;
};

class CsvExportFile : public CsvTarget {
 public:
  /// Opens `path` for appending (O_WRONLY | O_APPEND | O_CLOEXEC |
  /// O_NOCTTY), never truncating it. A missing file is created with mode
  /// 0644 less the umask, unless the path resolves under /dev/ (links
  /// followed): nothing is ever created there. Null, with `error` set to the
  /// system's error number, when it cannot be opened. `check_requests` (may
  /// be empty) runs whenever a write is interrupted or cut short, and may
  /// throw to abandon the write (the console's check for a stop or
  /// terminate request).
  static std::unique_ptr<CsvExportFile> open(const std::string& path, int& error,
                                             std::function<void()> check_requests = {});
  ~CsvExportFile() override;
  CsvExportFile(const CsvExportFile&) = delete;
  CsvExportFile& operator=(const CsvExportFile&) = delete;

  /// Appends one run's rows in a single write, the header row first when
  /// the file is empty (a regular file of size 0 at that moment; a device or
  /// a pipe before the program's first write to it). Raises nothing: a
  /// failed write is kept in failure(), the bytes of it that did reach a
  /// regular file are taken back off its end where nothing was appended
  /// since, so a reader never finds half a run, and nothing more is written
  /// afterwards. Empty rows write nothing.
  void append_run(std::string_view rows) override;

  /// Empty while every write succeeded; else the path and the system's
  /// reason of the first failure, "PATH: REASON".
  const std::string& failure() const { return failure_; }

 private:
  CsvExportFile(int fd, std::string path, std::function<void()> check_requests);

  int fd_;
  std::string path_;
  std::function<void()> check_requests_;
  bool written_ = false;  ///< a run was written by this program
  std::string failure_;
  std::string block_;     ///< the header and the rows of a run, reused
};

/// The line for an export that cannot be opened: "cannot open the CSV
/// export: PATH: REASON".
std::string csv_open_failed_text(const std::string& path, int error_number);

/// The line for a failed write, from CsvExportFile::failure(): "CSV export
/// failed: PATH: REASON".
std::string csv_export_failed_text(const std::string& failure);

}  // namespace amortize

#endif  // AMORTIZE_REPORT_CSV_EXPORT_H_
