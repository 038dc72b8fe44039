#include "console/terminal_console.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace amortize
