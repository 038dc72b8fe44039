// A console for unit tests: keys come from a script, and everything written
// is kept both in the screen model and as a transcript with exactly the
// rules of line mode ("\f" for a clear, "\n" for a line end, the typed line
// echoed).
#ifndef AMORTIZE_TESTS_SUPPORT_TEST_CONSOLE_H_
#define AMORTIZE_TESTS_SUPPORT_TEST_CONSOLE_H_

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_console.h"

namespace amortize {

class TestConsole : public Console {
 public:
  TestConsole();

  /// Types each line followed by Enter.
  void type_lines(std::initializer_list<std::string> lines);
  void type_line(const std::string& line);
  /// Types raw keys (characters 32..126, the code page 437 bytes 128..255,
  /// or the codes of editor_key).
  void type_keys(const std::vector<int>& keys);

  /// Everything written so far, by the transcript rules of line mode; a line
  /// typed is echoed as it stood when Enter (or Ctrl-C) ended it.
  const std::string& transcript() const { return transcript_.text(); }
  /// The characters of a screen row (1..25), trailing blanks dropped.
  std::string row(int r) const;
  int beeps() const { return beeps_; }

 protected:
  void on_clear() override;
  void on_text(std::string_view text) override;
  void on_end_line() override;
  void on_move_cursor(int column) override;
  void on_beep() override;
  /// Drops the rest of the script, as typed-ahead keys are dropped.
  void on_stop() override;
  std::string read_edited_line() override;
  /// The next scripted key; at the end of the script raises "input ended".
  int next_key() override;

 private:
  std::deque<int> keys_;
  Transcript transcript_;
  int beeps_ = 0;
};

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_TEST_CONSOLE_H_
