// The 25 x 80 screen of character cells with colours, and its cursor.
// Rows and columns count from 1. The text window is rows 1-24; it scrolls,
// row 25 is never written. The cursor column can be 81, the wrap-pending
// position after a character was written in column 80. A model that keeps a
// history (the terminal's, for the review of what scrolled away) keeps the
// rows that leave the window at the top (scrolled off, or cleared away), the
// newest 10,000 of them; the other consoles keep none.
//
// Scrolling moves no cells: the window's 24 rows are a ring whose first row
// advances, and the history is a ring of rows too, taken in large blocks
// the first time a row goes to it, never a row at a time.
#ifndef AMORTIZE_CONSOLE_SCREEN_MODEL_H_
#define AMORTIZE_CONSOLE_SCREEN_MODEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/output_stream.h"

namespace amortize {

/// The colours of the PC's 16-colour text palette that the program uses
/// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light
/// grey, 8 to 15 their bright forms).
namespace pc_colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kLightGrey = 7;
}  // namespace pc_colour

/// The screen's colours, set once at the start: light grey on blue, with a
/// blue border.
inline constexpr int kScreenForeground = pc_colour::kLightGrey;
inline constexpr int kScreenBackground = pc_colour::kBlue;
inline constexpr int kScreenBorder = pc_colour::kBlue;

struct Cell {
  char ch = ' ';
  std::uint8_t foreground = pc_colour::kLightGrey;  ///< PC palette index 0..15
  std::uint8_t background = pc_colour::kBlack;      ///< PC palette index 0..15
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kWindowRows = 24;
  static constexpr int kWrapColumn = kLineWidth + 1;  ///< 81
  /// Rows kept in the history; beyond that the oldest is dropped first.
  static constexpr std::size_t kHistoryRows = 10000;
  /// The history's room grows by this many rows at a time.
  static constexpr std::size_t kHistoryBlockRows = 1024;

  using Row = std::array<Cell, kLineWidth>;

  /// Whether the rows that leave the window are kept.
  enum class History { kKept, kNone };

  explicit ScreenModel(History history = History::kKept);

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
  /// Places the characters at the cursor, a row's worth at a time; one
  /// placed in column 81 first goes to column 1 of the next row.
  void put_text(std::string_view text);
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
  Cell cell(int row, int column) const;
  /// The characters of a row (1..25), 80 of them.
  std::string row_text(int row) const;
  /// How many times the window has scrolled since start (for tests: the
  /// program itself never asks).
  long scroll_count() const { return scrolls_; }

  /// The rows that left the window, oldest first: at most kHistoryRows
  /// (none without a history).
  std::size_t history_size() const { return history_.size(); }
  /// Row 0..history_size()-1 of the history; anything else is a program
  /// error (std::out_of_range).
  const Row& history_row(std::size_t index) const;

 private:
  template <typename T>
  using Plane = std::array<std::array<T, kLineWidth>, kRows>;

  /// Where row 1..25 is held in the planes; anything else is a program
  /// error (std::out_of_range).
  std::size_t slot(int row) const;
  /// The row held in `slot` blank in the current colours.
  void blank_slot(std::size_t slot);
  void keep_in_history(std::size_t slot);

  // The characters and the two colours of each cell, a plane each, so that
  // a row's worth of text or colour is one block. Rows 1-24 are held from
  // slot top_ on, wrapping around; row 25 in the last slot.
  Plane<char> chars_{};
  Plane<std::uint8_t> foregrounds_{};
  Plane<std::uint8_t> backgrounds_{};
  int top_ = 0;
  bool keeps_history_;
  /// Until it is full, the history in order; then a ring whose oldest row
  /// is at history_start_.
  std::vector<Row> history_;
  std::size_t history_start_ = 0;
  int row_ = 1;
  int column_ = 1;
  // Until the program sets its own: the PC's light grey on black.
  int foreground_ = pc_colour::kLightGrey;
  int background_ = pc_colour::kBlack;
  int border_ = pc_colour::kBlack;
  long scrolls_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_SCREEN_MODEL_H_
