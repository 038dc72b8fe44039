// Terminal mode: ncurses, the 25 x 80 screen at the top left in the PC
// colours, the rest of the terminal in the border colour.
#ifndef AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_
#define AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_

#include <memory>

#include "console/console.h"

namespace amortize {

struct TerminalOptions {
  bool no_colour = false;  ///< NO_COLOR set and not empty: the terminal's own colours
};

/// Starts ncurses on the terminal of standard input and output; null when it
/// cannot start there (the caller then uses line mode). The caller has
/// checked that both are terminals and TERM is usable.
std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_TERMINAL_CONSOLE_H_
