// amortize: an interactive loan calculator for the text terminal.
//
// The one place that decides how the program meets the outside: the console
// mode, the printer target, the arguments and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "console/line_console.h"
#include "console/signals.h"
#include "console/terminal_console.h"
#include "cycle/run_cycle.h"
#include "engine/run_time_error.h"
#include "program_seam.h"
#include "report/csv_export.h"
#include "report/printer_port.h"

namespace {

constexpr const char* kUsage =
    "Usage: amortize [--help | --version]\n"
    "\n"
    "Works out the payment and the month-by-month amortization schedule of a\n"
    "loan from the answers to a series of questions, and writes the report to\n"
    "the screen or to the printer.\n"
    "\n"
    "With a terminal on standard input and output it runs full screen; with\n"
    "redirected input or output it reads one answer per line and writes a\n"
    "plain transcript (for example: amortize < answers.txt > transcript.txt).\n"
    "\n"
    "Keys while an answer is typed: Enter, Backspace, Delete, Left, Right,\n"
    "Home, End, Escape (clears the answer), Ctrl-C (stops the program).\n"
    "Full screen, while an answer is awaited: PageUp and PageDown (a page),\n"
    "Shift+Up and Shift+Down (a row) review the rows that scrolled off the\n"
    "screen; any other key returns to the live screen and acts as usual.\n"
    "\n"
    "Environment:\n"
    "  AMORTIZE_CSV      a file that every completed report is also appended\n"
    "                    to as CSV rows, one per schedule line and total (a\n"
    "                    header row when the file is empty); unset or empty:\n"
    "                    no export\n"
    "  AMORTIZE_PRINTER  the printer: a device or file (appended to), or\n"
    "                    |command to pipe the printer bytes to a spooler;\n"
    "                    unset or empty: /dev/lp0\n"
    "  NO_COLOR          when set and not empty: the terminal's own colours\n"
    "\n"
    "For example, a loan's schedule as CSV, then read back row by row:\n"
    "  AMORTIZE_CSV=schedule.csv amortize < answers.txt > transcript.txt\n"
    "  python3 -c 'import csv; print(*csv.reader(open(\"schedule.csv\")), sep=\"\\n\")'\n"
    "\n"
    "Exit status: 0 when the operator ends the program or stops it with\n"
    "Ctrl-C, 1 when it ends through an error or because its input ended, or\n"
    "when the CSV file cannot be opened or written, 2 for a usage error.\n";

// The two options, each in its short and its long form.
bool is_help(const char* arg) { return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0; }
bool is_version(const char* arg) {
  return std::strcmp(arg, "-V") == 0 || std::strcmp(arg, "--version") == 0;
}

bool use_terminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

// Line mode with both descriptors on one terminal device (a dumb terminal):
// the terminal echoes what is typed itself.
bool same_terminal(int input_fd, int output_fd) {
  struct stat input;
  struct stat output;
  return isatty(input_fd) && isatty(output_fd) && fstat(input_fd, &input) == 0 &&
         fstat(output_fd, &output) == 0 && S_ISCHR(input.st_mode) && input.st_rdev == output.st_rdev;
}

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The program's one form of a line on standard error: "amortize: REASON".
void report_reason(const std::string& reason) {
  std::fprintf(stderr, "amortize: %s\n", reason.c_str());
}

// Standard output written, flushed and closed: the exit status, 0, or 1 with
// the reason on standard error when any of it failed (a full disk, a closed
// pipe).
int finish_text_output(int written) {
  if (written < 0 || std::fflush(stdout) != 0 || close(STDOUT_FILENO) != 0) {
    report_reason(amortize::output_failed_text(errno));
    return 1;
  }
  return 0;
}

// The program from its arguments to its exit status. An exception that no
// step of it ends (the run cycle ends its own run on one) leaves it: main
// catches it.
int run_program(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && is_help(argv[1])) return finish_text_output(std::fputs(kUsage, stdout));
    if (argc == 2 && is_version(argv[1]))
      return finish_text_output(std::printf("amortize %s\n", AMORTIZE_VERSION));
    // The unexpected one is the first that is not an option of its own, or
    // the second when both are (--help takes nothing after it).
    int unexpected = 1;
    while (unexpected < argc && (is_help(argv[unexpected]) || is_version(argv[unexpected])))
      ++unexpected;
    if (unexpected == argc) unexpected = 2;
    report_reason(std::string("unexpected argument '") + argv[unexpected] + "'");
    std::fprintf(stderr, "Usage: amortize [--help | --version]\n");
    return 2;
  }

  using namespace amortize;
  // The handlers come first, so that a signal during the export's open (a
  // FIFO waiting for its reader) is the program's stop or terminate request.
  install_signal_handlers();
  // The export is opened before the console starts, so a file that cannot
  // be opened stops the program before the screen is touched and before
  // anything is typed. Its waits give way to a stop or terminate request as
  // the printer's do; until the console is there a stop ends the program
  // with nothing shown.
  std::unique_ptr<Console> console;
  const std::string csv_path = setting("AMORTIZE_CSV");
  const std::string printer_target = setting("AMORTIZE_PRINTER");
  std::unique_ptr<CsvExportFile> csv;
  if (!csv_path.empty()) {
    CsvExportOptions options;
    options.prepared = session_start_text(std::time(nullptr));
    options.check_requests = [&console] {
      if (console) return console->check_stop();
      if (const int signal_number = terminate_signal(); signal_number != 0)
        throw TerminateRequest{signal_number};
      if (stop_requested()) throw StopRequest{};
    };
    std::string failure;
    try {
      csv = CsvExportFile::open(csv_path, std::move(options), failure);
    } catch (const StopRequest&) {
      return 0;
    } catch (const TerminateRequest& request) {
      std::signal(request.signal_number, SIG_DFL);
      std::raise(request.signal_number);
      return 1;
    }
    if (!csv) {
      report_reason(csv_open_failed_text(failure));
      return 1;
    }
    // Rows after the printer's form feed and the printer's reset after the
    // rows would spoil both.
    if (const std::string printer_path = printer_target_path(printer_target);
        !printer_path.empty() && csv->is_same_file(printer_path)) {
      report_reason("the printer and the CSV export are the same file: " + printer_path);
      return 1;
    }
  }

  bool terminal = use_terminal();
  if (terminal) {
    // The size is the terminal's own, at the start and after each resize:
    // curses would take LINES and COLUMNS of the environment instead, which
    // may be stale or set for another window.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    console = make_terminal_console(TerminalOptions{!setting("NO_COLOR").empty()});
  }
  if (!console)
    console = make_line_console(STDIN_FILENO, STDOUT_FILENO, same_terminal(STDIN_FILENO, STDOUT_FILENO));

  // On the full-screen display a spooler's messages would land in the
  // middle of the screen: they are kept and shown after the terminal is
  // restored. In line mode they go straight to standard error.
  std::string spooler_messages;
  PrinterPortOptions printer_options;
  printer_options.check_requests = [&console] { console->check_stop(); };
  if (terminal) printer_options.spooler_messages = &spooler_messages;

  ProgramEnd end;
  int end_signal = 0;
  {
    RunCycle cycle(*console,
                   [&] { return program_seam::open_printer(printer_target, printer_options); },
                   csv.get());
    // Only a terminate request leaves the run: any other exception, an
    // internal error included, ends it there with the printer handed over.
    try {
      end = cycle.run();
      program_seam::after_run();
    } catch (const TerminateRequest& request) {
      end_signal = request.signal_number;
    }
  }
  console->shut_down();
  console.reset();
  if (!spooler_messages.empty())
    std::fwrite(spooler_messages.data(), 1, spooler_messages.size(), stderr);

  // A failed export changes nothing of how the program ended: its line
  // comes after the ending's own reason, and the status becomes 1 unless the
  // ending gave one already (a signal is re-raised all the same).
  const bool export_failed = csv && !csv->failure().empty();
  const auto report_export = [&] {
    if (export_failed)
      report_reason(csv_export_failed_text(csv->failure()));
  };
  if (end_signal != 0) {
    report_export();
    std::signal(end_signal, SIG_DFL);
    std::raise(end_signal);
  }
  if (close(STDOUT_FILENO) != 0 && end.exit_status == 0) {
    end.exit_status = 1;
    end.reason = output_failed_text(errno);
    end.message = end.reason;
  }
  if (end.exit_status != 0) report_reason(end.message);
  report_export();
  return end.exit_status != 0 ? end.exit_status : export_failed ? 1 : 0;
}

}  // namespace

// The last way out for the unexpected: an exception outside the run (the
// console's start or its shut_down, the export's opening, the way out after
// the run). By the time it is caught here, leaving run_program has destroyed
// the run cycle, whose channel offers the printer what it still holds, and
// then the console, which restores the terminal and leaves the last screen in
// view; the reason follows it, and the exit status is 1.
int main(int argc, char** argv) {
  try {
    return run_program(argc, argv);
  } catch (...) {
    report_reason(amortize::internal_error_reason());
    return 1;
  }
}
