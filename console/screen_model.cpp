/*
 * Turns writes at the cursor into cells of three parallel planes, and reaches each row through
 * slot(), so a scroll only advances top_ and no row is copied down the window. Text entering
 * put_text may call new_line at the wrap column, and that calls scroll_window on row 24, where the
 * leaving row is saved before its slot is reused. Colours are read at the moment a cell is written
 * or blanked, so set_colours has to come before the output it is meant for.
 */
#include "console/screen_model.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace amortize {

namespace {

// Keeps the low four bits: 17 becomes 1 and -1 becomes 15.
std::uint8_t palette_index(int colour) { return static_cast<std::uint8_t>(colour & 15); }

constexpr std::array<char, kLineWidth> kBlankChars = [] {
  std::array<char, kLineWidth> blanks{};
  blanks.fill(' ');
  return blanks;
}();

}  // namespace

// The planes start as zero bytes, which clear() would not count as blank, so each slot gets spaces
// and the default colours first.
ScreenModel::ScreenModel(History history) : keeps_history_(history == History::kKept) {
  for (std::size_t s = 0; s < static_cast<std::size_t>(kRows); ++s) blank_slot(s);
}

void ScreenModel::set_colours(int foreground, int background, int border) {
  foreground_ = palette_index(foreground);
  background_ = palette_index(background);
  border_ = palette_index(border);
}

void ScreenModel::blank_slot(std::size_t slot) {
  chars_.at(slot).fill(' ');
  foregrounds_.at(slot).fill(static_cast<std::uint8_t>(foreground_));
  backgrounds_.at(slot).fill(static_cast<std::uint8_t>(background_));
}

std::size_t ScreenModel::slot(int row) const {
  if (row < 1 || row > kRows) throw std::out_of_range("screen row outside the screen");
  if (row == kRows) return kRows - 1;
  // With top_ at 5, row 1 is in slot 5 and row 24 in slot (5 + 23) % 24 = 4.
  return static_cast<std::size_t>((top_ + row - 1) % kWindowRows);
}

void ScreenModel::keep_in_history(std::size_t slot) {
  if (!keeps_history_) return;
  Row row;
  for (std::size_t c = 0; c < row.size(); ++c)
    row[c] = Cell{chars_.at(slot)[c], foregrounds_.at(slot)[c], backgrounds_.at(slot)[c]};
  if (history_.size() == kHistoryRows) {
    // Full: the newest row takes the place of the oldest.
    history_[history_start_] = row;
    history_start_ = (history_start_ + 1) % kHistoryRows;
    return;
  }
  // Asking for the room here replaces the vector's own growth; the last step goes from 9216 rows
  // to 10000, not 10240.
  if (history_.size() == history_.capacity())
    history_.reserve(std::min(kHistoryRows, history_.capacity() + kHistoryBlockRows));
  history_.push_back(row);
}

const ScreenModel::Row& ScreenModel::history_row(std::size_t index) const {
  if (index >= history_.size()) throw std::out_of_range("history row beyond the history");
  // Before the ring is full history_start_ is 0 and the index is used unchanged. Once full, with
  // the start at 3, index 9999 gives entry 2, the newest.
  return history_[(history_start_ + index) % kHistoryRows];
}

void ScreenModel::clear() {
  // Only characters are compared, so a row of spaces counts as blank whatever its colours. Blank
  // rows above the last written one are still kept.
  int last = kWindowRows;
  while (last > 0 && chars_[slot(last)] == kBlankChars) --last;
  // This has to run before the blanking and before top_ is reset, since slot() finds the rows
  // through top_.
  for (int row = 1; row <= last; ++row) keep_in_history(slot(row));
  for (std::size_t s = 0; s < static_cast<std::size_t>(kRows); ++s) blank_slot(s);
  top_ = 0;
  row_ = 1;
  column_ = 1;
}

void ScreenModel::move_cursor(int row, int column) {
  row_ = std::clamp(row, 1, kWindowRows);
  column_ = std::clamp(column, 1, kLineWidth);
}

void ScreenModel::place_cursor(int row, int column) {
  row_ = std::clamp(row, 1, kWindowRows);
  column_ = std::clamp(column, 1, kWrapColumn);
}

void ScreenModel::put_text(std::string_view text) {
  while (!text.empty()) {
    // The wrap waits for a further character, so text ending in column 80 of row 24 does not
    // scroll yet. Five characters from column 79 put two there, leave the column at 81, and the
    // next pass writes three on the new row.
    if (column_ == kWrapColumn) new_line();
    // From the cursor to column 80 at most: one block in each plane.
    const auto from = static_cast<std::size_t>(column_ - 1);
    const std::string_view piece = text.substr(0, static_cast<std::size_t>(kLineWidth) - from);
    const std::size_t s = slot(row_);
    std::copy(piece.begin(), piece.end(), chars_.at(s).begin() + static_cast<std::ptrdiff_t>(from));
    std::fill_n(foregrounds_.at(s).begin() + static_cast<std::ptrdiff_t>(from), piece.size(),
                static_cast<std::uint8_t>(foreground_));
    std::fill_n(backgrounds_.at(s).begin() + static_cast<std::ptrdiff_t>(from), piece.size(),
                static_cast<std::uint8_t>(background_));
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
  // Row 25 lies outside the window: only rows 1-24 move. Row 1's slot
  // becomes the blank row 24.
  const std::size_t leaving = slot(1);
  // The order matters: blanking first would save an empty row. With top_ at 0, slot 0 is saved and
  // blanked, and advancing top_ to 1 makes it row 24.
  keep_in_history(leaving);
  blank_slot(leaving);
  top_ = (top_ + 1) % kWindowRows;
  ++scrolls_;
}

void ScreenModel::put_at(int row, int column, char c) {
  // slot() would accept row 25, so the window's limit is checked here; the plain indexing below
  // relies on the column check.
  if (row < 1 || row > kWindowRows || column < 1 || column > kLineWidth)
    throw std::out_of_range("screen cell outside the text window");
  const std::size_t s = slot(row);
  const auto c_index = static_cast<std::size_t>(column - 1);
  chars_[s][c_index] = c;
  foregrounds_[s][c_index] = static_cast<std::uint8_t>(foreground_);
  backgrounds_[s][c_index] = static_cast<std::uint8_t>(background_);
}

Cell ScreenModel::cell(int row, int column) const {
  const std::size_t s = slot(row);
  // Column 0 wraps to a huge index, which at() rejects like a column above 80.
  const auto c_index = static_cast<std::size_t>(column - 1);
  return Cell{chars_[s].at(c_index), foregrounds_[s].at(c_index), backgrounds_[s].at(c_index)};
}

std::string ScreenModel::row_text(int row) const {
  const auto& chars = chars_[slot(row)];
  return std::string(chars.data(), chars.size());
}

}  // namespace amortize
