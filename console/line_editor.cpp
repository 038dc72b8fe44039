#include "console/line_editor.h"

#include <cstddef>

#include "text/code_page_437.h"

namespace amortize {

KeySource::~KeySource() = default;

namespace {

// The line lives at consecutive cells from where the cursor stood when
// editing began; a start in column 81 puts character 0 at column 1 of the
// next row, the same place a written character would go.
class Editor {
 public:
  Editor(ScreenModel& model)
      : model_(model), start_row_(model.cursor_row()), start_column_(model.cursor_column()) {
    line_.reserve(static_cast<std::size_t>(kMaxLineLength));
  }

  EditedLine run(KeySource& keys) {
    for (;;) {
      const int key = keys.next_key();
      if (is_printable_byte(key)) {
        if (line_.size() >= static_cast<std::size_t>(kMaxLineLength)) {
          keys.refuse_key();
          continue;
        }
        line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(key));
        redraw_from(cursor_, line_.size() - 1);
        ++cursor_;
      } else {
        switch (key) {
          case editor_key::kEnter:
          case editor_key::kLineFeed:
            return finish(false);
          case editor_key::kCtrlC:
            return finish(true);
          case editor_key::kBackspace:
          case editor_key::kRubout:
            if (cursor_ > 0) {
              --cursor_;
              erase_at(cursor_);
            }
            break;
          case editor_key::kDelete:
            if (cursor_ < line_.size()) erase_at(cursor_);
            break;
          case editor_key::kLeft:
            if (cursor_ > 0) --cursor_;
            break;
          case editor_key::kRight:
            if (cursor_ < line_.size()) ++cursor_;
            break;
          case editor_key::kHome:
            cursor_ = 0;
            break;
          case editor_key::kEnd:
            cursor_ = line_.size();
            break;
          case editor_key::kEscape: {
            const std::size_t old_size = line_.size();
            line_.clear();
            cursor_ = 0;
            redraw_from(0, old_size);
            break;
          }
          default:
            break;
        }
      }
      show_cursor();
    }
  }

 private:
  std::size_t offset(std::size_t index) const {
    return static_cast<std::size_t>(start_column_ - 1) + index;
  }
  int row_of(std::size_t index) const {
    return start_row_ + static_cast<int>(offset(index) / kLineWidth);
  }
  int column_of(std::size_t index) const {
    return static_cast<int>(offset(index) % kLineWidth) + 1;
  }

  // Redraws characters [from, to) of the old or new line: cells beyond the
  // line's end become blanks. Scrolls first when the line has grown past
  // row 24, moving the line's start up with the window.
  void redraw_from(std::size_t from, std::size_t old_size) {
    if (!line_.empty()) {
      while (row_of(line_.size() - 1) > ScreenModel::kWindowRows) {
        model_.scroll_window();
        --start_row_;
      }
    }
    const std::size_t end = line_.size() > old_size ? line_.size() : old_size;
    for (std::size_t i = from; i < end; ++i) {
      const int row = row_of(i);
      if (row < 1 || row > ScreenModel::kWindowRows) continue;
      model_.put_at(row, column_of(i), i < line_.size() ? line_[i] : ' ');
    }
  }

  void erase_at(std::size_t index) {
    const std::size_t old_size = line_.size();
    line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(index));
    redraw_from(index, old_size);
  }

  void show_cursor() {
    if (cursor_ == line_.size()) {
      place_after_line();
    } else {
      model_.place_cursor(row_of(cursor_), column_of(cursor_));
    }
  }

  // After the last character, exactly where writing the line would have left
  // the cursor: column 81 of the last row when the line ends in column 80.
  void place_after_line() {
    if (line_.empty()) {
      model_.place_cursor(start_row_, start_column_);
    } else {
      const std::size_t last = line_.size() - 1;
      model_.place_cursor(row_of(last), column_of(last) + 1);
    }
  }

  EditedLine finish(bool stopped) {
    place_after_line();
    return EditedLine{line_, stopped};
  }

  ScreenModel& model_;
  int start_row_;
  int start_column_;
  std::string line_;
  std::size_t cursor_ = 0;
};

}  // namespace

EditedLine edit_line(ScreenModel& model, KeySource& keys) { return Editor(model).run(keys); }

}  // namespace amortize
