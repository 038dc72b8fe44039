// A pseudo-terminal in raw mode, for the console tests: fd() is the
// program's end, with no echo and no line-end translation of its own, so
// what comes out of the other end is what the program wrote; the other end
// (a terminal window, an ssh connection) types keys and hangs up by closing.
#ifndef AMORTIZE_TESTS_SUPPORT_RAW_TERMINAL_H_
#define AMORTIZE_TESTS_SUPPORT_RAW_TERMINAL_H_

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace amortize {

class RawTerminal {
 public:
  RawTerminal() {
    emulator_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (emulator_ < 0 || grantpt(emulator_) != 0 || unlockpt(emulator_) != 0) return;
    terminal_ = open(ptsname(emulator_), O_RDWR | O_NOCTTY);
    termios settings;
    if (terminal_ < 0 || tcgetattr(terminal_, &settings) != 0) return;
    cfmakeraw(&settings);
    tcsetattr(terminal_, TCSANOW, &settings);
  }
  ~RawTerminal() {
    hang_up();
    if (terminal_ >= 0) close(terminal_);
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  bool ready() const { return emulator_ >= 0 && terminal_ >= 0; }
  int fd() const { return terminal_; }

  /// Types the bytes and waits until the program's end can read them; false
  /// when they could not be typed or never arrived.
  bool type(std::string_view bytes) {
    pollfd arrived{terminal_, POLLIN, 0};
    return write(emulator_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
           poll(&arrived, 1, 5000) == 1;
  }

  /// What the terminal received: everything until it stays quiet a while.
  std::string shown() {
    std::string text;
    pollfd source{emulator_, POLLIN, 0};
    while (poll(&source, 1, 200) > 0) {
      char buffer[4096];
      const ssize_t n = read(emulator_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  /// The other end closes: the program's end reads end of file from now on.
  void hang_up() {
    if (emulator_ >= 0) close(emulator_);
    emulator_ = -1;
  }

 private:
  int emulator_ = -1;
  int terminal_ = -1;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_RAW_TERMINAL_H_
