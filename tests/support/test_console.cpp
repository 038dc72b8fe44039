/*
 * Plays queued keys to the console and keeps what it writes as a transcript. Script calls append
 * to the queue and next_key() takes from its front, so a test queues its keys before the code that
 * reads them runs.
 */
#include "tests/support/test_console.h"

#include "console/line_editor.h"
#include "engine/run_time_error.h"

namespace amortize {

TestConsole::TestConsole() = default;

void TestConsole::type_lines(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) type_line(line);
}

void TestConsole::type_line(const std::string& line) {
  // The cast keeps bytes above 127 positive: where char is signed, byte 130 would otherwise be
  // queued as -126.
  for (char c : line) keys_.push_back(static_cast<unsigned char>(c));
  keys_.push_back(editor_key::kEnter);
}

void TestConsole::type_keys(const std::vector<int>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::string TestConsole::row(int r) const {
  std::string text = screen().row_text(r);
  // On a blank row the search gives npos, and npos + 1 is 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void TestConsole::on_clear() { transcript_.clear_screen(); }
void TestConsole::on_text(std::string_view text) { transcript_.put_text(text); }
void TestConsole::on_end_line() { transcript_.end_line(); }
void TestConsole::on_move_cursor(int column) { transcript_.move_to_column(column); }
void TestConsole::on_beep() { ++beeps_; }
void TestConsole::on_stop() { keys_.clear(); }

std::string TestConsole::read_edited_line() {
  EditedLine line = run_line_editor();
  // The editor has drawn the line on the screen; the transcript gets it as
  // line mode would echo it.
  transcript_.put_text(line.text);
  // Comes after the echo, so a line ended by Ctrl-C is in the transcript too.
  if (line.stopped) stop_now();
  return std::move(line.text);
}

int TestConsole::next_key() {
  if (keys_.empty()) raise_run_time_error(ErrorKind::kInputEnded);
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace amortize
