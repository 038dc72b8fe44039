/*
 * Checks the rows that a ScreenModel keeps once they leave its window, and ScreenView, which shows
 * them without changing the model. A test fills a model with write_lines, builds a view over it
 * and feeds it keys through take_key; row_text, cell, indicator and rows_back then tell what is
 * shown. The view treats history and window as one run of rows, oldest first, and shows 24 at a
 * time. While it stands back from the live screen, its row 25 carries the indicator in place of
 * the model's own row.
 */
#include "console/screen_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_model.h"

namespace amortize {
namespace {

std::string trimmed(std::string text) {
  // With only blanks in the text, npos + 1 wraps to 0 and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Lines "line 1" to "line N", each ended: the window then shows the last 23
// and an empty row 24 with the cursor; the N - 23 before are history.
void write_lines(ScreenModel& model, int count) {
  for (int n = 1; n <= count; ++n) {
    model.put_text("line " + std::to_string(n));
    model.new_line();
  }
}

TEST(ScreenModelHistoryTest, RowsLeavingTheWindowAreKeptUpToTheBound) {
  struct Case {
    const char* name;
    int lines;
    std::size_t size;
    const char* oldest;
    const char* newest;
  };
  const Case cases[] = {
      {"nothing scrolled yet", 23, 0, nullptr, nullptr},
      {"one scrolled off", 24, 1, "line 1", "line 1"},
      {"a 30-year report's worth", 560, 537, "line 1", "line 537"},
      {"exactly at the bound", 10023, 10000, "line 1", "line 10000"},
      {"beyond the bound, oldest dropped first", 10050, 10000, "line 28", "line 10027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model;
    write_lines(model, c.lines);
    // This has to stop the test on a mismatch, because the size is used below to index the
    // history.
    ASSERT_EQ(model.history_size(), c.size);
    // With no rows there is nothing to index: c.size - 1 would wrap round, and the expected texts
    // are null.
    if (c.size == 0) continue;
    const auto text = [&](std::size_t i) {
      std::string row;
      for (const Cell& cell : model.history_row(i)) row += cell.ch;
      return trimmed(row);
    };
    EXPECT_EQ(text(0), c.oldest);
    EXPECT_EQ(text(c.size - 1), c.newest);
  }
}

TEST(ScreenModelHistoryTest, ClearKeepsTheRowsItWipesDownToTheLastUsedOne) {
  ScreenModel model;
  model.clear();  // start-up: a blank screen keeps nothing
  EXPECT_EQ(model.history_size(), 0u);
  model.put_text("MENU");
  model.move_cursor(3, 5);
  model.put_text("CHOICE");
  model.clear();
  // "CHOICE" on row 3 is the last text, so rows 1 to 3 are kept, the blank row 2 among them to
  // hold the spacing, and rows 4 to 24 are not.
  ASSERT_EQ(model.history_size(), 3u);
  const auto text = [&](std::size_t i) {
    std::string row;
    for (const Cell& cell : model.history_row(i)) row += cell.ch;
    return trimmed(row);
  };
  EXPECT_EQ(text(0), "MENU");
  EXPECT_EQ(text(1), "");
  EXPECT_EQ(text(2), "    CHOICE");
  EXPECT_EQ(trimmed(model.row_text(1)), "");
}

// 100 lines: history "line 1".."line 77", the window "line 78".."line 100"
// and an empty row 24; 101 rows in all.
TEST(ScreenViewTest, ReviewKeysMoveTheViewOverHistoryAndWindow) {
  using K = ViewKey;
  struct Case {
    const char* name;
    std::vector<ViewKey> keys;
    const char* top;  // row 1 as shown
    const char* bottom;  // row 24 as shown
    std::string row_25;
    bool last_key_used;
  };
  // A page is 23 rows, so neighbouring pages share one row. From row 78 of 101, page up gives tops
  // of 55, 32 and 9, and a fourth stops at 1. Page down from there gives 24, and moving down stops
  // at 78, the live screen.
  const Case cases[] = {
      {"live screen", {}, "line 78", "", "", true},
      {"page up", {K::kPageUp}, "line 55", "line 78",
       "Review rows 55-78 of 101: any other key returns to the live screen", true},
      {"at the top", {K::kPageUp, K::kPageUp, K::kPageUp, K::kPageUp}, "line 1", "line 24",
       "Review rows 1-24 of 101 (top): any other key returns to the live screen", true},
      {"page down from the top", {K::kPageUp, K::kPageUp, K::kPageUp, K::kPageUp, K::kPageDown}, "line 24",
       "line 47", "Review rows 24-47 of 101: any other key returns to the live screen", true},
      {"one row up", {K::kRowUp}, "line 77", "line 100",
       "Review rows 77-100 of 101: any other key returns to the live screen", true},
      {"rows down stop at the live screen", {K::kRowUp, K::kRowDown, K::kRowDown}, "line 78", "", "", true},
      {"page down on the live screen", {K::kPageDown}, "line 78", "", "", true},
      {"page down back to the bottom", {K::kPageUp, K::kRowUp, K::kPageDown, K::kPageDown}, "line 78", "", "",
       true},
      {"a resize while reviewing keeps the place", {K::kPageUp, K::kPageUp, K::kResize}, "line 32", "line 55",
       "Review rows 32-55 of 101: any other key returns to the live screen", true},
      {"any other key returns to the live screen and goes on", {K::kPageUp, K::kOther}, "line 78", "", "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model;
    model.set_colours(7, 1, 1);
    write_lines(model, 100);
    const std::string live_row_24 = model.row_text(24);
    ScreenView view(model);
    bool used = true;
    // Only the answer for the last key is kept; with no keys at all it stays true.
    for (ViewKey key : c.keys) used = view.take_key(key);
    EXPECT_EQ(used, c.last_key_used);
    EXPECT_EQ(trimmed(view.row_text(1)), c.top);
    EXPECT_EQ(trimmed(view.row_text(24)), c.bottom);
    EXPECT_EQ(trimmed(view.row_text(25)), c.row_25);
    // An empty expected row 25 stands for the live screen, so the same field also tells whether a
    // review should be on.
    EXPECT_EQ(view.reviewing(), !c.row_25.empty());
    // The model is untouched: its window, cursor and row 25 as before.
    EXPECT_EQ(trimmed(model.row_text(1)), "line 78");
    EXPECT_EQ(model.row_text(24), live_row_24);
    EXPECT_EQ(trimmed(model.row_text(25)), "");
    EXPECT_EQ(model.cursor_row(), 24);
    EXPECT_EQ(model.cursor_column(), 1);
  }
}

TEST(ScreenViewTest, IndicatorInReversedColoursAndWithinTheRow) {
  ScreenModel model;
  model.set_colours(7, 1, 1);
  write_lines(model, 10100);
  ScreenView view(model);
  view.take_key(ViewKey::kRowUp);
  EXPECT_EQ(view.indicator(), "Review rows 10000-10023 of 10024: any other key returns to the live screen");
  EXPECT_LE(view.indicator().size(), 80u);
  EXPECT_EQ(view.cell(25, 1).ch, 'R');
  EXPECT_EQ(view.cell(25, 1).foreground, 1);
  EXPECT_EQ(view.cell(25, 1).background, 7);
  // Column 80 lies beyond the 74 characters of the indicator, so this shows that the reversed
  // colours fill the whole row.
  EXPECT_EQ(view.cell(25, 80).background, 7);
  // The history's oldest row at the top, after enough pages.
  for (int i = 0; i < 500; ++i) view.take_key(ViewKey::kPageUp);
  EXPECT_EQ(trimmed(view.row_text(1)), "line 78");
  // 500 pages of 23 rows would go back 11500, more than there are; the view stops at the size of
  // the history.
  EXPECT_EQ(view.rows_back(), 10000u);
}

TEST(ScreenViewTest, NoHistoryMeansNoReview) {
  ScreenModel model;
  write_lines(model, 5);
  ScreenView view(model);
  // The key counts as used although the view cannot move: the result tells whether the key was a
  // review key, not whether anything changed.
  EXPECT_TRUE(view.take_key(ViewKey::kPageUp));
  EXPECT_FALSE(view.reviewing());
  EXPECT_EQ(trimmed(view.row_text(1)), "line 1");
  EXPECT_EQ(trimmed(view.row_text(25)), "");
}

}  // namespace
}  // namespace amortize
