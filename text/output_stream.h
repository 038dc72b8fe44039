// A destination of text with a column and a width: the screen and the report
// channel. The placement rules of items (line fit, tabs, templates) work on
// this interface only.
#ifndef AMORTIZE_TEXT_OUTPUT_STREAM_H_
#define AMORTIZE_TEXT_OUTPUT_STREAM_H_

#include <string_view>

namespace amortize {

/// Characters of a line: the 80 columns of the screen, and the width of a
/// printed line, so of every OutputStream.
inline constexpr int kLineWidth = 80;

class OutputStream {
 public:
  virtual ~OutputStream();

  /// Character positions already used on the current line: 0 at the start of
  /// a line, up to kLineWidth (80 after a full line on the screen, whose cursor is
  /// then in the wrap-pending column 81).
  virtual int column() const = 0;
  int width() const { return kLineWidth; }

  /// Writes the characters at the current position; the device wraps.
  virtual void write_text(std::string_view text) = 0;
  void write_char(char c) { write_text(std::string_view(&c, 1)); }

  /// Ends the current line; column() becomes 0.
  virtual void end_line() = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_TEXT_OUTPUT_STREAM_H_
