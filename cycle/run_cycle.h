// The run cycle: start-up, the entry dialog, the runs of the loan (begin_run,
// report_run, finish_run with its closing question), the end path
// end_program, and the error trap, the only place that catches a
// RunTimeError.
#ifndef AMORTIZE_CYCLE_RUN_CYCLE_H_
#define AMORTIZE_CYCLE_RUN_CYCLE_H_

#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "engine/loan_record.h"
#include "report/csv_export.h"
#include "report/printer_port.h"
#include "report/report_channel.h"
#include "text/schedule_csv.h"
#include "report/short_year_text.h"
#include "text/run_progress.h"

namespace amortize {

/// How the program ended.
struct ProgramEnd {
  int exit_status = 0;  ///< 0 ended by the operator, 1 through the error trap
  std::string reason;   ///< the error's text when exit_status is 1
  /// Standard error's line when exit_status is 1 (without the program's
  /// name): the reason, then its cause where it is known
  /// (RunProgress::explain).
  std::string message;
};

class RunCycle {
 public:
  /// `csv`, when given, receives the CSV rows of every run whose report is
  /// complete, once its printer bytes are accepted: on the screen, a device
  /// or a file after the flush at the end of the run; on a spooler
  /// (PrinterPort::accepted_at_close) when the channel's close (the change
  /// menu's change of device, or the end path) has seen it exit with status
  /// 0, every run held since it was started then, each in one write, in run
  /// order; all of them are dropped when it fails. A run that ends through
  /// the error trap, a stop or a terminate request gives it nothing, and
  /// those two drop the held runs too. It must outlive the cycle.
  RunCycle(Console& console, PrinterOpener open_printer, CsvTarget* csv = nullptr);

  /// Runs the program from start-up to end_program, or to "*Break*" after a
  /// stop request (status 0; status 1 with the trapped error's reason when
  /// the stop came after the trap had run). TerminateRequest from the
  /// console or the printer passes through, after the held printer bytes
  /// were offered to the printer without waiting. Any other exception (no
  /// run-time error: std::bad_alloc, a std::system_error) ends the run where
  /// it is, without the end path: the held printer bytes are handed over and
  /// the program ends with status 1 and the reason internal_error_reason
  /// gives. Nothing else leaves it. Every status 1 comes with its message.
  ProgramEnd run();

  /// For the tests, the fuzz target and the benchmark: the loan's answers and
  /// figures as the run left them, to read (only the named steps of the run
  /// change them), and the channel.
  const LoanAnswers& answers() const { return answers_; }
  const LoanFigures& figures() const { return figures_; }
  ReportChannel& channel() { return channel_; }

 private:
  // The steps of the cycle. Each returns where control goes next.
  enum class Next { kBeginRun, kReportRun, kFinishRun, kChangeMenu, kEndProgram };

  /// The entry dialog, then the runs until the operator ends the program.
  void run_loan_cycle();
  /// The start of every run: its step (start_run: term_months,
  /// start_term_years, rate_change_count and fixed_rate_flag from the current
  /// answers), then the rate-change dialog of a variable-rate run.
  Next begin_run();
  /// The report: heading, then the steps that make the term and the first
  /// payment month what the heading showed (settle_term,
  /// settle_first_due_month), column headings, the figuring with its table
  /// lines and closing lines.
  Next report_run();
  /// The report's end on the printer, "PROGRAM PRINTED" and the closing
  /// question: "Y" the change menu, "N" the end.
  Next finish_run();
  /// The change menu: choice 0 runs the loan again, 14 ends the program.
  Next change_menu();
  /// The end path: the printer's FinalReset, the channel closed,
  /// "PROGRAM ENDED". Can raise a printer or console fault.
  void end_program();
  /// Writes the text on a row of its own and makes it visible; a pending
  /// stop request is dropped first.
  void show_on_own_row(std::string_view text);
  /// The stop request: "*Break*" on a row of its own; no end path.
  void show_break();
  /// The end of an internal error: the held printer bytes handed over as on
  /// any way out; a fault or a stop request on the way is dropped (the
  /// program already ends with the internal error's reason, the one worth
  /// reporting), a terminate request passes on.
  void hand_over_after_internal_error();

  /// The CSV rows of the runs printed on the spooler that is open, held
  /// until its close has seen it take every byte and succeed.
  class HeldRuns;
  /// The printer as `open` opens it, with the held runs written at a
  /// successful close when it is a spooler.
  std::unique_ptr<PrinterPort> open_holding_runs(const PrinterOpener& open);

  Console& console_;
  LoanAnswers answers_;
  LoanFigures figures_;
  /// The report's two-digit year text, kept from run to run like the loan.
  ShortYearText year_text_;
  // Before the channel: its port, destroyed with it, drops them.
  bool holding_runs_ = false;       ///< the channel's printer is a spooler: runs wait for its close
  std::vector<std::string> held_runs_;  ///< their rows, in run order
  ReportChannel channel_;
  RunProgress progress_;
  CsvTarget* csv_;
  int runs_ = 0;  ///< reports begun since start-up
  ScheduleCsvWriter csv_rows_;
};

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_RUN_CYCLE_H_
