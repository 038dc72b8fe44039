#include "console/screen_model.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace amortize {

namespace {

std::uint8_t palette_index(int colour) { return static_cast<std::uint8_t>(colour & 15); }

}  // namespace

ScreenModel::ScreenModel(History history) : keeps_history_(history == History::kKept) {
  for (auto& row : cells_) row.fill(blank());
}

void ScreenModel::set_colours(int foreground, int background, int border) {
  foreground_ = palette_index(foreground);
  background_ = palette_index(background);
  border_ = palette_index(border);
}

Cell ScreenModel::blank() const {
  return Cell{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
}

void ScreenModel::keep_in_history(const Row& row) {
  if (!keeps_history_) return;
  if (history_.size() == kHistoryRows) {
    // Full: the newest row takes the place of the oldest.
    history_[history_start_] = row;
    history_start_ = (history_start_ + 1) % kHistoryRows;
    return;
  }
  if (history_.size() == history_.capacity())
    history_.reserve(std::min(kHistoryRows, history_.capacity() + kHistoryBlockRows));
  history_.push_back(row);
}

const ScreenModel::Row& ScreenModel::history_row(std::size_t index) const {
  if (index >= history_.size()) throw std::out_of_range("history row beyond the history");
  return history_[(history_start_ + index) % kHistoryRows];
}

std::size_t ScreenModel::slot(int row) const {
  if (row < 1 || row > kRows) throw std::out_of_range("screen row outside the screen");
  if (row == kRows) return kRows - 1;
  return static_cast<std::size_t>((top_ + row - 1) % kWindowRows);
}

void ScreenModel::clear() {
  int last = kWindowRows;
  const auto blank_row = [](const Row& row) {
    return std::all_of(row.begin(), row.end(), [](const Cell& cell) { return cell.ch == ' '; });
  };
  while (last > 0 && blank_row(row_cells(last))) --last;
  for (int row = 1; row <= last; ++row) keep_in_history(row_cells(row));
  for (auto& row : cells_) row.fill(blank());
  top_ = 0;
  row_ = 1;
  column_ = 1;
}

void ScreenModel::move_cursor(int row, int column) {
  row_ = std::clamp(row, 1, kWindowRows);
  column_ = std::clamp(column, 1, kColumns);
}

void ScreenModel::place_cursor(int row, int column) {
  row_ = std::clamp(row, 1, kWindowRows);
  column_ = std::clamp(column, 1, kWrapColumn);
}

bool ScreenModel::put_char(char c) {
  const bool wrapped = column_ == kWrapColumn;
  if (wrapped) new_line();
  put_at(row_, column_, c);
  ++column_;
  return wrapped;
}

void ScreenModel::put_text(std::string_view text) {
  while (!text.empty()) {
    if (column_ == kWrapColumn) new_line();
    const std::size_t room = static_cast<std::size_t>(kWrapColumn - column_);
    const std::string_view piece = text.substr(0, room);
    Row& row = row_cells(row_);
    const Cell written = blank();
    for (std::size_t i = 0; i < piece.size(); ++i) {
      Cell& cell = row[static_cast<std::size_t>(column_ - 1) + i];
      cell = written;
      cell.ch = piece[i];
    }
    column_ += static_cast<int>(piece.size());
    text.remove_prefix(piece.size());
  }
}

void ScreenModel::new_line() {
  column_ = 1;
  if (row_ >= kWindowRows) {
    scroll_window();
    row_ = kWindowRows;
  } else {
    ++row_;
  }
}

void ScreenModel::scroll_window() {
  // Row 25 lies outside the window: only rows 1-24 move. Row 1's cells
  // become the blank row 24.
  Row& leaving = row_cells(1);
  keep_in_history(leaving);
  leaving.fill(blank());
  top_ = (top_ + 1) % kWindowRows;
  ++scrolls_;
}

void ScreenModel::put_at(int row, int column, char c) {
  if (row < 1 || row > kWindowRows || column < 1 || column > kColumns)
    throw std::out_of_range("screen cell outside the text window");
  Cell& cell = row_cells(row)[static_cast<std::size_t>(column - 1)];
  cell = blank();
  cell.ch = c;
}

const Cell& ScreenModel::cell(int row, int column) const {
  return row_cells(row).at(static_cast<std::size_t>(column - 1));
}

const ScreenModel::Row& ScreenModel::window_row(int row) const { return row_cells(row); }

std::string ScreenModel::row_text(int row) const {
  const auto& cells = row_cells(row);
  std::string text(kColumns, ' ');
  for (std::size_t c = 0; c < text.size(); ++c) text[c] = cells[c].ch;
  return text;
}

}  // namespace amortize
