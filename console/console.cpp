/*
 * Keeps a screen model up to date and passes its changes on to hooks. An output call first runs
 * prepare_output(), then changes the model, then calls the hook for that change, if there is one,
 * and lastly on_output(). Reading a line makes the same check and then runs the line editor on the
 * model. Since the check can throw, a stopped call leaves the model as it was.
 */
#include "console/console.h"

#include <functional>
#include <utility>

#include "console/signals.h"
#include "engine/run_time_error.h"

namespace amortize {

namespace {

// Lets the line editor draw its keys from the console through two callbacks.
class ConsoleKeys : public KeySource {
 public:
  ConsoleKeys(std::function<int()> next, std::function<void()> refuse)
      : next_(std::move(next)), refuse_(std::move(refuse)) {}
  int next_key() override { return next_(); }
  void refuse_key() override { refuse_(); }

 private:
  std::function<int()> next_;
  std::function<void()> refuse_;
};

}  // namespace

Console::Console(ScreenModel::History history) : model_(history) {}
Console::~Console() = default;

void Console::set_text_mode() {
  // The model is always the 80 x 25 text screen; selecting it is only a step
  // at which a stop request is noticed.
  check_stop();
}

void Console::set_colours(int foreground, int background, int border) {
  prepare_output();
  model_.set_colours(foreground, background, border);
  on_output();
}

void Console::clear_screen() {
  prepare_output();
  model_.clear();
  on_clear();
  on_output();
}

void Console::move_cursor(int row, int column) {
  prepare_output();
  model_.move_cursor(row, column);
  // The hook gets the column the model holds after the move, not the one asked for.
  on_move_cursor(model_.cursor_column());
  on_output();
}

void Console::write_text(std::string_view text) {
  prepare_output();
  echo_text(text);
}

// Makes no stop check and skips before_output_, unlike write_text().
void Console::echo_text(std::string_view text) {
  model_.put_text(text);
  on_text(text);
  on_output();
}

void Console::end_line() {
  prepare_output();
  model_.new_line();
  on_end_line();
  on_output();
}

void Console::write_line(std::string_view text) {
  write_text(text);
  end_line();
}

std::string Console::read_line() {
  prepare_output();
  return read_edited_line();
}

void Console::prepare_output() {
  check_stop();
  if (before_output_) before_output_();
}

// A terminating signal is looked at first, so it wins over a stop request pending at the same
// time.
void Console::check_stop() {
  if (const int signal_number = terminate_signal(); signal_number != 0)
    throw TerminateRequest{signal_number};
  if (stop_requested()) stop_now();
}

void Console::stop_now() {
  on_stop();
  // Cleared before the throw, or the next check would stop again on the same request.
  clear_stop_request();
  throw StopRequest{};
}

std::string Console::read_edited_line() {
  EditedLine line = run_line_editor();
  if (line.stopped) stop_now();
  return std::move(line.text);
}

EditedLine Console::run_line_editor() {
  // The callbacks hold this console, so keys must not outlive the call.
  ConsoleKeys keys([this] { return next_key(); }, [this] { on_beep(); });
  return edit_line(model_, keys);
}

int Console::next_key() { raise_run_time_error(ErrorKind::kInputEnded); }

}  // namespace amortize
