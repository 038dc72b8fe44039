/*
 * Drives ScreenModel, an 80-column screen whose rows 1 to 24 scroll as a window while row 25 stays
 * put, and checks its cursor, cells, colours and history. Each test builds its own model, so no
 * state passes between tests. Text goes in through put_text and new_line, which advance the cursor
 * and scroll; row_text, cell and history_row read the result back. Screen rows and columns count
 * from 1, history rows from 0 with the oldest first. A cursor column of 81 means that the row is
 * full and the wrap has yet to happen.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace amortize {
namespace {

std::string trimmed_row(const ScreenModel& screen, int row) {
  std::string text = screen.row_text(row);
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One character at a time, as the line editor's echo and short writes come.
void put_text(ScreenModel& screen, const std::string& text) {
  // The view points at the loop's own copy of the character, so it holds only for the length of
  // the call.
  for (char c : text) screen.put_text(std::string_view(&c, 1));
}

TEST(ScreenModelTest, EightyCharactersLeaveTheCursorWrapPendingOnTheSameRow) {
  ScreenModel screen;
  put_text(screen, std::string(79, 'a'));
  EXPECT_EQ(screen.cursor_column(), 80);
  put_text(screen, "b");
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 81);

  // The 81st character starts row 2; a line end then moves on once only.
  put_text(screen, "c");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 2);
  EXPECT_EQ(trimmed_row(screen, 1), std::string(79, 'a') + "b");
  EXPECT_EQ(trimmed_row(screen, 2), "c");
}

// A text of several rows' worth in one call wraps and scrolls as the same
// characters one at a time do.
TEST(ScreenModelTest, TextOfSeveralRowsWrapsAndScrolls) {
  ScreenModel screen;
  screen.set_colours(14, 2, 0);
  // The ten a's fill columns 71 to 80 of row 23 and the b's fill row 24. Only the "c" then
  // scrolls, once, which moves the a's to row 22 and the b's to row 23.
  screen.move_cursor(23, 71);
  screen.put_text(std::string(10, 'a') + std::string(80, 'b') + "cd");
  EXPECT_EQ(screen.scroll_count(), 1);
  EXPECT_EQ(screen.row_text(22).substr(70), std::string(10, 'a'));
  EXPECT_EQ(trimmed_row(screen, 23), std::string(80, 'b'));
  EXPECT_EQ(trimmed_row(screen, 24), "cd");
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 3);
  EXPECT_EQ(screen.cell(24, 2).foreground, 14);
  EXPECT_EQ(screen.cell(23, 80).background, 2);
  EXPECT_EQ(screen.cell(23, 1).foreground, 14);
  EXPECT_EQ(screen.cell(22, 70).foreground, 7);  // before the text
  // Exactly to column 80: the wrap stays pending.
  screen.put_text(std::string(78, 'e'));
  EXPECT_EQ(screen.cursor_column(), 81);
  EXPECT_EQ(screen.scroll_count(), 1);
  // An empty text must leave the pending wrap alone; acting on it would scroll the window with
  // nothing to write.
  screen.put_text("");
  EXPECT_EQ(screen.cursor_column(), 81);
}

TEST(ScreenModelTest, LineEndInTheWrapColumnLeavesNoEmptyRow) {
  ScreenModel screen;
  put_text(screen, std::string(80, 'q'));
  // The line end uses up the pending wrap. Wrapping first and then ending the line would put
  // "next" on row 3.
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
    // Row 24 gets no line end here, so the one scroll counted below comes from the new_line after
    // the colour change.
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
  // "x" and "y" take columns 79 and 80 of row 24; "z" forces the scroll that carries them up to
  // row 23.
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
  put_text(screen, "a");
  // Colours belong to the cell from the moment it is written, so this change must not reach the
  // "a" already on the screen.
  screen.set_colours(15, 2, 1);
  put_text(screen, "b");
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
  // Rows are held to 1..24 and columns to 1..80. Row 25 is out of the cursor's reach, and asking
  // for column 81 gives 80, so a move cannot set up a pending wrap.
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

// Many scrolls, a clear and a few more: the window reads the same whether
// the rows that left it are kept or not, and only the kept ones are there.
TEST(ScreenModelTest, WindowAfterScrollsAndAClearWithAndWithoutHistory) {
  struct Case {
    const char* name;
    ScreenModel::History history;
    std::size_t kept_after_scrolls;
    std::size_t kept_at_end;  // after a clear that keeps 24 rows and one scroll
  };
  // The 36 scrolled rows, the 24 rows of the full window at the clear and the one scroll after it
  // make 61.
  const Case cases[] = {
      {"kept", ScreenModel::History::kKept, 36, 61},
      {"none", ScreenModel::History::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel screen(c.history);
    // Of the 59 line ends, the first 23 take the cursor from row 1 to row 24 and the other 36
    // scroll, so L37 is then at the top.
    for (int n = 1; n <= 60; ++n) {
      put_text(screen, "L" + std::to_string(n));
      if (n < 60) screen.new_line();
    }
    EXPECT_EQ(screen.scroll_count(), 36);
    EXPECT_EQ(trimmed_row(screen, 1), "L37");
    EXPECT_EQ(trimmed_row(screen, 12), "L48");
    EXPECT_EQ(trimmed_row(screen, 24), "L60");
    EXPECT_EQ(screen.cell(24, 2).ch, '6');
    EXPECT_EQ(trimmed_row(screen, 25), "");
    EXPECT_EQ(screen.history_size(), c.kept_after_scrolls);
    EXPECT_THROW(screen.cell(26, 1), std::out_of_range);
    EXPECT_THROW(screen.cell(0, 1), std::out_of_range);
    EXPECT_THROW(screen.cell(24, 81), std::out_of_range);
    // An index equal to the size is one past the newest row. Without history that is already index
    // 0.
    EXPECT_THROW(screen.history_row(c.kept_after_scrolls), std::out_of_range);
    if (c.kept_after_scrolls != 0) {
      // Index 35 is the newest of the 36 rows, "L36". The cells of a history row count from 0,
      // unlike the columns of cell().
      EXPECT_EQ(screen.history_row(35)[1].ch, '3');
      EXPECT_EQ(screen.history_row(35)[2].ch, '6');
    }

    screen.clear();
    put_text(screen, "top");
    screen.move_cursor(24, 1);
    put_text(screen, "bottom");
    screen.new_line();
    EXPECT_EQ(screen.history_size(), c.kept_at_end);
    if (c.kept_at_end != 0) {
      // The clear added L37 to L60 as indexes 36 to 59; index 60 is the "top" row, pushed out by
      // the line end on row 24.
      EXPECT_EQ(screen.history_row(59)[1].ch, '6');
      EXPECT_EQ(screen.history_row(60)[0].ch, 't');
    }
    EXPECT_EQ(trimmed_row(screen, 1), "");
    EXPECT_EQ(trimmed_row(screen, 23), "bottom");
    EXPECT_EQ(trimmed_row(screen, 24), "");
    EXPECT_EQ(screen.cursor_row(), 24);
    // After the scrolls and the clear, row 2 must still mean the second row of the window, for
    // writing and reading alike.
    screen.move_cursor(2, 3);
    put_text(screen, "x");
    EXPECT_EQ(trimmed_row(screen, 2), "  x");
    EXPECT_EQ(screen.cell(2, 3).ch, 'x');
  }
}

}  // namespace
}  // namespace amortize
