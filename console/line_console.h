// Line mode: answers read one line at a time from standard input, the
// transcript of the screen on standard output (no colours, no escapes).
#ifndef AMORTIZE_CONSOLE_LINE_CONSOLE_H_
#define AMORTIZE_CONSOLE_LINE_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

namespace amortize {

/// The control characters of the transcript.
namespace transcript_char {
inline constexpr char kClearScreen = '\f';  ///< FF, 12: clear_screen
inline constexpr char kLineEnd = '\n';      ///< LF, 10: end_line, a wrap, a move off column 1
inline constexpr char kBlank = ' ';         ///< the blanks of a move to a column
}  // namespace transcript_char

/// The transcript rules of line mode, shared by the line and test consoles:
/// every character written, "\n" for a line end, "\n" before a character
/// written in column 81, "\f" for a clear, "\n" (unless in column 1) and
/// column-1 blanks for a move. Rows are not represented. Keeps its own
/// column (1..81), so an echoed line follows the same wrap rule.
class Transcript {
 public:
  void clear_screen();
  void put_text(std::string_view text);
  void end_line();
  /// A move of the cursor to column 1..80.
  void move_to_column(int column);
  /// A line end that the terminal has already shown (its echo of Enter):
  /// column 1, nothing written.
  void line_end_shown_elsewhere();

  int column() const { return column_; }
  const std::string& text() const { return text_; }
  /// Hands the text over (line mode writes it out) and starts afresh; the
  /// column stays.
  std::string take_text();

 private:
  std::string text_;
  int column_ = 1;
};

/// A console on these descriptors (normally 0 and 1). Output is buffered and
/// written before each read, whenever 64 KiB are waiting, in flush() and in
/// shut_down(); a failed write raises RunTimeError "output failed" with the
/// system's reason (output_failed_text); the end of input while a line is
/// awaited raises RunTimeError "input ended". SIGINT while waiting for input,
/// or for room on standard output (a reader that reads nothing), is a
/// StopRequest, and once a stop request has been acted on the transcript is
/// only offered, never waited for: "*Break*" goes out as far as the output
/// takes it at once. Answers are decoded from UTF-8 into code page 437 ("?"
/// for what it lacks), the transcript is written in UTF-8. With
/// `terminal_echoes` (the caller found both descriptors on one terminal, a
/// dumb one), the terminal's own echo of a typed line and its Enter stands
/// in for the echo and the line end of the transcript.
///
/// shut_down() (also run by the destructor) writes out what is still held
/// and drops a failure of that write ("output failed", or a stop or
/// terminate request arriving meanwhile): it runs after the run cycle has ended, where
/// no error trap is left to take it. Every ending of the cycle flushes the
/// transcript itself, where a failure is still reported; what is left for
/// shut_down is the rest after a stop or terminate request (offered without
/// waiting) or after an error the trap could not show.
std::unique_ptr<Console> make_line_console(int input_fd, int output_fd,
                                           bool terminal_echoes = false);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_LINE_CONSOLE_H_
