#include "report/csv_export.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "posix/descriptor_output.h"
#include "console/signals.h"
#include "posix/device_path.h"
#include "text/csv_table.h"

namespace amortize {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr mode_t kNewFileMode = 0644;
// How long a wait that has nothing to poll (a FIFO's reader, a lock held by
// another program, a device that says ready and takes nothing) pauses
// before it tries again.
constexpr milliseconds kRetryPause{10};

constexpr const char* kTimedOut = "timed out";
constexpr const char* kNoReader = "no reader";
constexpr const char* kOtherHeader = "begun with another header";
constexpr const char* kCutRow = "ends inside a row";
constexpr std::string_view kRowEnd = "\r\n";

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A descriptor closed on every way out of a scope; closing it releases the
// lock taken on it.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A descriptor that reads the regular file `fd` writes to: the same file,
// also when its path was renamed meanwhile. -1 with errno set when it cannot
// be had.
int open_for_reading(int fd, const std::string& path, const struct stat& file) {
  const std::string own = "/proc/self/fd/" + std::to_string(fd);
  int reader = ::open(own.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (reader >= 0 || errno != ENOENT) return reader;
  // Without /proc: by the path, when it still leads to that file.
  reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat found {};
  if (reader >= 0 && (fstat(reader, &found) != 0 || found.st_dev != file.st_dev ||
                      found.st_ino != file.st_ino)) {
    ::close(reader);
    errno = ESTALE;
    return -1;
  }
  return reader;
}

// How the export writes: a descriptor that takes nothing (a FIFO whose
// reader stopped reading, a busy device) is waited for up to the deadline,
// which every byte taken starts again; a signal, and every wait, runs the
// request check, which may throw.
class CsvPacing final : public WritePacing {
 public:
  CsvPacing(int fd, milliseconds deadline, const std::function<void()>& check_requests)
      : fd_(fd), deadline_(deadline), check_requests_(check_requests) {}

  std::size_t next_chunk(std::size_t left) override {
    if (started_) check();  // the last write was cut short
    started_ = true;
    return left;
  }
  void on_progress() override {
    stall_start_ = Clock::now();
    reported_ready_ = false;
  }
  bool on_stall(WriteStall stall) override {
    switch (stall) {
      case WriteStall::kInterrupted:
        check();
        return true;
      case WriteStall::kFull: {
        const int left = milliseconds_until(stall_start_ + deadline_);
        if (left == 0) {
          timed_out_ = true;
          return false;
        }
        int wait = std::min(left, static_cast<int>(kRequestCheckInterval.count()));
        if (reported_ready_) {
          // Ready by poll, yet the write took nothing: no spinning.
          wait = std::min(wait, static_cast<int>(kRetryPause.count()));
          poll(nullptr, 0, wait);
          reported_ready_ = false;
        } else {
          pollfd room{fd_, POLLOUT, 0};
          reported_ready_ = poll(&room, 1, wait) > 0;
        }
        check();
        return true;
      }
      case WriteStall::kNothingTaken:
        break;
    }
    return false;
  }
  bool timed_out() const { return timed_out_; }

 private:
  void check() {
    if (check_requests_) check_requests_();
  }

  int fd_;
  milliseconds deadline_;
  const std::function<void()>& check_requests_;
  bool started_ = false;
  bool reported_ready_ = false;
  bool timed_out_ = false;
  Clock::time_point stall_start_ = Clock::now();
};

}  // namespace

CsvTarget::~CsvTarget() = default;

std::unique_ptr<CsvExportFile> CsvExportFile::open(const std::string& path, CsvExportOptions options,
                                                   std::string& failure) {
  std::unique_ptr<CsvExportFile> file(new CsvExportFile(path, std::move(options)));
  const std::string reason = file->open_at_start();
  if (!reason.empty()) {
    failure = path + ": " + reason;
    return nullptr;
  }
  failure.clear();
  return file;
}

CsvExportFile::CsvExportFile(std::string path, CsvExportOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
  append_csv_header(header_, CsvTable::kExport);
}

CsvExportFile::~CsvExportFile() {
  if (stream_fd_ >= 0) ::close(stream_fd_);
}

std::string CsvExportFile::open_at_start() {
  // Non-blocking, so that a FIFO without a reader fails at once (ENXIO)
  // instead of hanging the open; it is tried again until the deadline.
  const auto deadline = Clock::now() + options_.deadline;
  Descriptor file{-1};
  for (;;) {
    file.fd = open_for_appending(path_, O_NONBLOCK, kNewFileMode);
    if (file.fd >= 0) break;
    const int error = errno;
    struct stat found {};
    if (error != ENXIO || stat(path_.c_str(), &found) != 0 || !S_ISFIFO(found.st_mode))
      return std::strerror(error);
    if (milliseconds_until(deadline) == 0) return kNoReader;
    wait_a_moment();
  }
  struct stat opened {};
  if (fstat(file.fd, &opened) != 0) return std::strerror(errno);
  device_ = opened.st_dev;
  inode_ = opened.st_ino;
  regular_ = S_ISREG(opened.st_mode);
  if (!regular_) {
    // A FIFO or a device is never read: it keeps this descriptor.
    stream_fd_ = std::exchange(file.fd, -1);
    return {};
  }
  // Each run opens the path again; here only the header is looked at.
  if (std::string reason = lock(file.fd); !reason.empty()) return reason;
  if (fstat(file.fd, &opened) != 0) return std::strerror(errno);
  return check_header(file.fd, opened.st_size);
}

void CsvExportFile::append_run(std::string_view rows) {
  if (rows.empty() || !failure_.empty()) return;
  try {
    const std::string reason = regular_ ? append_to_file(rows) : append_to_stream(rows);
    if (!reason.empty()) failure_ = path_ + ": " + reason;
  } catch (...) {
    // A stop or terminate request ended a wait: the run did not go, and
    // the program's way out says so.
    failure_ = path_ + ": " + std::strerror(EINTR);
    throw;
  }
}

std::string CsvExportFile::append_to_file(std::string_view rows) {
  // The path may be removed or rotated away while the lock is waited for:
  // the rows go to the file it leads to once the lock is had, not into the
  // one left behind (removed, they would be lost). A path that never
  // settles fails the run at the deadline.
  const auto deadline = Clock::now() + options_.deadline;
  Descriptor file{-1};
  for (;;) {
    file.fd = open_for_appending(path_, O_NONBLOCK, kNewFileMode);
    if (file.fd < 0) return std::strerror(errno);
    if (std::string reason = lock(file.fd); !reason.empty()) return reason;
    struct stat locked {};
    struct stat at_path {};
    if (fstat(file.fd, &locked) != 0) return std::strerror(errno);
    if (stat(path_.c_str(), &at_path) == 0 && at_path.st_dev == locked.st_dev && at_path.st_ino == locked.st_ino)
      break;
    ::close(std::exchange(file.fd, -1));
    if (milliseconds_until(deadline) == 0) return kTimedOut;
  }
  // Under the lock nobody else appends: the size is the one the run goes
  // after, and the one it is taken back to.
  struct stat before {};
  if (fstat(file.fd, &before) != 0) return std::strerror(errno);
  block_.clear();
  if (before.st_size == 0) {
    block_ = header_;
  } else if (std::string reason = check_header(file.fd, before.st_size); !reason.empty()) {
    return reason;
  }
  block_.append(rows);

  std::size_t written = 0;
  std::string reason;
  try {
    reason = write_block(file.fd, written);
  } catch (...) {
    if (written > 0) [[maybe_unused]] const int taken_back = ftruncate(file.fd, before.st_size);
    throw;
  }
  // Should the take-back fail too, the failure still reports the export.
  if (!reason.empty() && written > 0) [[maybe_unused]] const int taken_back = ftruncate(file.fd, before.st_size);
  return reason;
}

std::string CsvExportFile::append_to_stream(std::string_view rows) {
  block_.clear();
  if (!written_) block_ = header_;
  block_.append(rows);
  std::size_t written = 0;
  std::string reason = write_block(stream_fd_, written);
  if (reason.empty()) written_ = true;
  return reason;
}

std::string CsvExportFile::lock(int fd) {
  const auto deadline = Clock::now() + options_.deadline;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      check_requests();
      continue;
    }
    if (errno != EWOULDBLOCK) return std::strerror(errno);
    if (milliseconds_until(deadline) == 0) return kTimedOut;
    wait_a_moment();
  }
  return {};
}

std::string CsvExportFile::check_header(int fd, off_t size) {
  if (size == 0) return {};
  struct stat file {};
  if (fstat(fd, &file) != 0) return std::strerror(errno);
  const Descriptor reader{open_for_reading(fd, path_, file)};
  if (reader.fd < 0) return std::strerror(errno);
  // The bytes at `at`, as many as `into` holds or up to the end.
  const auto read_at = [&](std::string& into, off_t at) -> std::string {
    std::size_t got = 0;
    while (got < into.size()) {
      const ssize_t n = pread(reader.fd, into.data() + got, into.size() - got, at + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::strerror(errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    into.resize(got);
    return {};
  };
  std::string first(header_.size(), '\0');
  if (std::string reason = read_at(first, 0); !reason.empty()) return reason;
  if (first != header_) return kOtherHeader;
  std::string last(kRowEnd.size(), '\0');
  if (std::string reason = read_at(last, size - static_cast<off_t>(kRowEnd.size())); !reason.empty())
    return reason;
  return last == kRowEnd ? std::string() : std::string(kCutRow);
}

std::string CsvExportFile::write_block(int fd, std::size_t& written) {
  CsvPacing pacing(fd, options_.deadline, options_.check_requests);
  const int error = write_to_descriptor(fd, block_, written, pacing);
  if (error != 0) return std::strerror(error);
  if (written == block_.size()) return {};
  return pacing.timed_out() ? kTimedOut : std::strerror(EIO);
}

void CsvExportFile::wait_a_moment() {
  poll(nullptr, 0, static_cast<int>(kRetryPause.count()));
  check_requests();
}

void CsvExportFile::check_requests() {
  if (options_.check_requests) options_.check_requests();
}

bool CsvExportFile::is_same_file(const std::string& path) const {
  struct stat other {};
  if (stat(path.c_str(), &other) != 0 || other.st_dev != device_ || other.st_ino != inode_) return false;
  struct stat null_device {};
  return !(S_ISCHR(other.st_mode) && stat("/dev/null", &null_device) == 0 &&
           null_device.st_rdev == other.st_rdev);
}

std::string session_start_text(std::time_t start) {
  std::tm local {};
  localtime_r(&start, &local);
  char text[40];
  // %z gives "+0100": the colon of the extended form goes in after.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string shown(text, length);
  if (shown.size() >= 5) shown.insert(shown.size() - 2, ":");
  return shown;
}

std::string csv_open_failed_text(const std::string& failure) {
  return "cannot open the CSV export: " + failure;
}

std::string csv_export_failed_text(const std::string& failure) {
  return "CSV export failed: " + failure;
}

}  // namespace amortize
