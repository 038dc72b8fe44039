#include "console/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace amortize {
namespace {

// The PC palette order is not the terminal's: PC 1 is blue, curses 1 is red.
// Curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, 8..15 their bright forms.
TEST(TerminalColourTest, PcPaletteMapsToCursesColours) {
  struct Case {
    int pc_index;
    short on_16;  // a terminal with 16 (or 256) colours
    short on_8;   // one with 8: bright shows as bold
    bool bold_on_8;
  };
  const Case cases[] = {
      {0, 0, 0, false},  {1, 4, 4, false},   {2, 2, 2, false},   {3, 6, 6, false},
      {4, 1, 1, false},  {5, 5, 5, false},   {6, 3, 3, false},   {7, 7, 7, false},
      {8, 8, 0, true},   {9, 12, 4, true},   {12, 9, 1, true},   {14, 11, 3, true},
      {15, 15, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pc_index);
    EXPECT_EQ(terminal_colour(c.pc_index, 256).colour, c.on_16);
    EXPECT_FALSE(terminal_colour(c.pc_index, 16).bold);
    EXPECT_EQ(terminal_colour(c.pc_index, 8).colour, c.on_8);
    EXPECT_EQ(terminal_colour(c.pc_index, 8).bold, c.bold_on_8);
  }
}

// A pseudo-terminal: `terminal` is the program's end, in the non-canonical
// mode curses uses; `emulator` is the other end (tmux, an ssh connection),
// which types keys and hangs up by closing.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    emulator_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (emulator_ < 0 || grantpt(emulator_) != 0 || unlockpt(emulator_) != 0) return;
    terminal_ = open(ptsname(emulator_), O_RDWR | O_NOCTTY);
    termios modes{};
    if (terminal_ >= 0 && tcgetattr(terminal_, &modes) == 0) {
      cfmakeraw(&modes);
      tcsetattr(terminal_, TCSANOW, &modes);
    }
  }
  ~PseudoTerminal() {
    hang_up();
    if (terminal_ >= 0) close(terminal_);
  }
  bool opened() const { return emulator_ >= 0 && terminal_ >= 0; }
  int terminal() const { return terminal_; }

  /// Types the key and waits until the program's end can read it.
  bool type(char key) {
    pollfd ready{terminal_, POLLIN, 0};
    return write(emulator_, &key, 1) == 1 && poll(&ready, 1, 5000) == 1;
  }
  void hang_up() {
    if (emulator_ >= 0) close(emulator_);
    emulator_ = -1;
  }

 private:
  int emulator_ = -1;
  int terminal_ = -1;
};

TEST(TerminalInputEndedTest, OnlyAHungUpTerminalEndsTheInput) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.opened());
  EXPECT_FALSE(terminal_input_ended(pty.terminal())) << "quiet, no key typed";
  ASSERT_TRUE(pty.type('E'));
  EXPECT_FALSE(terminal_input_ended(pty.terminal())) << "a key waiting";
  char key = 0;
  ASSERT_EQ(read(pty.terminal(), &key, 1), 1);
  EXPECT_FALSE(terminal_input_ended(pty.terminal())) << "quiet again after the key was read";
  pty.hang_up();
  EXPECT_TRUE(terminal_input_ended(pty.terminal())) << "the other end closed";
  // Once hung up, every read gives end of file at once: the loop that waits
  // for a key would spin.
  EXPECT_EQ(read(pty.terminal(), &key, 1), 0);
  EXPECT_TRUE(terminal_input_ended(pty.terminal()));
}

TEST(TerminalInputEndedTest, NoTerminalAtAllEndsTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);  // a reader at end of file
  EXPECT_TRUE(terminal_input_ended(fds[0]));
  close(fds[0]);
  EXPECT_TRUE(terminal_input_ended(fds[0])) << "a closed descriptor";
}

}  // namespace
}  // namespace amortize
