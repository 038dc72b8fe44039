// Terminal mode: ncurses, the 25 x 80 screen at the top left in the PC
// colours, the rest of the terminal in the border colour.
#ifndef AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_
#define AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_

#include <memory>
#include <span>

#include "console/console.h"
#include "console/screen_view.h"

namespace amortize {

struct TerminalOptions {
  bool no_colour = false;  ///< NO_COLOR set and not empty: the terminal's own colours
};

/// How a PC palette index 0..15 (0 black, 1 blue, 2 green, 3 cyan, 4 red,
/// 5 magenta, 6 brown, 7 light grey, 8..15 their bright forms) is shown on a
/// terminal with `terminal_colours` colours: the curses colour number, and
/// `bold` when the terminal has fewer than 16 colours and the bright form of
/// a foreground can only be shown as bold.
struct TerminalColour {
  short colour;
  bool bold;
};
TerminalColour terminal_colour(int pc_index, int terminal_colours);

/// A key as curses reads it: a function key (its KEY_ code) or a character.
struct TerminalKey {
  bool function_key;
  int code;
};

/// What a key means to the line editor (an editor_key code, or 0 for none)
/// and to the review of the rows that left the screen (ViewKey::kOther for
/// none).
struct KeyBinding {
  TerminalKey key;
  int editor_key;
  ViewKey view_key;
};

/// The one table of the keys the terminal console acts on, each key once.
std::span<const KeyBinding> key_bindings();
/// The line editor's key: the table's, else a printable ASCII character
/// (is_printable_byte, below 128) as itself, else 0 (ignored). Characters
/// beyond ASCII are decoded by the locale before this
/// (typed_code_page_437_byte).
int editor_key_of(TerminalKey key);
/// The review's key: the table's, else ViewKey::kOther.
ViewKey view_key_of(TerminalKey key);

/// True when the terminal on `fd` can give no key any more: it hung up (its
/// window closed, its connection dropped), whether or not SIGHUP reached the
/// program, or it reads end of file. False while it is merely quiet or has
/// keys waiting. Does not wait. The key wait takes this as the end of input.
bool terminal_input_ended(int fd);

/// Starts ncurses on the terminal of standard input and output; null when it
/// cannot start there (the caller then uses line mode). The caller has
/// checked that both are terminals and TERM is usable, and has installed the
/// signal handlers first (ncurses then leaves SIGINT, SIGTERM, SIGHUP, SIGQUIT alone).
///
/// The screen is drawn from the model before every read and at most every
/// 50 ms during output. Keys are read in raw mode while a line is typed
/// (Ctrl-C is then a key), in cbreak mode with signals otherwise (Ctrl-C is
/// SIGINT). A terminal smaller than 80 x 25 shows a short notice until it is
/// resized. A terminal that hangs up while a key is awaited is the end of
/// input (RunTimeError "input ended"), never a wait for ever. While a key
/// is awaited, PageUp, PageDown, Shift+Up and Shift+Down move a view over
/// the rows that left the screen (ScreenView); any other key returns to the
/// live screen and then acts as usual.
/// shut_down() restores the terminal and writes the text window's
/// rows, without colours, to the normal screen; the destructor calls it.
/// The size is curses': the terminal's own when LINES and COLUMNS are not in
/// the environment (main removes them before this).
std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_
