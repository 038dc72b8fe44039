#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace amortize {
namespace {

std::string trimmed_row(const ScreenModel& screen, int row) {
  std::string text = screen.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void put_text(ScreenModel& screen, const std::string& text) {
  for (char c : text) screen.put_char(c);
}

TEST(ScreenModelTest, EightyCharactersLeaveTheCursorWrapPendingOnTheSameRow) {
  ScreenModel screen;
  put_text(screen, std::string(79, 'a'));
  EXPECT_EQ(screen.cursor_column(), 80);
  EXPECT_FALSE(screen.put_char('b'));
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 81);

  // The 81st character starts row 2; a line end then moves on once only.
  EXPECT_TRUE(screen.put_char('c'));
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 2);
  EXPECT_EQ(trimmed_row(screen, 1), std::string(79, 'a') + "b");
  EXPECT_EQ(trimmed_row(screen, 2), "c");
}

TEST(ScreenModelTest, LineEndInTheWrapColumnLeavesNoEmptyRow) {
  ScreenModel screen;
  put_text(screen, std::string(80, 'q'));
  screen.new_line();
  put_text(screen, "next");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(trimmed_row(screen, 2), "next");
}

TEST(ScreenModelTest, LineEndOnRow24ScrollsTheWindowButNotRow25) {
  ScreenModel screen;
  screen.set_colours(7, 1, 1);
  screen.clear();
  for (int row = 1; row <= 24; ++row) {
    put_text(screen, "row " + std::to_string(row));
    if (row < 24) screen.new_line();
  }
  screen.set_colours(14, 4, 1);
  screen.new_line();

  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.scroll_count(), 1);
  EXPECT_EQ(trimmed_row(screen, 1), "row 2");
  EXPECT_EQ(trimmed_row(screen, 23), "row 24");
  EXPECT_EQ(trimmed_row(screen, 24), "");
  // The new row takes the colours in use when it scrolled in; row 25 keeps
  // those of the clear.
  EXPECT_EQ(screen.cell(24, 80).foreground, 14);
  EXPECT_EQ(screen.cell(24, 1).background, 4);
  EXPECT_EQ(screen.cell(23, 1).background, 1);
  EXPECT_EQ(screen.cell(25, 1).background, 1);
  EXPECT_EQ(trimmed_row(screen, 25), "");
}

TEST(ScreenModelTest, WrapFromRow24ScrollsToo) {
  ScreenModel screen;
  screen.move_cursor(24, 79);
  put_text(screen, "xyz");
  EXPECT_EQ(screen.scroll_count(), 1);
  EXPECT_EQ(screen.row_text(23).substr(78), "xy");
  EXPECT_EQ(trimmed_row(screen, 24), "z");
  EXPECT_EQ(trimmed_row(screen, 25), "");
}

TEST(ScreenModelTest, ClearFillsEveryRowInTheCurrentColoursAndHomesTheCursor) {
  ScreenModel screen;
  put_text(screen, "old text");
  screen.set_colours(7, 1, 1);
  screen.clear();
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  for (int row : {1, 24, 25}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(trimmed_row(screen, row), "");
    EXPECT_EQ(screen.cell(row, 1).foreground, 7);
    EXPECT_EQ(screen.cell(row, 80).background, 1);
  }
  EXPECT_EQ(screen.border(), 1);
}

TEST(ScreenModelTest, WrittenCellsTakeTheColoursInUse) {
  ScreenModel screen;
  screen.set_colours(7, 1, 1);
  screen.put_char('a');
  screen.set_colours(15, 2, 1);
  screen.put_char('b');
  EXPECT_EQ(screen.cell(1, 1).foreground, 7);
  EXPECT_EQ(screen.cell(1, 1).background, 1);
  EXPECT_EQ(screen.cell(1, 2).ch, 'b');
  EXPECT_EQ(screen.cell(1, 2).foreground, 15);
  EXPECT_EQ(screen.cell(1, 2).background, 2);
}

TEST(ScreenModelTest, MoveCursorStaysInsideTheWindow) {
  struct Case {
    int row, column, want_row, want_column;
  };
  const Case cases[] = {
      {5, 45, 5, 45}, {22, 1, 22, 1}, {25, 10, 24, 10}, {0, 0, 1, 1}, {3, 81, 3, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    ScreenModel screen;
    screen.move_cursor(c.row, c.column);
    EXPECT_EQ(screen.cursor_row(), c.want_row);
    EXPECT_EQ(screen.cursor_column(), c.want_column);
  }
}

}  // namespace
}  // namespace amortize
