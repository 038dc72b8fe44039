// What the terminal shows of the screen model: the live screen, or, while
// the operator reviews the rows that scrolled away, a view of 24 rows over
// the model's history followed by the live window, with an indicator on
// row 25 (which the program itself never writes). The view changes nothing
// in the model: the typed line, the cursor and the output stay as they are.
#ifndef AMORTIZE_CONSOLE_SCREEN_VIEW_H_
#define AMORTIZE_CONSOLE_SCREEN_VIEW_H_

#include <cstddef>
#include <string>

#include "console/screen_model.h"

namespace amortize {

/// The keys of the review, as the terminal reads them while an answer is
/// awaited.
enum class ViewKey {
  kPageUp,    ///< a page back (23 rows, one row kept from the page before)
  kPageDown,  ///< a page forward, at most to the live screen
  kRowUp,     ///< Shift+Up: one row back
  kRowDown,   ///< Shift+Down: one row forward
  kResize,    ///< the terminal changed size: not a key of the operator's
  kOther,     ///< any other key: it goes on to the line editor
};

class ScreenView {
 public:
  static constexpr int kPageRows = ScreenModel::kWindowRows - 1;  ///< 23

  explicit ScreenView(const ScreenModel& model) : model_(model) {}

  /// Acts on a key. True when the view used it up (a review key, a resize);
  /// false for a key that goes on to the line editor, after the view has
  /// returned to the live screen.
  bool take_key(ViewKey key);

  /// How many rows of history lie below the top row shown and above the top
  /// of the window: 0 on the live screen, at most the history's size.
  std::size_t rows_back() const;
  bool reviewing() const { return rows_back() > 0; }
  void to_live() { back_ = 0; }

  /// The cell shown at row 1..25, column 1..80.
  Cell cell(int row, int column) const;
  /// The characters shown on a row (1..25), 80 of them.
  std::string row_text(int row) const;
  /// The text of row 25 while reviewing: where the view stands and how to
  /// return. At most 80 characters.
  std::string indicator() const;

 private:
  void move_back(std::ptrdiff_t rows);

  const ScreenModel& model_;
  std::size_t back_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_SCREEN_VIEW_H_
