#include "report/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/run_time_error.h"

extern char** environ;

namespace amortize {

namespace {

constexpr const char* kDefaultPrinter = "/dev/lp0";

// A device without a poll operation of its own (the parallel-port driver)
// reports itself ready at once; when a write then still accepts nothing,
// the retry waits this long instead of spinning until the deadline.
constexpr int kBusyRetryMilliseconds = 10;

[[noreturn]] void raise_errno(int error_number) {
  raise_run_time_error(printer_error_text(error_number));
}

class DescriptorPort : public PrinterPort {
 public:
  DescriptorPort(int fd, pid_t child, std::chrono::milliseconds stall_deadline)
      : fd_(fd), child_(child), stall_deadline_(stall_deadline) {}

  ~DescriptorPort() override {
    if (fd_ >= 0) ::close(fd_);
    // The program is ending or has had a fault: a spooler still busy keeps
    // what it received and finishes on its own; only one already gone is
    // collected here.
    if (child_ > 0) waitpid(child_, nullptr, WNOHANG);
  }

  void write(std::string_view bytes) override {
    if (fd_ < 0) raise_run_time_error(error_text::kDeviceFault);
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    auto stall_start = std::chrono::steady_clock::now();
    bool reported_ready = false;
    while (left > 0) {
      ssize_t written = ::write(fd_, next, left);
      if (written > 0) {
        next += written;
        left -= static_cast<std::size_t>(written);
        stall_start = std::chrono::steady_clock::now();
        reported_ready = false;
        continue;
      }
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) raise_errno(errno);
      reported_ready = wait_for_room(stall_start, reported_ready);
    }
  }

  void close() override {
    if (fd_ < 0 && child_ <= 0) return;
    int close_error = 0;
    if (fd_ >= 0) {
      // Linux releases the descriptor even when close is interrupted, so
      // EINTR is no fault and the call is never repeated.
      if (::close(fd_) != 0 && errno != EINTR) close_error = errno;
      fd_ = -1;
    }
    if (child_ > 0) {
      pid_t child = std::exchange(child_, -1);
      int status = 0;
      pid_t reaped;
      do {
        reaped = waitpid(child, &status, 0);
      } while (reaped < 0 && errno == EINTR);
      if (reaped < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        raise_run_time_error(error_text::kDeviceFault);
    }
    if (close_error != 0) raise_errno(close_error);
  }

 private:
  // Waits until the target may take more bytes; raises "Device timeout" once
  // nothing was accepted for the whole deadline since `stall_start`. Returns
  // true when poll reported the target ready.
  bool wait_for_room(std::chrono::steady_clock::time_point stall_start, bool reported_ready) {
    using std::chrono::milliseconds;
    auto waited = std::chrono::steady_clock::now() - stall_start;
    if (waited >= stall_deadline_) raise_run_time_error(error_text::kDeviceTimeout);
    auto left = std::chrono::ceil<milliseconds>(stall_deadline_ - waited).count();
    if (reported_ready) {
      // The previous poll said ready and the write still took nothing.
      int pause = left < kBusyRetryMilliseconds ? static_cast<int>(left) : kBusyRetryMilliseconds;
      poll(nullptr, 0, pause);
      return false;
    }
    pollfd target{fd_, POLLOUT, 0};
    int ready = poll(&target, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) raise_errno(errno);
    // POLLERR and POLLHUP count as ready: the next write reports the error.
    return ready > 0;
  }

  int fd_;
  pid_t child_;  // the spooler command, or -1
  std::chrono::milliseconds stall_deadline_;
};

std::unique_ptr<PrinterPort> open_path(const std::string& path,
                                       std::chrono::milliseconds stall_deadline) {
  // Opened non-blocking, so that a FIFO without a reader or a serial line
  // without carrier is a fault now rather than a hang; the writes keep their
  // own deadline.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) raise_errno(errno);
  return std::make_unique<DescriptorPort>(fd, -1, stall_deadline);
}

// Releases the spawn attributes and file actions on every way out.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

std::unique_ptr<PrinterPort> open_command(const std::string& command,
                                          std::chrono::milliseconds stall_deadline) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) raise_errno(errno);
  const int read_end = ends[0];
  const int write_end = ends[1];

  SpawnSetup setup;
  // dup2 leaves the new standard input without close-on-exec; both pipe
  // ends themselves stay out of the command. Its standard output would
  // otherwise land in the program's screen or transcript.
  posix_spawn_file_actions_adddup2(&setup.actions, read_end, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The program ignores SIGPIPE, and an ignored signal stays ignored across
  // exec: the command gets the default back, and an empty signal mask.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigmask(&setup.attributes, &no_mask);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  std::string command_text = command;
  char* argv[] = {shell, dash_c, command_text.data(), nullptr};
  pid_t child = -1;
  int spawn_error = posix_spawn(&child, shell, &setup.actions, &setup.attributes, argv, environ);
  ::close(read_end);
  if (spawn_error != 0) {
    ::close(write_end);
    raise_errno(spawn_error);
  }
  // Only the program's end is non-blocking: the command reads as it likes.
  int flags = fcntl(write_end, F_GETFL);
  if (flags < 0 || fcntl(write_end, F_SETFL, flags | O_NONBLOCK) != 0) {
    int error_number = errno;
    // The port's destructor closes the pipe and lets the command go.
    DescriptorPort abandoned(write_end, child, stall_deadline);
    raise_errno(error_number);
  }
  return std::make_unique<DescriptorPort>(write_end, child, stall_deadline);
}

}  // namespace

PrinterPort::~PrinterPort() = default;

const char* printer_error_text(int error_number) {
  switch (error_number) {
    case ENOSPC: return error_text::kOutOfPaper;
    case EIO: return error_text::kDeviceIoError;
    case ETIMEDOUT: return error_text::kDeviceTimeout;
    default: return error_text::kDeviceFault;
  }
}

std::unique_ptr<PrinterPort> open_printer_port(const std::string& target,
                                               std::chrono::milliseconds stall_deadline) {
  if (target.empty()) return open_path(kDefaultPrinter, stall_deadline);
  if (target.front() == '|') return open_command(target.substr(1), stall_deadline);
  return open_path(target, stall_deadline);
}

std::unique_ptr<PrinterPort> open_printer_port(const std::string& target) {
  return open_printer_port(target, kPrinterStallDeadline);
}

}  // namespace amortize
