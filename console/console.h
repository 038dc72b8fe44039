// The text console: one 25 x 80 screen model with colours and a cursor, a
// scrolling text window of rows 1-24 (row 25 is never written), and line
// input with editing. The back ends (terminal, line mode, test) differ only in
// how the model reaches the operator and where the keys come from.
#ifndef AMORTIZE_CONSOLE_CONSOLE_H_
#define AMORTIZE_CONSOLE_CONSOLE_H_

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/line_editor.h"
#include "text/output_stream.h"
#include "console/screen_model.h"

namespace amortize {

/// Thrown by the console when the operator asks to stop (Ctrl-C while typing,
/// SIGINT at any time). Not a run-time error: the error trap does not catch
/// it; main shows "*Break*" and exits with status 0.
struct StopRequest {};

/// Thrown by the console when SIGTERM, SIGHUP or SIGQUIT arrived: main restores the
/// terminal and ends the program by the same signal.
struct TerminateRequest {
  int signal_number;
};

class Console {
 public:
  virtual ~Console();

  /// Run by every screen operation and by read_line, right after their stop
  /// check and before anything reaches the screen or a key is read: the
  /// report channel hands its held printer bytes over there, so that a
  /// printer fault surfaces at the place of the screen it would have with
  /// every byte sent at once. It may raise. An empty function removes it.
  void set_before_output(std::function<void()> hook) { before_output_ = std::move(hook); }

  // Screen operations. Each checks for a pending stop request first.
  void set_text_mode();
  void set_colours(int foreground, int background, int border);
  void clear_screen();
  /// Row 1..24, column 1..80.
  void move_cursor(int row, int column);
  /// Writes at the cursor; a character written in column 81 goes to column 1
  /// of the next row (scrolling at row 24).
  void write_text(std::string_view text);
  /// Column 1 of the next row, scrolling at row 24; once only from column 81.
  void end_line();
  /// write_text, then end_line.
  void write_line(std::string_view text);

  /// 1..81; 81 is the wrap-pending position after a character in column 80.
  int cursor_column() const { return model_.cursor_column(); }
  /// The screen model, to read: what the terminal draws (and what tests
  /// look at: the rows, the cursor row, the colours).
  const ScreenModel& screen() const { return model_; }

  /// The screen as an OutputStream: column() is the cursor column minus 1.
  OutputStream& stream() { return stream_; }

  /// Reads one line with editing, echoing it at the cursor; writes no line
  /// end. At most kMaxLineLength characters. Raises RunTimeError "input ended" at
  /// the end of input (and, in line mode, "output failed" when what was
  /// written before cannot be); throws StopRequest on Ctrl-C / SIGINT.
  std::string read_line();

  /// The check between two steps of the program: throws StopRequest or
  /// TerminateRequest when one is pending.
  void check_stop();

  /// Makes everything written visible (terminal refresh, stdout flush).
  /// Raises RunTimeError "output failed" when standard output fails.
  virtual void flush() {}

  /// Restores the terminal (terminal mode); safe to call more than once.
  virtual void shut_down() {}

 protected:
  /// The screen model keeps no history of the rows that leave the window
  /// unless the back end asks for one (the terminal, for its review).
  explicit Console(ScreenModel::History history = ScreenModel::History::kNone);

  // Hooks for the back ends. Each is called after the model has changed.
  virtual void on_clear() {}
  /// Characters placed in the model (one written in column 81 starts the
  /// next row).
  virtual void on_text(std::string_view /*text*/) {}
  virtual void on_end_line() {}
  /// The cursor moved; `column` is its new column (1..80, after clamping).
  virtual void on_move_cursor(int /*column*/) {}
  virtual void on_beep() {}
  /// Once after each writing operation (not per character): the place for a
  /// back end to refresh or flush now and then.
  virtual void on_output() {}
  /// A stop request is being acted on: typed-ahead keys are to be dropped.
  virtual void on_stop() {}

  /// Reads the next line of input, editing it on the screen. The default
  /// implementation is the line editor over next_key(); line mode overrides
  /// it to read a whole line and echo it.
  virtual std::string read_edited_line();

  /// The next key for the line editor (terminal and test back ends). The
  /// default has no keyboard: it raises RunTimeError "input ended".
  virtual int next_key();

  /// Runs the line editor over next_key() and on_beep() on the model.
  EditedLine run_line_editor();
  /// Writes characters as the echo of a typed line: like write_text, without
  /// the stop check (the reading has already happened).
  void echo_text(std::string_view text);
  /// A typed line that the terminal has already shown (its own echo): it
  /// goes into the screen model only, with no on_text.
  void place_shown_line(std::string_view text) { model_.put_text(text); }
  /// Acts on a stop request: on_stop(), the SIGINT flag cleared, StopRequest.
  [[noreturn]] void stop_now();

 private:
  ScreenModel model_;

  class ScreenStream : public OutputStream {
   public:
    explicit ScreenStream(Console& console) : console_(console) {}
    int column() const override { return console_.cursor_column() - 1; }
    void write_text(std::string_view text) override { console_.write_text(text); }
    void end_line() override { console_.end_line(); }

   private:
    Console& console_;
  };
  ScreenStream stream_{*this};
  std::function<void()> before_output_;

  /// The stop check, then the hook of set_before_output.
  void prepare_output();
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_CONSOLE_H_
