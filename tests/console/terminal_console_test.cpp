#include "console/terminal_console.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "tests/support/raw_terminal.h"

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

// What each key means, as the operator expects it from the key's name: the
// editing keys in both the forms terminals send, the review keys, printable
// ASCII typed as itself, and everything else ignored.
TEST(TerminalKeysTest, EachKeyMeansWhatItsNameSays) {
  struct Case {
    const char* name;
    TerminalKey key;
    int editor_key;
    ViewKey view_key;
  };
  constexpr ViewKey kNone = ViewKey::kOther;
  const Case cases[] = {
      {"Left", {true, KEY_LEFT}, editor_key::kLeft, kNone},
      {"Right", {true, KEY_RIGHT}, editor_key::kRight, kNone},
      {"Home", {true, KEY_HOME}, editor_key::kHome, kNone},
      {"End", {true, KEY_END}, editor_key::kEnd, kNone},
      {"Delete", {true, KEY_DC}, editor_key::kDelete, kNone},
      {"Backspace as a function key", {true, KEY_BACKSPACE}, editor_key::kBackspace, kNone},
      {"Backspace as BS (8)", {false, 8}, editor_key::kBackspace, kNone},
      {"Backspace as DEL (127)", {false, 127}, editor_key::kBackspace, kNone},
      {"Return (CR 13)", {false, 13}, editor_key::kEnter, kNone},
      {"Ctrl-J (LF 10)", {false, 10}, editor_key::kEnter, kNone},
      {"keypad Enter", {true, KEY_ENTER}, editor_key::kEnter, kNone},
      {"Ctrl-C typed raw (ETX 3)", {false, 3}, editor_key::kCtrlC, kNone},
      {"Escape (27)", {false, 27}, editor_key::kEscape, kNone},
      {"PageUp", {true, KEY_PPAGE}, 0, ViewKey::kPageUp},
      {"PageDown", {true, KEY_NPAGE}, 0, ViewKey::kPageDown},
      {"Shift+Up", {true, KEY_SR}, 0, ViewKey::kRowUp},
      {"Shift+Down", {true, KEY_SF}, 0, ViewKey::kRowDown},
      {"a resize", {true, KEY_RESIZE}, 0, ViewKey::kResize},
      {"blank, the first printable", {false, ' '}, ' ', kNone},
      {"A", {false, 'A'}, 'A', kNone},
      {"tilde, the last printable", {false, '~'}, '~', kNone},
      {"Tab", {false, 9}, 0, kNone},
      {"Ctrl-A", {false, 1}, 0, kNone},
      {"unit separator (31)", {false, 31}, 0, kNone},
      {"Insert", {true, KEY_IC}, 0, kNone},
      {"F1", {true, KEY_F(1)}, 0, kNone},
      {"Shift+Left", {true, KEY_SLEFT}, 0, kNone},
      // A character whose code is a function key's is no function key.
      {"a character with PageUp's code", {false, KEY_PPAGE}, 0, kNone},
      {"a character with Left's code", {false, KEY_LEFT}, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor_key_of(c.key), c.editor_key);
    EXPECT_EQ(view_key_of(c.key), c.view_key);
  }
}

// The table: each key in it once (a second row for a key would never be
// read) and meaning something, and every key of the line editor and of the
// review reachable from some key of the terminal.
TEST(TerminalKeysTest, TheTableBindsEachKeyOnceAndReachesEveryEditorAndReviewKey) {
  std::set<std::pair<bool, int>> keys;
  std::set<int> editor_keys;
  std::set<ViewKey> view_keys;
  for (const KeyBinding& binding : key_bindings()) {
    SCOPED_TRACE(testing::Message() << (binding.key.function_key ? "function key " : "character ")
                                    << binding.key.code);
    EXPECT_TRUE(keys.insert({binding.key.function_key, binding.key.code}).second) << "bound twice";
    EXPECT_TRUE(binding.editor_key != 0 || binding.view_key != ViewKey::kOther) << "binds nothing";
    EXPECT_EQ(editor_key_of(binding.key), binding.editor_key);
    EXPECT_EQ(view_key_of(binding.key), binding.view_key);
    if (binding.editor_key != 0) editor_keys.insert(binding.editor_key);
    if (binding.view_key != ViewKey::kOther) view_keys.insert(binding.view_key);
  }
  EXPECT_EQ(editor_keys, (std::set<int>{editor_key::kCtrlC, editor_key::kBackspace, editor_key::kEnter,
                                        editor_key::kEscape, editor_key::kLeft, editor_key::kRight,
                                        editor_key::kHome, editor_key::kEnd, editor_key::kDelete}));
  EXPECT_EQ(view_keys, (std::set<ViewKey>{ViewKey::kPageUp, ViewKey::kPageDown, ViewKey::kRowUp,
                                          ViewKey::kRowDown, ViewKey::kResize}));
}

TEST(TerminalInputEndedTest, OnlyAHungUpTerminalEndsTheInput) {
  RawTerminal pty;
  ASSERT_TRUE(pty.ready());
  EXPECT_FALSE(terminal_input_ended(pty.fd())) << "quiet, no key typed";
  ASSERT_TRUE(pty.type("E"));
  EXPECT_FALSE(terminal_input_ended(pty.fd())) << "a key waiting";
  char key = 0;
  ASSERT_EQ(read(pty.fd(), &key, 1), 1);
  EXPECT_FALSE(terminal_input_ended(pty.fd())) << "quiet again after the key was read";
  pty.hang_up();
  EXPECT_TRUE(terminal_input_ended(pty.fd())) << "the other end closed";
  // Once hung up, every read gives end of file at once: the loop that waits
  // for a key would spin.
  EXPECT_EQ(read(pty.fd(), &key, 1), 0);
  EXPECT_TRUE(terminal_input_ended(pty.fd()));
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
