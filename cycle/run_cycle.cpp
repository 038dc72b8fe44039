#include "cycle/run_cycle.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/signals.h"
#include "console/typed_answer.h"
#include "cycle/change_menu.h"
#include "cycle/entry_dialog.h"
#include "cycle/rate_change_dialog.h"
#include "engine/rate_change.h"
#include "engine/schedule.h"
#include "report/report_writer.h"

namespace amortize {

namespace {

constexpr std::string_view kClosingQuestion = "DO YOU WISH TO MAKE A CHANGE IN THIS LOAN (Y OR N)";

}  // namespace

// A spooler's port that writes the runs held for it once its close has
// seen it succeed; one dropped or failing leaves them unwritten.
class RunCycle::HeldRuns final : public PrinterPort {
 public:
  HeldRuns(std::unique_ptr<PrinterPort> port, RunCycle& cycle) : port_(std::move(port)), cycle_(cycle) {
    cycle_.holding_runs_ = true;
  }
  ~HeldRuns() override { drop(); }

  void write(std::string_view bytes) override { port_->write(bytes); }
  void offer(std::string_view bytes) override { port_->offer(bytes); }
  bool accepted_at_close() const override { return true; }
  void close() override {
    try {
      port_->close();
    } catch (...) {
      drop();
      throw;
    }
    // Taken out first: a request that ends a write drops the rest.
    std::vector<std::string> runs = std::exchange(cycle_.held_runs_, {});
    cycle_.holding_runs_ = false;
    for (const std::string& rows : runs) cycle_.csv_->append_run(rows);
  }

 private:
  void drop() {
    cycle_.held_runs_.clear();
    cycle_.holding_runs_ = false;
  }

  std::unique_ptr<PrinterPort> port_;
  RunCycle& cycle_;
};

RunCycle::RunCycle(Console& console, PrinterOpener open_printer, CsvTarget* csv)
    : console_(console),
      channel_(console, [this, open = std::move(open_printer)] { return open_holding_runs(open); }),
      csv_(csv) {}

std::unique_ptr<PrinterPort> RunCycle::open_holding_runs(const PrinterOpener& open) {
  std::unique_ptr<PrinterPort> port = open();
  if (csv_ == nullptr || !port->accepted_at_close()) return port;
  return std::make_unique<HeldRuns>(std::move(port), *this);
}

ProgramEnd RunCycle::run() {
  // Start-up, once per program start.
  console_.set_text_mode();
  console_.set_colours(kScreenForeground, kScreenBackground, kScreenBorder);
  console_.clear_screen();
  channel_.close();

  // The error trap. The first run-time error after start-up abandons whatever
  // was under way and runs end_program; an error while end_program runs after
  // a trapped error is not trapped again: the program stops and shows the
  // error's text. A printer that fails during the reset of a normal end is
  // that first error, and end_program starts over once. A stop request ends
  // the program with "*Break*" from any stage, but once the trap has run it
  // ends with the trapped error's status and reason, never as a normal end.
  enum class Stage {
    kRun,             // the dialog and the runs
    kEnd,             // end_program after the operator's N
    kEndAfterError,   // end_program after a trapped error
    kStop,            // an error inside end_program after a trapped error
    kBreak,           // a stop request: "*Break*", no end path
  };
  Stage stage = Stage::kRun;
  bool trapped = false;
  // The error that ends the program: its text and its line for standard
  // error.
  ProgramEnd failed{1, "", ""};
  const auto end_with = [&](const RunTimeError& error) {
    failed.reason = error.text();
    failed.message = progress_.explain(error, answers_);
  };
  const auto after_break = [&] { return trapped ? failed : ProgramEnd{0, "", ""}; };
  for (;;) {
    try {
      switch (stage) {
        case Stage::kRun:
          run_loan_cycle();
          stage = Stage::kEnd;
          break;
        case Stage::kEnd:
          end_program();
          return ProgramEnd{0, "", ""};
        case Stage::kEndAfterError:
          end_program();
          return failed;
        case Stage::kStop:
          // The error inside end_program: its text on a row of its own.
          show_on_own_row(failed.reason);
          return failed;
        case Stage::kBreak:
          show_break();
          return after_break();
      }
    } catch (const StopRequest&) {
      if (stage == Stage::kStop) return failed;
      if (stage == Stage::kBreak) return after_break();
      stage = Stage::kBreak;
    } catch (const TerminateRequest&) {
      // The printer gets what it takes at once; main restores the terminal
      // and ends the program by the signal.
      channel_.hand_over_without_waiting();
      throw;
    } catch (const RunTimeError& error) {
      switch (stage) {
        case Stage::kRun:
        case Stage::kEnd:
          stage = Stage::kEndAfterError;
          trapped = true;
          end_with(error);
          break;
        case Stage::kEndAfterError:
          stage = Stage::kStop;
          end_with(error);
          break;
        case Stage::kStop:
          // Not even the error's text could be shown: the reason goes to the
          // caller alone.
          return failed;
        case Stage::kBreak:
          if (!trapped) end_with(error);
          return failed;
      }
    } catch (...) {
      // Not a run-time error: nothing of the cycle can be trusted to go on,
      // the end path included.
      const std::string reason = internal_error_reason();
      hand_over_after_internal_error();
      return ProgramEnd{1, reason, reason};
    }
  }
}

void RunCycle::run_loan_cycle() {
  run_entry_dialog(answers_, figures_, console_, channel_, progress_);
  Next next = Next::kBeginRun;
  while (next != Next::kEndProgram) {
    switch (next) {
      case Next::kBeginRun: next = begin_run(); break;
      case Next::kReportRun: next = report_run(); break;
      case Next::kFinishRun: next = finish_run(); break;
      case Next::kChangeMenu: next = change_menu(); break;
      case Next::kEndProgram: break;
    }
  }
}

RunCycle::Next RunCycle::begin_run() {
  console_.check_stop();
  progress_.enter(CycleStep::kBeginRun);
  start_run(answers_, figures_);
  if (figures_.fixed_rate_flag == 0) run_rate_change_dialog(answers_, console_, progress_);
  return Next::kReportRun;
}

RunCycle::Next RunCycle::report_run() {
  console_.check_stop();
  progress_.enter(CycleStep::kHeading);
  write_report_heading(answers_, figures_, year_text_, channel_);
  // What the heading showed now holds for the figuring: a short term in
  // months of days, a variable-rate month 13 as January of the next year.
  // (text/answers_figuring.h takes the same steps without the heading.)
  settle_term(answers_);
  settle_first_due_month(answers_, figures_);
  progress_.enter(CycleStep::kColumnHeadings);
  write_column_headings(channel_, console_);
  ScheduleTableWriter table(year_text_, channel_);
  ++runs_;
  ScheduleSink* sink = &table;
  std::optional<TeeSink> report_then_export;
  if (csv_ != nullptr) {
    // The export's rows come after the report's lines of each call, so they
    // hold only what the report wrote.
    csv_rows_.begin_run(runs_, answers_.borrower_name, answers_.loan_type, csv_->prepared());
    sink = &report_then_export.emplace(table, csv_rows_);
  }
  // The closing lines follow the final row, unless the first-year cut-off
  // stopped the walk.
  figure_loan(answers_, figures_, *sink, progress_.start_figuring());
  return Next::kFinishRun;
}

RunCycle::Next RunCycle::finish_run() {
  progress_.enter(CycleStep::kReportEnd);
  if (channel_.on_printer()) {
    channel_.write_printer_sequence(PrinterSequence::kReportEnd);
    channel_.flush();
  }
  // The report is complete and the printer has its bytes: a printer fault
  // up to here has ended the run without its rows. A spooler has them but
  // tells whether it printed them only when it ends: the rows wait for that.
  if (csv_ != nullptr) {
    if (channel_.on_printer() && holding_runs_) {
      held_runs_.emplace_back(csv_rows_.rows());
    } else {
      csv_->append_run(csv_rows_.rows());
    }
  }
  console_.end_line();
  console_.end_line();
  console_.write_line("PROGRAM PRINTED");
  for (;;) {
    console_.end_line();
    console_.write_line(kClosingQuestion);
    progress_.asking(kClosingQuestion);
    const std::string answer = ask_text(console_);
    if (answer == "N") return Next::kEndProgram;
    if (answer == "Y") return Next::kChangeMenu;
  }
}

RunCycle::Next RunCycle::change_menu() {
  switch (run_change_menu(answers_, figures_, console_, channel_, progress_)) {
    case MenuEnd::kRunAgain: return Next::kBeginRun;
    case MenuEnd::kEndProgram: break;
  }
  return Next::kEndProgram;
}

void RunCycle::end_program() {
  progress_.enter(CycleStep::kEndProgram);
  // The reset goes only to a printer that is really open: after a failed
  // open there is no channel to reset.
  if (channel_.is_open() && channel_.on_printer())
    channel_.write_printer_sequence(PrinterSequence::kFinalReset);
  channel_.close();
  console_.write_line("PROGRAM ENDED");
  console_.flush();
}

void RunCycle::show_on_own_row(std::string_view text) {
  clear_stop_request();
  if (console_.cursor_column() != 1) console_.end_line();
  console_.write_line(text);
  console_.flush();
}

void RunCycle::hand_over_after_internal_error() {
  try {
    channel_.flush();
  } catch (const TerminateRequest&) {
    throw;
  } catch (...) {
  }
}

void RunCycle::show_break() {
  // The printer gets what it takes at once, whatever it is doing, and no
  // reset; then "*Break*" goes on the screen without waiting for it.
  channel_.hand_over_without_waiting();
  show_on_own_row("*Break*");
}

}  // namespace amortize
