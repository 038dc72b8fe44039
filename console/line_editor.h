// The line editor of the terminal and test consoles: a typed line of at most
// 255 characters edited in place on the screen model, starting at the cursor
// and wrapping over rows (scrolling the window when it reaches row 24).
#ifndef AMORTIZE_CONSOLE_LINE_EDITOR_H_
#define AMORTIZE_CONSOLE_LINE_EDITOR_H_

#include <string>

#include "console/screen_model.h"

namespace amortize {

/// Characters of a typed line, in every console: the editor refuses more,
/// line mode keeps the first ones of a longer line.
inline constexpr int kMaxLineLength = 255;

/// The keys the editor knows. The printable bytes (is_printable_byte:
/// 32..126 and the code page 437 bytes 128..255) are typed as themselves;
/// every other code not listed here is ignored.
namespace editor_key {
inline constexpr int kCtrlC = 3;         ///< ETX: the stop request while typing
inline constexpr int kBackspace = 8;     ///< BS: removes the character before the cursor
inline constexpr int kLineFeed = 10;     ///< LF: Enter
inline constexpr int kEnter = 13;        ///< CR: Enter
inline constexpr int kEscape = 27;       ///< ESC: clears the line
inline constexpr int kRubout = 127;      ///< DEL: what most terminals send for Backspace
inline constexpr int kLeft = 0x101;      ///< cursor one character left
inline constexpr int kRight = 0x102;     ///< cursor one character right
inline constexpr int kHome = 0x103;      ///< cursor to the start of the line
inline constexpr int kEnd = 0x104;       ///< cursor after the last character
inline constexpr int kDelete = 0x105;    ///< removes the character at the cursor
}  // namespace editor_key

/// Where the editor gets its keys from.
class KeySource {
 public:
  virtual ~KeySource();
  /// The next key, waiting for it. May throw (end of input, a stop request
  /// noticed while waiting).
  virtual int next_key() = 0;
  /// A key was refused (the line is full): the beep.
  virtual void refuse_key() = 0;
};

struct EditedLine {
  std::string text;      ///< the line as it stood, at most kMaxLineLength characters
  bool stopped = false;  ///< ended by Ctrl-C instead of Enter
};

/// Edits one line starting at the model's cursor (column 81 included: the
/// first character then starts the next row) until Enter or Ctrl-C. On
/// return the cursor is after the line's last character, as if the line had
/// been written there (column 81 when it ends in column 80), whichever key
/// ended it and wherever the cursor was in the line.
EditedLine edit_line(ScreenModel& model, KeySource& keys);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_LINE_EDITOR_H_
