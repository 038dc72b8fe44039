#include "console/line_console.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "posix/descriptor_output.h"
#include "console/signals.h"
#include "engine/run_time_error.h"
#include "text/code_page_437.h"

namespace amortize {

void Transcript::clear_screen() {
  text_ += transcript_char::kClearScreen;
  column_ = 1;
}

void Transcript::put_text(std::string_view text) {
  // A row's worth at a time: a character written in column 81 starts the
  // next row.
  while (!text.empty()) {
    if (column_ == ScreenModel::kWrapColumn) {
      text_ += transcript_char::kLineEnd;
      column_ = 1;
    }
    const std::size_t room = static_cast<std::size_t>(ScreenModel::kWrapColumn - column_);
    const std::string_view piece = text.substr(0, room);
    // A control byte (one in an answer read from a file) shows as a blank,
    // as on the terminal: the transcript carries no tab, CR or escape of
    // its own making.
    if (has_control_byte(piece)) {
      append_code_page_437_as_utf8(text_, control_bytes_as_blanks(piece));
    } else {
      append_code_page_437_as_utf8(text_, piece);
    }
    column_ += static_cast<int>(piece.size());
    text.remove_prefix(piece.size());
  }
}

void Transcript::end_line() {
  text_ += transcript_char::kLineEnd;
  column_ = 1;
}

void Transcript::move_to_column(int column) {
  if (column_ != 1) text_ += transcript_char::kLineEnd;
  if (column > 1) text_.append(static_cast<std::size_t>(column - 1), transcript_char::kBlank);
  column_ = column < 1 ? 1 : column;
}

void Transcript::line_end_shown_elsewhere() { column_ = 1; }

std::string Transcript::take_text() {
  std::string taken;
  taken.swap(text_);
  return taken;
}

namespace {

// Output waiting beyond this is written out even between reads, so a long
// report streams through a pipe instead of piling up in memory.
constexpr std::size_t kFlushThreshold = 64 * 1024;
// A typed line keeps its first 255 characters. It arrives as UTF-8, up to
// four bytes a character: the bytes of one character more are kept while
// the line is read, so that a CR right after the 255 can still be recognised.
constexpr std::size_t kKeptBytes = 4 * (kMaxLineLength + 1);
// U+FEFF in UTF-8, the signature some editors write at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void raise_output_failed(int error_number) {
  throw RunTimeError::with_text(ErrorKind::kOutputFailed, output_failed_text(error_number));
}

// Waits until `fd` is ready for `events`, acting on a stop or terminate
// request that came before or comes during the wait: console.check_stop
// throws it. SIGINT and the terminate signals are blocked from the check of
// their flags until ppoll waits, which lets them in atomically: one that
// arrives just before the wait still interrupts it. False when the poll
// itself fails.
bool wait_until_ready(int fd, short events, Console& console) {
  for (;;) {
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    for (const int signal_number : kTerminateSignals) sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    if (stop_requested() || terminate_signal() != 0) {
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      console.check_stop();
    }
    pollfd target{fd, events, 0};
    const int ready = ::ppoll(&target, 1, nullptr, &previous);
    const int poll_error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (ready > 0) return true;
    if (ready < 0 && poll_error != EINTR) return false;
    console.check_stop();
  }
}

// Standard output, waiting for a reader that is slow to take it; a stop or
// terminate request ends the wait (StopRequest, TerminateRequest). Each
// write waits for room first and then offers PIPE_BUF bytes at most, which
// a pipe with room takes without blocking: so no write can hold the
// program up past a request.
class WaitForReader final : public WritePacing {
 public:
  WaitForReader(int fd, Console& console) : fd_(fd), console_(console) {}
  std::size_t next_chunk(std::size_t left) override {
    // Should the poll fail, the write says why.
    wait_until_ready(fd_, POLLOUT, console_);
    return std::min<std::size_t>(left, PIPE_BUF);
  }
  bool on_stall(WriteStall stall) override {
    if (stall == WriteStall::kNothingTaken) raise_output_failed(EIO);
    return true;
  }

 private:
  int fd_;
  Console& console_;
};

// Standard output, without waiting: only what it takes at once. Room for
// PIPE_BUF bytes, which a blocking pipe takes without waiting, is asked
// before each write; a file or a terminal is always ready.
class OfferToReader final : public WritePacing {
 public:
  explicit OfferToReader(int fd) : fd_(fd) {}
  std::size_t next_chunk(std::size_t left) override {
    pollfd target{fd_, POLLOUT, 0};
    if (::poll(&target, 1, 0) <= 0 || (target.revents & POLLOUT) == 0) return 0;
    return std::min<std::size_t>(left, PIPE_BUF);
  }
  bool on_stall(WriteStall stall) override {
    if (stall == WriteStall::kNothingTaken) raise_output_failed(EIO);
    return false;
  }

 private:
  int fd_;
};

class LineConsole : public Console {
 public:
  LineConsole(int input_fd, int output_fd, bool terminal_echoes)
      : input_fd_(input_fd), output_fd_(output_fd), terminal_echoes_(terminal_echoes) {
    line_.reserve(kKeptBytes);
  }
  ~LineConsole() override { shut_down(); }

  void flush() override { write_out(Wait::kYes); }

  void shut_down() override {
    // Called on the way out, outside the error trap: what is still held
    // goes out if it can, at once after a stop or terminate request; a
    // failure here has nowhere left to be reported.
    try {
      write_out(stop_requested() || terminate_signal() != 0 ? Wait::kNo : Wait::kYes);
    } catch (const RunTimeError&) {
    } catch (const StopRequest&) {
    } catch (const TerminateRequest&) {
    }
  }

 protected:
  void on_clear() override {
    line_end_echoed_ = false;
    transcript_.clear_screen();
  }
  void on_text(std::string_view text) override {
    line_end_echoed_ = false;
    transcript_.put_text(text);
  }
  void on_end_line() override {
    if (line_end_echoed_) {
      line_end_echoed_ = false;
      transcript_.line_end_shown_elsewhere();
    } else {
      transcript_.end_line();
    }
  }
  void on_move_cursor(int column) override {
    line_end_echoed_ = false;
    transcript_.move_to_column(column);
  }
  // A stop request is being acted on: from now on the transcript is only
  // offered, never waited for, so "*Break*" goes out as far as the reader
  // takes it at once and the program ends.
  void on_stop() override { stopping_ = true; }
  void on_output() override {
    if (transcript_.text().size() >= kFlushThreshold) write_out(Wait::kYes);
  }

  std::string read_edited_line() override {
    write_out(Wait::kYes);
    std::string line = next_input_line();
    if (terminal_echoes_) {
      // The terminal has shown the line and its Enter: the screen model
      // takes the line, the transcript nothing, nor the line end that the
      // reading writes next.
      place_shown_line(line);
      line_end_echoed_ = true;
    } else {
      echo_text(line);
    }
    return line;
  }

 private:
  enum class Wait { kYes, kNo };

  // Hands the held transcript to standard output. Waiting, a reader that
  // takes nothing holds the program up (the output is the operator's), but
  // a stop or terminate request ends the wait with StopRequest or
  // TerminateRequest, the rest still held. Not waiting (always, once a stop
  // request has been acted on), what the output does not take at once stays
  // unsent. A failed write raises "output failed" with the system's reason.
  void write_out(Wait wait) {
    if (stopping_) wait = Wait::kNo;
    held_ += transcript_.take_text();
    std::size_t done = 0;
    struct DropWritten {
      std::string& held;
      std::size_t& done;
      ~DropWritten() { held.erase(0, done); }
    } drop{held_, done};
    WaitForReader waiting(output_fd_, *this);
    OfferToReader offering(output_fd_);
    WritePacing& pacing = wait == Wait::kYes ? static_cast<WritePacing&>(waiting) : offering;
    if (const int error = write_to_descriptor(output_fd_, held_, done, pacing); error != 0)
      raise_output_failed(error);
  }

  // The next line of input without its LF, a trailing CR dropped, decoded
  // from UTF-8 into code page 437 ("?" for what it lacks and for what is not
  // UTF-8), cut to 255 characters. A last line without LF still counts as a
  // line.
  std::string next_input_line() {
    line_.clear();
    bool over_long = false;
    for (;;) {
      if (in_pos_ == in_len_) {
        if (!fill_input()) {
          // A read that failed says why (standard input a directory).
          if (line_.empty() && !over_long)
            raise_run_time_error(ErrorKind::kInputEnded, read_error_ != 0 ? std::strerror(read_error_) : "");
          break;
        }
      }
      const char c = in_[in_pos_++];
      if (c == '\n') break;
      if (line_.size() < kKeptBytes) {
        line_ += c;
      } else {
        over_long = true;
      }
    }
    if (!line_.empty() && line_.back() == '\r' && !over_long) line_.pop_back();
    // A byte order mark that an editor put at the start of the file is no
    // part of the first answer.
    if (at_input_start_) {
      at_input_start_ = false;
      if (line_.starts_with(kByteOrderMark)) line_.erase(0, kByteOrderMark.size());
    }
    std::string line = utf8_to_code_page_437(line_);
    if (line.size() > static_cast<std::size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
    return line;
  }

  // Reads more input; false at its end. A stop or terminate request ends
  // the wait (wait_until_ready).
  bool fill_input() {
    for (;;) {
      if (!wait_until_ready(input_fd_, POLLIN, *this)) return false;
      const ssize_t n = ::read(input_fd_, in_, sizeof in_);
      if (n > 0) {
        in_pos_ = 0;
        in_len_ = static_cast<std::size_t>(n);
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        check_stop();
        continue;
      }
      // End of file, or a read error: either way no answer can come.
      if (n < 0) read_error_ = errno;
      return false;
    }
  }

  int input_fd_;
  int output_fd_;
  int read_error_ = 0;  // the errno of a read of the input that failed
  bool terminal_echoes_;
  bool line_end_echoed_ = false;
  bool stopping_ = false;
  Transcript transcript_;
  std::string held_;  // taken from the transcript, not yet written
  char in_[4096];
  std::size_t in_pos_ = 0;
  std::size_t in_len_ = 0;
  std::string line_;
  bool at_input_start_ = true;
};

}  // namespace

std::unique_ptr<Console> make_line_console(int input_fd, int output_fd, bool terminal_echoes) {
  return std::make_unique<LineConsole>(input_fd, output_fd, terminal_echoes);
}

}  // namespace amortize
