// Line mode: answers read one line at a time from standard input, the
// transcript of the screen on standard output (no colours, no escapes).
#ifndef AMORTIZE_CONSOLE_LINE_CONSOLE_H_
#define AMORTIZE_CONSOLE_LINE_CONSOLE_H_

#include <memory>

#include "console/console.h"

namespace amortize {

/// A console on these descriptors (normally 0 and 1).
std::unique_ptr<Console> make_line_console(int input_fd, int output_fd);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_LINE_CONSOLE_H_
