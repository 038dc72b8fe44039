#include "report/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "posix/descriptor_output.h"
#include "console/signals.h"
#include "engine/run_time_error.h"
#include "posix/device_path.h"

extern char** environ;

namespace amortize {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kDefaultPrinter = "/dev/lp0";

// A device without a poll operation of its own (the parallel-port driver)
// reports itself ready at once; when a write then still accepts nothing,
// the retry waits this long instead of spinning until the deadline. The
// same pause paces the wait for a spooler where no process descriptor can
// be had.
constexpr int kBusyRetryMilliseconds = 10;

// The printer error of a system error, with the target as set and the
// system's reason: "/dev/lp0: No such file or directory".
[[noreturn]] void raise_errno(const std::string& target, int error_number) {
  raise_run_time_error(printer_error_kind(error_number), target + ": " + std::strerror(error_number));
}

// 3412 -> "3,412".
std::string with_thousands(long long n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

// A deadline as a reader counts it: "30 seconds", "1 second", "250 milliseconds".
std::string duration_text(milliseconds deadline) {
  const long long ms = deadline.count();
  if (ms % 1000 != 0) return std::to_string(ms) + " milliseconds";
  return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

void close_quietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Closes the descriptor it refers to on every way out of a scope.
struct CloseAtExit {
  int& fd;
  ~CloseAtExit() { close_quietly(fd); }
};

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// An offer: what the target takes at once, a write interrupted by a signal
// tried again.
class TakenAtOnce final : public WritePacing {
 public:
  bool on_stall(WriteStall stall) override { return stall == WriteStall::kInterrupted; }
};

class DescriptorPort : public PrinterPort {
 public:
  /// `target` is the setting as set (a path, or "|command"), for the
  /// details of the faults; `child` the spooler or -1; `messages` the read
  /// end of its captured standard error or -1.
  DescriptorPort(std::string target, int fd, pid_t child, int messages,
                 const PrinterPortOptions& options)
      : target_(std::move(target)),
        fd_(fd),
        child_(child),
        messages_(messages),
        spooler_(child > 0),
        options_(options) {}

  ~DescriptorPort() override {
    close_quietly(fd_);
    read_messages();
    close_quietly(messages_);
    // The program is ending or has had a fault: a spooler still busy keeps
    // what it received and finishes on its own; only one already gone is
    // collected here.
    if (child_ > 0) waitpid(child_, nullptr, WNOHANG);
    if (left_child_ > 0) waitpid(left_child_, nullptr, WNOHANG);
  }

  void write(std::string_view bytes) override {
    refuse_after_timeout();
    if (fd_ < 0) raise_run_time_error(ErrorKind::kDeviceFault, target_ + " is closed");
    WaitForPrinter waiting(*this);
    std::size_t written = 0;
    if (const int error = write_to_descriptor(fd_, bytes, written, waiting); error != 0) raise_errno(target_, error);
  }

  void offer(std::string_view bytes) override {
    // The descriptor is non-blocking: a stalled target takes nothing, at once.
    if (fd_ >= 0 && !timed_out_) {
      TakenAtOnce at_once;
      std::size_t written = 0;
      write_to_descriptor(fd_, bytes, written, at_once);
    }
    read_messages();
  }

  bool accepted_at_close() const override { return spooler_; }

  void close() override {
    if (fd_ < 0 && child_ <= 0) return;
    if (timed_out_) {
      // Nothing more is waited for: a spooler is left to finish on its own.
      close_quietly(fd_);
      if (child_ > 0) left_child_ = std::exchange(child_, -1);
      refuse_after_timeout();
    }
    int close_error = 0;
    // A second read end of the pipe, opened before the program's write end
    // is closed: through it the bytes the spooler left unread can still be
    // counted after it ended. It takes nothing from the pipe.
    int unread_probe = -1;
    if (fd_ >= 0) {
      if (child_ > 0) {
        const std::string own_end = "/proc/self/fd/" + std::to_string(fd_);
        // Without /proc there is no telling what the spooler reads after
        // this: only its exit status counts then.
        unread_probe = ::open(own_end.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      }
      // Linux releases the descriptor even when close is interrupted, so
      // EINTR is no fault and the call is never repeated.
      if (::close(fd_) != 0 && errno != EINTR) close_error = errno;
      fd_ = -1;
    }
    const CloseAtExit probe_closer{unread_probe};
    if (child_ > 0) {
      // Given up here whatever happens: a timeout or a request leaves the
      // spooler to finish on its own.
      left_child_ = std::exchange(child_, -1);
      const int status = wait_for_exit(left_child_);
      left_child_ = -1;
      int unread = 0;
      if (unread_probe >= 0 && ioctl(unread_probe, FIONREAD, &unread) != 0) unread = 0;
      if (unread > 0)
        raise_run_time_error(ErrorKind::kDeviceFault,
                             spooler() + " left " + with_thousands(unread) + " bytes unread");
      if (WIFSIGNALED(status))
        raise_run_time_error(ErrorKind::kDeviceFault, spooler() + " was ended by signal " +
                                                           std::to_string(WTERMSIG(status)));
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        raise_run_time_error(ErrorKind::kDeviceFault, spooler() + " exited with status " +
                                                           std::to_string(WEXITSTATUS(status)));
    }
    if (close_error != 0) raise_errno(target_, close_error);
  }

 private:
  // A target that has once taken nothing for the whole deadline is not
  // waited for again on this opening: the reset of the error path that
  // follows is refused at once with the same "Device timeout" instead of
  // costing another deadline; its detail is the first one's.
  void refuse_after_timeout() const {
    if (timed_out_) raise_run_time_error(ErrorKind::kDeviceTimeout, timeout_detail_);
  }
  [[noreturn]] void raise_timeout(std::string detail) {
    timed_out_ = true;
    timeout_detail_ = std::move(detail);
    raise_run_time_error(ErrorKind::kDeviceTimeout, timeout_detail_);
  }

  // A write: a target that takes nothing is waited for up to the stall
  // deadline, which every byte taken starts again; a signal runs the
  // request check.
  class WaitForPrinter final : public WritePacing {
   public:
    explicit WaitForPrinter(DescriptorPort& port) : port_(port) {}
    void on_progress() override {
      stall_start_ = Clock::now();
      reported_ready_ = false;
    }
    bool on_stall(WriteStall stall) override {
      if (stall == WriteStall::kInterrupted) {
        port_.run_request_check();
      } else {
        reported_ready_ = port_.wait_for_room(stall_start_ + port_.options_.stall_deadline, reported_ready_);
      }
      return true;
    }

   private:
    DescriptorPort& port_;
    Clock::time_point stall_start_ = Clock::now();
    bool reported_ready_ = false;
  };

  void run_request_check() {
    if (options_.check_requests) options_.check_requests();
  }

  // Waits at most `timeout` milliseconds, never longer than the request
  // check interval, for `target` (may be null) while keeping the spooler's
  // messages read; then runs the request check. Returns the target's events.
  short wait_once(pollfd* target, int timeout) {
    timeout = std::min(timeout, static_cast<int>(kRequestCheckInterval.count()));
    pollfd fds[2] = {{-1, 0, 0}, {messages_, POLLIN, 0}};
    if (target != nullptr) fds[0] = *target;
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) raise_errno(target_, errno);
    if (ready > 0 && fds[1].revents != 0) read_messages();
    run_request_check();
    return ready > 0 ? fds[0].revents : 0;
  }

  // Waits until the target may take more bytes; raises "Device timeout" once
  // the deadline has passed. Returns true when poll reported the target
  // ready.
  bool wait_for_room(Clock::time_point deadline, bool reported_ready) {
    const int left = milliseconds_until(deadline);
    if (left == 0) raise_timeout(target_ + " took no byte for " + duration_text(options_.stall_deadline));
    if (reported_ready) {
      // The previous poll said ready and the write still took nothing.
      wait_once(nullptr, std::min(left, kBusyRetryMilliseconds));
      return false;
    }
    pollfd target{fd_, POLLOUT, 0};
    // POLLERR and POLLHUP count as ready: the next write reports the error.
    return wait_once(&target, left) != 0;
  }

  // The spooler's wait status once it has ended; "Device timeout" when it
  // has not ended by the deadline.
  int wait_for_exit(pid_t child) {
    const auto deadline = Clock::now() + options_.stall_deadline;
    // A descriptor that turns readable when the process ends; without one
    // (an old kernel) the wait goes in short steps.
    int process = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const CloseAtExit process_closer{process};
    for (;;) {
      int status = 0;
      const pid_t reaped = waitpid(child, &status, WNOHANG);
      if (reaped == child) return status;
      if (reaped < 0 && errno != EINTR)
        raise_run_time_error(ErrorKind::kDeviceFault, spooler() + ": " + std::strerror(errno));
      const int left = milliseconds_until(deadline);
      if (left == 0)
        raise_timeout(spooler() + " did not end within " + duration_text(options_.stall_deadline));
      if (process >= 0) {
        pollfd ended{process, POLLIN, 0};
        wait_once(&ended, left);
      } else {
        wait_once(nullptr, std::min(left, kBusyRetryMilliseconds));
      }
    }
  }

  // Reads what the spooler wrote to its standard error so far, keeping the
  // first kSpoolerMessageLimit bytes; at its end the pipe is closed.
  void read_messages() {
    while (messages_ >= 0) {
      char block[4096];
      const ssize_t n = ::read(messages_, block, sizeof block);
      if (n > 0) {
        std::string& kept = *options_.spooler_messages;
        const std::size_t room = kSpoolerMessageLimit - std::min(kSpoolerMessageLimit, kept.size());
        kept.append(block, std::min(room, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close_quietly(messages_);
      return;
    }
  }

  // "spooler 'lp -o raw'": the command of a "|command" target.
  std::string spooler() const { return "spooler '" + target_.substr(1) + "'"; }

  std::string target_;
  int fd_;
  pid_t child_;          // the spooler command, or -1
  pid_t left_child_ = -1;  // a spooler given up on by a close that did not finish
  int messages_;         // the read end of the spooler's standard error, or -1
  bool spooler_;         // a command's pipe, not a device or file
  bool timed_out_ = false;  // a wait on this opening ran out its deadline
  std::string timeout_detail_;  // what that time-out said
  PrinterPortOptions options_;
};

std::unique_ptr<PrinterPort> open_path(const std::string& path, const PrinterPortOptions& options) {
  // Opened non-blocking, so that a FIFO without a reader or a serial line
  // without carrier is a fault now rather than a hang; the writes keep their
  // own deadline. A printer device is never made up as a plain file.
  const int fd = open_for_appending(path, O_NONBLOCK, 0666);
  if (fd < 0) raise_errno(path, errno);
  return std::make_unique<DescriptorPort>(path, fd, -1, -1, options);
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

// The pipe ends of the set-up, closed on every way out unless taken.
struct PipeEnds {
  int read = -1;
  int write = -1;
  ~PipeEnds() {
    close_quietly(read);
    close_quietly(write);
  }
};

std::unique_ptr<PrinterPort> open_command(const std::string& command,
                                          const PrinterPortOptions& options) {
  const std::string target = "|" + command;
  PipeEnds input;
  PipeEnds messages;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) raise_errno(target, errno);
  input.read = ends[0];
  input.write = ends[1];
  if (options.spooler_messages != nullptr) {
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) raise_errno(target, errno);
    messages.read = ends[0];
    messages.write = ends[1];
    // Only the program's end is non-blocking.
    fcntl(messages.write, F_SETFL, 0);
  }

  SpawnSetup setup;
  // dup2 leaves the new standard input without close-on-exec; both pipe
  // ends themselves stay out of the command. Its standard output would
  // otherwise land in the program's screen or transcript.
  posix_spawn_file_actions_adddup2(&setup.actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (messages.write >= 0) posix_spawn_file_actions_adddup2(&setup.actions, messages.write, STDERR_FILENO);
  // The program ignores SIGPIPE and SIGXFSZ, and an ignored signal stays
  // ignored across exec: the command gets the defaults back, and an empty
  // signal mask.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal_number : kIgnoredSignals) sigaddset(&defaults, signal_number);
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
  close_quietly(input.read);
  close_quietly(messages.write);
  if (spawn_error != 0) raise_errno(target, spawn_error);
  // Only the program's end is non-blocking: the command reads as it likes.
  // Should that fail, closing the ends lets the command go.
  int flags = fcntl(input.write, F_GETFL);
  if (flags < 0 || fcntl(input.write, F_SETFL, flags | O_NONBLOCK) != 0) raise_errno(target, errno);
  return std::make_unique<DescriptorPort>(target, std::exchange(input.write, -1), child,
                                          std::exchange(messages.read, -1), options);
}

}  // namespace

PrinterPort::~PrinterPort() = default;

void PrinterPort::offer(std::string_view bytes) {
  try {
    write(bytes);
  } catch (const RunTimeError&) {
  }
}

ErrorKind printer_error_kind(int error_number) {
  switch (error_number) {
    case ENOSPC: return ErrorKind::kOutOfPaper;
    case EIO: return ErrorKind::kDeviceIoError;
    case ETIMEDOUT: return ErrorKind::kDeviceTimeout;
    default: return ErrorKind::kDeviceFault;
  }
}

std::string printer_target_path(const std::string& target) {
  if (target.empty()) return kDefaultPrinter;
  if (target.front() == '|') return {};
  return target;
}

std::unique_ptr<PrinterPort> open_printer_port(const std::string& target,
                                               const PrinterPortOptions& options) {
  if (target.empty()) return open_path(kDefaultPrinter, options);
  if (target.front() == '|') return open_command(target.substr(1), options);
  return open_path(target, options);
}

}  // namespace amortize
