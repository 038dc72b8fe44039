/*
 * Shows 24 rows of the history and the live window joined end to end, placed by a single distance
 * back from the live screen. take_key changes that distance, and cell, row_text and indicator work
 * from it and the model's current history size at each call. Output that scrolls during a review
 * therefore moves the rows shown.
 */
#include "console/screen_view.h"

#include <algorithm>

namespace amortize {

bool ScreenView::take_key(ViewKey key) {
  switch (key) {
    case ViewKey::kPageUp: move_back(kPageRows); return true;
    case ViewKey::kPageDown: move_back(-kPageRows); return true;
    case ViewKey::kRowUp: move_back(1); return true;
    case ViewKey::kRowDown: move_back(-1); return true;
    // Used up without moving the view, so a resize does not end a review.
    case ViewKey::kResize: return true;
    case ViewKey::kOther: break;
  }
  to_live();
  return false;
}

std::size_t ScreenView::rows_back() const { return std::min(back_, model_.history_size()); }

void ScreenView::move_back(std::ptrdiff_t rows) {
  const auto limit = static_cast<std::ptrdiff_t>(model_.history_size());
  // Signed, because a page forward can pass the live screen: 10 rows back less 23 is -13, which
  // the clamp turns into 0.
  const auto back = static_cast<std::ptrdiff_t>(rows_back()) + rows;
  back_ = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(back, 0, limit));
}

Cell ScreenView::cell(int row, int column) const {
  if (row == ScreenModel::kRows && reviewing()) {
    // The indicator in the colours of the text reversed.
    const std::string text = indicator();
    const auto index = static_cast<std::size_t>(column - 1);
    return Cell{index < text.size() ? text[index] : ' ', static_cast<std::uint8_t>(model_.background()),
                static_cast<std::uint8_t>(model_.foreground())};
  }
  // Row 25 of the live screen comes from the model, and so does the exception for a row outside
  // the screen.
  if (row < 1 || row > ScreenModel::kWindowRows) return model_.cell(row, column);
  // Row r of the view is row (history size - back + r) of the history
  // followed by the window.
  const std::size_t index = model_.history_size() - rows_back() + static_cast<std::size_t>(row - 1);
  // With 100 history rows and the view 10 back, row 1 has index 90, row 10 is the newest history
  // row, and row 11 has index 100, which is row 1 of the window.
  if (index < model_.history_size()) return model_.history_row(index).at(static_cast<std::size_t>(column - 1));
  return model_.cell(static_cast<int>(index - model_.history_size()) + 1, column);
}

std::string ScreenView::row_text(int row) const {
  std::string text(kLineWidth, ' ');
  // Going through cell() puts the indicator into row 25 during a review.
  for (int column = 1; column <= kLineWidth; ++column)
    text[static_cast<std::size_t>(column - 1)] = cell(row, column).ch;
  return text;
}

std::string ScreenView::indicator() const {
  // Counted from 1 for the operator: 100 history rows and 10 back give rows 91-114 of 124.
  const std::size_t first = model_.history_size() - rows_back() + 1;
  const std::size_t last = first + ScreenModel::kWindowRows - 1;
  const std::size_t total = model_.history_size() + ScreenModel::kWindowRows;
  // At most 74 characters: "Review rows 10000-10023 of 10024: ..." with
  // the history full and the view one row back.
  std::string text = "Review rows " + std::to_string(first) + "-" + std::to_string(last) + " of " +
                     std::to_string(total);
  if (first == 1) text += " (top)";
  return text + ": any other key returns to the live screen";
}

}  // namespace amortize
