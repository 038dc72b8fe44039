#include "console/screen_model.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace amortize {

namespace {

std::uint8_t palette_index(int colour) { return static_cast<std::uint8_t>(colour & 15); }

}  // namespace

ScreenModel::ScreenModel() {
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
  if (history_.size() == kHistoryRows) history_.pop_front();
  history_.push_back(row);
}

void ScreenModel::clear() {
  int last = kWindowRows;
  const auto blank_row = [](const Row& row) {
    return std::all_of(row.begin(), row.end(), [](const Cell& cell) { return cell.ch == ' '; });
  };
  while (last > 0 && blank_row(cells_[static_cast<std::size_t>(last - 1)])) --last;
  for (int row = 0; row < last; ++row) keep_in_history(cells_[static_cast<std::size_t>(row)]);
  for (auto& row : cells_) row.fill(blank());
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
  // Row 25 lies outside the window: only rows 1-24 move.
  keep_in_history(cells_[0]);
  std::move(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
  cells_[kWindowRows - 1].fill(blank());
  ++scrolls_;
}

void ScreenModel::put_at(int row, int column, char c) {
  if (row < 1 || row > kWindowRows || column < 1 || column > kColumns)
    throw std::out_of_range("screen cell outside the text window");
  Cell& cell = cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  cell = blank();
  cell.ch = c;
}

const Cell& ScreenModel::cell(int row, int column) const {
  return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

const ScreenModel::Row& ScreenModel::window_row(int row) const {
  return cells_.at(static_cast<std::size_t>(row - 1));
}

std::string ScreenModel::row_text(int row) const {
  const auto& cells = cells_.at(static_cast<std::size_t>(row - 1));
  std::string text(kColumns, ' ');
  for (std::size_t c = 0; c < text.size(); ++c) text[c] = cells[c].ch;
  return text;
}

}  // namespace amortize
