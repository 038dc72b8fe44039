// Fuzz target: the whole program over the test console and a printer in
// memory, from start-up to its end.
//
// The input is the operator's typing: one answer per line, at most 60 lines
// (the console ends the input there with "input ended"). Every byte is a
// key: characters 32..126, Enter ('\n' or '\r'), Backspace, Escape, Ctrl-C
// (byte 3, the stop request); bytes 0x81 to 0x85 stand for Left, Right,
// Home, End and Delete; the editor ignores the rest. A first line "%open",
// "%close" or "%" and a number N sets a printer fault instead of answering:
// the open fails ("Device fault"), the close fails ("Device I/O error"), or
// the printer is out of paper after N bytes ("Out of paper").
//
// Properties: run() returns, nothing else escapes; the program ends in one
// of its ways: the answer N to the closing question or the change menu's
// choice 14 and "PROGRAM ENDED" (status 0), "*Break*" after a stop request (status 0), or the error trap
// with "PROGRAM ENDED" (status 1), or, when the printer fails again inside
// the end path, the error's text on a row of its own (status 1); the reason
// is a run-time error that answers can cause or the printer's fault, never a
// program error, and standard error's line begins with it; row 25 is never
// written; no port is left open, the printer
// is opened only when the report goes to it (more than once only through
// the change menu) and, when the end path runs, its last bytes are the
// printer's final reset. Every run's CSV export is one write of whole rows,
// each of the thirteen fields of the table once read by the quoting rules,
// numbered with its run (1 for the first write, one more for each next).
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "tests/support/test_console.h"
#include "cycle/run_cycle.h"
#include "engine/run_time_error.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_csv.h"
#include "tests/support/recording_printer.h"

namespace amortize::fuzz {
namespace {

using namespace std::string_literals;

constexpr int kMaxLines = 60;

// A byte written to a closed printer port breaks a property.
class MemoryPrinter : public RecordingPrinter {
 public:
  MemoryPrinter()
      : RecordingPrinter([](std::string_view bytes) {
          check(false, "no byte goes to a closed printer port", [&] { return quoted(bytes); });
        }) {}
};

// The run-time errors that answers alone can cause in this version.
constexpr std::string_view kAnswerErrors[] = {
    error_text::kInputEnded,
    error_text::kSubscriptOutOfRange,
    error_text::kOverflow,
    error_text::kDivisionByZero,
    error_text::kIllegalFunctionCall,
};

// The last bytes of a report ended on the printer and of the final reset.
const std::string kReportEnd = "\x1bO\r\n\x0c";             // ESC O, CR LF, FF
const std::string kEpsonFinalReset = "\x1bl\x00\x1bP\r\n"s;  // ESC l 0, ESC P, CR LF
const std::string kProprinterFinalReset = "\x12\x1bX\x01P\r\n"s;  // DC2, ESC X 1 80, CR LF

const std::string kProgramPrinted = "\nPROGRAM PRINTED\n";
const std::string kClosingQuestion = "\nDO YOU WISH TO MAKE A CHANGE IN THIS LOAN (Y OR N)\n";
const std::string kAnswerPrompt = "\n? ";
const std::string kMenuPrompt = "ENTER NUMBER TO CHANGE, 0 TO RUN PROGRAM\n? ";
const std::string kProgramEnded = "PROGRAM ENDED\n";
const std::string kRedoPrompt = "\nRedo from start\n? ";
const std::string kBreak = "*Break*\n";

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

struct Script {
  std::vector<int> keys;
  std::string fault;  // the printer error text the fault gives, or empty
  bool stop_key = false;
};

// Sets the printer fault of a "%" line; false when the line is an answer.
bool printer_fault(std::string_view line, MemoryPrinter& printer, Script& script) {
  if (line.empty() || line[0] != '%') return false;
  if (line == "%open") {
    printer.fail_open(ENODEV);
    script.fault = error_text::kDeviceFault;
  } else if (line == "%close") {
    printer.fail_close(EIO);
    script.fault = error_text::kDeviceIoError;
  } else {
    const std::string digits(line.substr(1, 7));
    printer.fail_at_byte(static_cast<std::size_t>(std::strtoul(digits.c_str(), nullptr, 10)), ENOSPC);
    script.fault = error_text::kOutOfPaper;
  }
  return true;
}

Script read_script(std::string_view input, MemoryPrinter& printer) {
  Script script;
  const std::size_t first_end = input.find('\n');
  if (printer_fault(input.substr(0, first_end), printer, script)) {
    input.remove_prefix(first_end == std::string_view::npos ? input.size() : first_end + 1);
  }
  int lines = 0;
  for (unsigned char c : input) {
    int key = c;
    if (c >= 0x81 && c <= 0x85) key = editor_key::kLeft + (c - 0x81);
    if (c == editor_key::kCtrlC) script.stop_key = true;
    script.keys.push_back(key);
    if ((key == editor_key::kLineFeed || key == editor_key::kEnter) && ++lines == kMaxLines) break;
  }
  return script;
}

// The text a typed line gives a one-text question: blanks before it skipped,
// and either the text between double quotes (the closing one optional, then
// only blanks) or the line with its trailing blanks cut off.
bool answers_text(std::string_view line, std::string_view text) {
  const std::size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return text.empty();
  line.remove_prefix(begin);
  if (line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return line.substr(1) == text;
    return line.substr(1, close - 1) == text &&
           line.find_first_not_of(" \t", close + 1) == std::string_view::npos;
  }
  return line.substr(0, line.find_last_not_of(' ') + 1) == text;
}

// The answer echoed after a prompt "? " at the start of a row, from `begin`
// up to the line end of the reading at `end`. A long answer wraps: the line
// end after each full row of 80 characters is no part of it; a line end
// anywhere else means something other than the echo stands there (false).
bool echoed_answer(const std::string& t, std::size_t begin, std::size_t end, std::string& answer) {
  if (end >= t.size() || t[end] != '\n' || begin > end) return false;
  answer.clear();
  int column = 2;  // the prompt's
  for (std::size_t i = begin; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == '\n') {
      if (column != 80) return false;
      column = 0;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++column;  // UTF-8: one column a character
    answer.push_back(static_cast<char>(c));
  }
  return true;
}

// The transcript ends with the answer N to the closing question (after the
// report, and maybe after answers it refused), then "PROGRAM ENDED".
bool ends_by_answer_n(const std::string& t) {
  if (!ends_with(t, kProgramEnded)) return false;
  const std::size_t printed = t.rfind(kProgramPrinted);
  if (printed == std::string::npos || t.find(kClosingQuestion, printed) == std::string::npos) return false;
  const std::size_t line_end = t.size() - kProgramEnded.size() - 1;
  const std::size_t prompt = t.rfind(kAnswerPrompt, line_end);
  if (prompt == std::string::npos || t[line_end] != '\n') return false;
  std::string line;
  return echoed_answer(t, prompt + kAnswerPrompt.size(), line_end, line) && answers_text(line, "N");
}

// The transcript ends with a choice at the change menu's prompt, then
// "PROGRAM ENDED".
bool ends_by_menu_quit(const std::string& t) {
  if (!ends_with(t, kProgramEnded)) return false;
  const std::size_t prompt = t.rfind(kMenuPrompt);
  if (prompt == std::string::npos) return false;
  // A choice that is no number is asked for again after "Redo from start".
  std::size_t answer = prompt + kMenuPrompt.size();
  for (std::size_t redo = t.find(kRedoPrompt, answer); redo != std::string::npos;
       redo = t.find(kRedoPrompt, answer))
    answer = redo + kRedoPrompt.size();
  std::string line;
  return echoed_answer(t, answer, t.size() - kProgramEnded.size() - 1, line);
}

// The fields of one CSV row by the quoting rules (a field in double quotes
// may hold commas, CR, LF and doubled quotes); -1 when the row does not read.
int csv_field_count(std::string_view row) {
  int fields = 1;
  std::size_t i = 0;
  while (i <= row.size()) {
    if (i < row.size() && row[i] == '"') {
      ++i;
      for (;; ++i) {
        if (i >= row.size()) return -1;
        if (row[i] != '"') continue;
        if (i + 1 < row.size() && row[i + 1] == '"') {
          ++i;
          continue;
        }
        break;
      }
      ++i;  // behind the closing quote: a comma or the end must follow
      if (i < row.size() && row[i] != ',') return -1;
    } else {
      while (i < row.size() && row[i] != ',') {
        if (row[i] == '"' || row[i] == '\r' || row[i] == '\n') return -1;
        ++i;
      }
    }
    if (i == row.size()) return fields;
    ++fields;
    ++i;
  }
  return fields;
}

// Splits a write into rows at the CR LF that ends each (outside quotes) and
// checks each: fourteen fields, the run's number first, the session's
// start last.
void check_export_write(const std::string& rows, int run, const std::string& input,
                        std::string_view prepared) {
  const std::string number = std::to_string(run) + ",";
  const std::string session = "," + std::string(prepared);
  std::size_t start = 0;
  bool quoted_field = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == '"') quoted_field = !quoted_field;
    if (quoted_field || rows[i] != '\r' || i + 1 >= rows.size() || rows[i + 1] != '\n') continue;
    const std::string_view row = std::string_view(rows).substr(start, i - start);
    const auto detail = [&] { return "input " + quoted(input) + ", run " + std::to_string(run) +
                                     ", row " + quoted(row); };
    check(csv_field_count(row) == 14, "each CSV row reads as the fourteen columns", detail);
    check(row.substr(0, number.size()) == number, "each CSV row carries its run's number", detail);
    check(row.size() >= session.size() && row.substr(row.size() - session.size()) == session,
          "each CSV row ends with the session's start", detail);
    start = i + 2;
    ++i;
  }
  check(start == rows.size() && !rows.empty(), "a run's CSV write is whole rows ended by CR LF",
        [&] { return "input " + quoted(input) + ", write " + quoted(rows); });
}

bool answer_error(std::string_view reason) {
  for (std::string_view text : kAnswerErrors) {
    if (reason == text) return true;
  }
  return false;
}

void check_program(std::string_view input) {
  MemoryPrinter printer;
  const Script script = read_script(input, printer);
  TestConsole console;
  console.type_keys(script.keys);

  ProgramEnd end;
  std::string printer_kind;
  std::string output_device;
  MemoryCsv csv;
  {
    RunCycle cycle(console, printer.opener(), &csv);
    const auto escaped = [&](const std::string& what) {
      fail("run() returns", "input " + quoted(input) + ": " + what + " escaped, transcript " +
                                quoted(console.transcript()));
    };
    try {
      end = cycle.run();
    } catch (const RunTimeError& error) {
      escaped("RunTimeError " + quoted(error.text()));
    } catch (const StopRequest&) {
      escaped("StopRequest");
    } catch (const TerminateRequest&) {
      escaped("TerminateRequest");
    } catch (const std::exception& error) {
      escaped(std::string("exception ") + error.what());
    } catch (...) {
      escaped("an unknown exception");
    }
    printer_kind = cycle.answers().printer_kind;
    output_device = cycle.answers().output_device;

    const std::string& t = console.transcript();
    const auto detail = [&] {
      return "input " + quoted(input) + "\nstatus " + std::to_string(end.exit_status) + ", reason " +
             quoted(end.reason) + ", device " + quoted(output_device) + ", printer opens " +
             std::to_string(printer.opens()) + ", open ports " + std::to_string(printer.open_ports()) +
             "\nprinter bytes (last 40) " +
             quoted(printer.bytes().substr(printer.bytes().size() > 40 ? printer.bytes().size() - 40 : 0)) +
             "\ntranscript (last 300) " + quoted(t.substr(t.size() > 300 ? t.size() - 300 : 0));
    };

    const bool menu_shown = t.find(kMenuPrompt) != std::string::npos;
    // Without the menu there is no menu prompt to search backwards for.
    const bool quit_by_menu =
        menu_shown && end.exit_status == 0 && end.reason.empty() && ends_by_menu_quit(t);
    const bool answered_n = end.exit_status == 0 && end.reason.empty() && ends_by_answer_n(t);
    const bool stopped = end.exit_status == 0 && end.reason.empty() && ends_with(t, kBreak);
    const bool trapped = end.exit_status == 1 && ends_with(t, kProgramEnded) &&
                         (answer_error(end.reason) ||
                          (!script.fault.empty() && end.reason == script.fault));
    const bool printer_failed_again = end.exit_status == 1 && !script.fault.empty() &&
                                      end.reason == script.fault &&
                                      (ends_with(t, "\n" + end.reason + "\n") || script.stop_key);
    check(answered_n || quit_by_menu || stopped || trapped || printer_failed_again,
          "the program ends by the answer N, the choice 14, a stop request or the error trap",
          detail);

    // Standard error's line: the reason first, then its cause where known.
    check(end.exit_status != 1 || end.message.rfind(end.reason, 0) == 0,
          "an ending with status 1 gives its reason first on standard error",
          [&] { return detail() + "\nmessage " + quoted(end.message); });

    check(console.row(25).empty(), "row 25 is never written", detail);
    const int row = console.screen().cursor_row();
    check(row >= 1 && row <= 24 && console.cursor_column() >= 1 && console.cursor_column() <= 81,
          "the cursor stays in the text window", detail);

    check(printer.opens() <= 1 || menu_shown,
          "the printer is opened again only by the change menu", detail);
    check(printer.opens() == 0 || output_device == kPrinterDevice || menu_shown,
          "the printer is opened only for a report on it", detail);
    if (answered_n || quit_by_menu || trapped) {
      check(printer.open_ports() == 0, "the end path closes the printer", detail);
      // An error inside the change menu's item 2 can come while the
      // channel is closed: no reset then.
      const bool ends_on_printer =
          printer.opens() >= 1 && output_device == kPrinterDevice && script.fault.empty();
      if (ends_on_printer && (answered_n || quit_by_menu || !menu_shown)) {
        const std::string& reset = printer_kind == "E" ? kEpsonFinalReset : kProprinterFinalReset;
        check(ends_with(printer.bytes(), answered_n ? kReportEnd + reset : reset),
              "the printer's last bytes are the final reset", detail);
      }
    }
  }
  check(printer.open_ports() == 0, "no printer port outlives the program",
        [&] { return "input " + quoted(input); });
  for (std::size_t run = 0; run < csv.writes.size(); ++run)
    check_export_write(csv.writes[run], static_cast<int>(run) + 1, std::string(input), csv.session);
}

}  // namespace
}  // namespace amortize::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  amortize::fuzz::check_program(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
