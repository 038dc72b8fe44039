#include "report/csv_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/descriptor_output.h"
#include "report/device_path.h"
#include "text/csv_table.h"

namespace amortize {

namespace {

constexpr mode_t kNewFileMode = 0644;

// The export's descriptor blocks, as a file's does: a write cut short or
// interrupted by a signal runs the request check, which may throw; a write
// that takes nothing ends it.
class CsvPacing : public WritePacing {
 public:
  explicit CsvPacing(const std::function<void()>& check_requests) : check_requests_(check_requests) {}

  std::size_t next_chunk(std::size_t left) override {
    if (started_) check();  // the last write was cut short
    started_ = true;
    return left;
  }
  bool on_stall(WriteStall stall) override {
    if (stall == WriteStall::kInterrupted) {
      check();
      return true;
    }
    stall_error_ = stall == WriteStall::kFull ? EAGAIN : EIO;
    return false;
  }
  /// The error of the stall that ended the write.
  int stall_error() const { return stall_error_; }

 private:
  void check() {
    if (check_requests_) check_requests_();
  }

  const std::function<void()>& check_requests_;
  bool started_ = false;
  int stall_error_ = EIO;
};

}  // namespace

CsvTarget::~CsvTarget() = default;

std::unique_ptr<CsvExportFile> CsvExportFile::open(const std::string& path, int& error,
                                                   std::function<void()> check_requests) {
  const int fd = open_for_appending(path, 0, kNewFileMode);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::unique_ptr<CsvExportFile>(new CsvExportFile(fd, path, std::move(check_requests)));
}

CsvExportFile::CsvExportFile(int fd, std::string path, std::function<void()> check_requests)
    : fd_(fd), path_(std::move(path)), check_requests_(std::move(check_requests)) {}

CsvExportFile::~CsvExportFile() { ::close(fd_); }

void CsvExportFile::append_run(std::string_view rows) {
  if (rows.empty() || !failure_.empty()) return;
  struct stat before {};
  const bool regular = fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
  block_.clear();
  if (regular ? before.st_size == 0 : !written_) append_csv_header(block_);
  block_.append(rows);

  std::size_t done = 0;
  CsvPacing pacing(check_requests_);
  int error_number = write_to_descriptor(fd_, block_, done, pacing);
  if (error_number == 0 && done < block_.size()) error_number = pacing.stall_error();
  if (error_number != 0) {
    // The part of the run that reached the file (a disk that filled up
    // during the write) is taken off again, where nobody appended since.
    // Should that fail too, the failure below still reports the export.
    struct stat after {};
    if (regular && done > 0 && fstat(fd_, &after) == 0 &&
        after.st_size == before.st_size + static_cast<off_t>(done)) {
      [[maybe_unused]] const int taken_back = ftruncate(fd_, before.st_size);
    }
    failure_ = path_ + ": " + std::strerror(error_number);
    return;
  }
  written_ = true;
}

std::string csv_open_failed_text(const std::string& path, int error_number) {
  return "cannot open the CSV export: " + path + ": " + std::strerror(error_number);
}

std::string csv_export_failed_text(const std::string& failure) {
  return "CSV export failed: " + failure;
}

}  // namespace amortize
