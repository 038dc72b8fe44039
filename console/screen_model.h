// The 25 x 80 screen of character cells with colours, and its cursor.
// Rows and columns count from 1. The text window is rows 1-24; it scrolls,
// row 25 is never written. The cursor column can be 81, the wrap-pending
// position after a character was written in column 80. The rows that leave
// the window at the top (scrolled off, or cleared away) are kept as its
// history, the newest 10,000 of them, for the terminal's review of them.
#ifndef AMORTIZE_CONSOLE_SCREEN_MODEL_H_
#define AMORTIZE_CONSOLE_SCREEN_MODEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace amortize {

struct Cell {
  char ch = ' ';
  std::uint8_t foreground = 7;  ///< PC palette index 0..15
  std::uint8_t background = 0;  ///< PC palette index 0..15
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWindowRows = 24;
  static constexpr int kWrapColumn = kColumns + 1;  ///< 81
  /// Rows kept in the history; beyond that the oldest is dropped first.
  static constexpr std::size_t kHistoryRows = 10000;

  using Row = std::array<Cell, kColumns>;

  ScreenModel();

  /// Colours for later writing, clearing and scrolling; each is taken modulo
  /// 16 (PC palette index 0..15). Cells already written keep theirs.
  void set_colours(int foreground, int background, int border);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }

  /// Blanks in the current colours on all 25 rows; cursor to row 1, column 1.
  /// The window's rows down to its last one that is not blank go to the
  /// history first.
  void clear();
  /// Row clamped to 1..24, column to 1..80.
  void move_cursor(int row, int column);
  /// Places one character; from column 81 it first goes to column 1 of the
  /// next row. Returns true when it wrapped so.
  bool put_char(char c);
  /// Column 1 of the next row, scrolling rows 1-24 at row 24.
  void new_line();

  /// Rows 1-24 up by one (row 1 goes to the history), row 24 blank in the
  /// current colours; the cursor does not move. Row 25 is untouched.
  void scroll_window();
  /// Sets the cell at row 1..24, column 1..80 in the current colours without
  /// moving the cursor (the line editor redraws its line with this).
  void put_at(int row, int column, char c);
  /// Puts the cursor at row 1..24, column 1..81 (81: wrap pending), clamped.
  void place_cursor(int row, int column);

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  /// Row 1..25, column 1..80; anything else is a program error
  /// (std::out_of_range).
  const Cell& cell(int row, int column) const;
  /// The characters of a row (1..25), 80 of them.
  std::string row_text(int row) const;
  /// How many times the window has scrolled since start.
  long scroll_count() const { return scrolls_; }

  /// The rows that left the window, oldest first: at most kHistoryRows.
  std::size_t history_size() const { return history_.size(); }
  /// Row 0..history_size()-1 of the history; anything else is a program
  /// error (std::out_of_range).
  const Row& history_row(std::size_t index) const { return history_.at(index); }
  /// A row of the window (1..25) as it stands.
  const Row& window_row(int row) const;

 private:
  Cell blank() const;
  void keep_in_history(const Row& row);

  std::array<Row, kRows> cells_{};
  std::deque<Row> history_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  long scrolls_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_SCREEN_MODEL_H_
