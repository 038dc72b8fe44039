// The run cycle end to end over a scripted console and a memory printer: the
// closing question, the end path, the error trap and the stop request.
#include "cycle/run_cycle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <utility>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tests/support/test_console.h"
#include "tests/support/memory_csv.h"
#include "tests/support/memory_printer.h"

namespace amortize {
namespace {

using namespace std::string_literals;

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The answers of a 12-month AUTO loan by simple interest, from January 91,
// with the output on the screen ("S") or the printer ("P").
void type_auto_loan(TestConsole& console, const std::string& output, const std::string& term = "1,0") {
  console.type_lines({"E", output, "AUTO", "S", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", term,
                      "91", "1", "30", "1200", "12"});
}

const std::string kClosingQuestion =
    "\nDO YOU WISH TO MAKE A CHANGE IN THIS LOAN (Y OR N)\n";

// Epson bytes of the end of a report and of the final reset, as the printer
// receives them (every CR followed by LF).
const std::string kEpsonReportEnd = "\x1bO\r\n\x0c";       // ESC O, CR LF, FF
const std::string kEpsonFinalReset = "\x1bl\x00\x1bP\r\n"s;  // ESC l 0, ESC P, CR LF

// A value of the change menu as the transcript shows it: the move to its
// cell off a row already begun (a line end, then blanks up to the column),
// the number between its blanks, and the line end of the next move.
std::string menu_value(int column, const std::string& number) {
  return "\n" + std::string(static_cast<std::size_t>(column - 1), ' ') + " " + number + " \n";
}

struct Cycle {
  TestConsole console;
  MemoryPrinter printer;
  RunCycle cycle{console, printer.opener()};
};

TEST(RunCycleTest, ClosingQuestionTakesOnlyUpperCaseYesOrNo) {
  Cycle c;
  type_auto_loan(c.console, "S");
  c.console.type_lines({"y", "", "n", "N"});
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.reason, "");
  const std::string& t = c.console.transcript();
  EXPECT_TRUE(ends_with(t, "\n\nPROGRAM PRINTED\n" + kClosingQuestion + "? y\n" + kClosingQuestion +
                               "? \n" + kClosingQuestion + "? n\n" + kClosingQuestion +
                               "? N\nPROGRAM ENDED\n"))
      << t;
  EXPECT_EQ(c.printer.opens(), 0);
}

TEST(RunCycleTest, TranscriptStartsWithTheClearedScreen) {
  Cycle c;
  type_auto_loan(c.console, "S");
  c.console.type_line("N");
  c.cycle.run();
  EXPECT_EQ(c.console.transcript().substr(0, 1), "\f");
  EXPECT_EQ(c.console.screen().foreground(), 7);
  EXPECT_EQ(c.console.screen().background(), 1);
  EXPECT_EQ(c.console.screen().border(), 1);
}

TEST(RunCycleTest, PrinterGetsReportEndThenFinalResetAndIsClosed) {
  Cycle c;
  type_auto_loan(c.console, "P");
  c.console.type_line("N");
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_TRUE(ends_with(c.printer.bytes(), kEpsonReportEnd + kEpsonFinalReset));
  EXPECT_EQ(c.printer.open_ports(), 0);
  // The screen shows no report, only the dialog and the end.
  EXPECT_TRUE(ends_with(c.console.transcript(), "\n\nPROGRAM PRINTED\n" + kClosingQuestion +
                                                    "? N\nPROGRAM ENDED\n"));
}

TEST(RunCycleTest, IndexBeyondTheTablesEndsAfterTheColumnHeadingsThroughTheTrap) {
  // 37 years from January reaches month index 444.
  Cycle c;
  type_auto_loan(c.console, "P", "37,0");
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Subscript out of range");
  // The column headings end with UnderlineOff and the empty line; the reset follows.
  EXPECT_TRUE(ends_with(c.printer.bytes(), "\x1b-0\r\n\r\n" + kEpsonFinalReset)) << c.printer.bytes();
  EXPECT_TRUE(ends_with(c.console.transcript(), "? 12\n\nPROGRAM ENDED\n")) << c.console.transcript();
}

TEST(RunCycleTest, LastMonthIndex435StillFigures) {
  // 36 years 3 months from January: the last payment at index 435.
  Cycle c;
  type_auto_loan(c.console, "S", "36,3");
  c.console.type_line("N");
  EXPECT_EQ(c.cycle.run().exit_status, 0);
}

TEST(RunCycleTest, EndOfInputGoesThroughTheTrap) {
  Cycle c;
  c.console.type_lines({"E", "P", "AUTO"});
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "input ended");
  // The printer was open: it gets the reset, nothing else.
  EXPECT_EQ(c.printer.bytes(), kEpsonFinalReset);
  EXPECT_TRUE(ends_with(c.console.transcript(), "PROGRAM ENDED\n"));
}

TEST(RunCycleTest, PrinterFaultInTheReportIsTrappedAndTheResetFailureStopsAtOnce) {
  Cycle c;
  c.printer.fail_at_byte(100, ENOSPC);
  type_auto_loan(c.console, "P");
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Out of paper");
  EXPECT_EQ(c.printer.bytes().size(), 100u);
  // The reset failed too: the program stops with the error's text, without
  // "PROGRAM ENDED".
  EXPECT_EQ(c.console.transcript().find("PROGRAM ENDED"), std::string::npos);
  EXPECT_TRUE(ends_with(c.console.transcript(), "\nOut of paper\n")) << c.console.transcript();
}

TEST(RunCycleTest, ResetFailureOfANormalEndStartsTheEndPathOverOnce) {
  Cycle c;
  type_auto_loan(c.console, "P");
  c.console.type_line("N");
  // Let the whole report through, then refuse the final reset for good.
  {
    Cycle probe;
    type_auto_loan(probe.console, "P");
    probe.console.type_line("N");
    probe.cycle.run();
    c.printer.fail_at_byte(probe.printer.bytes().size() - kEpsonFinalReset.size(), EIO);
  }
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Device I/O error");
  // The second attempt failed as well: no "PROGRAM ENDED", the error's text.
  EXPECT_TRUE(ends_with(c.console.transcript(), "? N\nDevice I/O error\n")) << c.console.transcript();
}

// A printer that refuses one hand-over (the first one that holds `byte`) and
// takes everything after it.
class RefusesOnce : public PrinterPort {
 public:
  RefusesOnce(std::string& bytes, char byte) : bytes_(bytes), byte_(byte) {}
  void write(std::string_view bytes) override {
    if (!refused_ && bytes.find(byte_) != std::string_view::npos) {
      refused_ = true;
      raise_run_time_error(ErrorKind::kDeviceTimeout);
    }
    bytes_.append(bytes);
  }
  void close() override {}

 private:
  std::string& bytes_;
  char byte_;
  bool refused_ = false;
};

TEST(RunCycleTest, ResetRefusedOnceAtANormalEndIsSentAgainThenProgramEnded) {
  TestConsole console;
  std::string printed;
  // Only the final reset holds ESC l (27 108) with a margin of 0.
  RunCycle cycle(console, [&printed] { return std::make_unique<RefusesOnce>(printed, '\0'); });
  type_auto_loan(console, "P");
  console.type_line("N");
  ProgramEnd end = cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Device timeout");
  EXPECT_TRUE(ends_with(printed, kEpsonReportEnd + kEpsonFinalReset)) << printed;
  EXPECT_TRUE(ends_with(console.transcript(), "? N\nPROGRAM ENDED\n")) << console.transcript();
}

TEST(RunCycleTest, FailedPrinterOpenEndsWithoutAReset) {
  Cycle c;
  c.printer.fail_open(ENOENT);
  type_auto_loan(c.console, "P");
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Device fault");
  EXPECT_EQ(c.printer.bytes(), "");
  EXPECT_TRUE(ends_with(c.console.transcript(), "? P\nPROGRAM ENDED\n")) << c.console.transcript();
}

// A variable-rate HOME loan of 50000.00 for 15 years from January 90 (rate
// 100), its initial rate 10, then the changes as typed.
void type_variable_home_loan(TestConsole& console, const std::string& output,
                             std::initializer_list<std::string> changes,
                             const std::string& years = "15", const std::string& principal = "50000") {
  console.type_lines({"E", output, "HOME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL",
                      years + ",0", "", "", "90", "1", "30", principal, "100", "10"});
  for (const std::string& line : changes) console.type_line(line);
}

TEST(RunCycleTest, RateOfOneHundredLeadsThroughTheRateChangeDialogToTheReport) {
  Cycle c;
  type_variable_home_loan(c.console, "S", {"12,90", "15", "11", "N"});
  c.console.type_lines({"Y", "14"});
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  const std::string& t = c.console.transcript();
  for (const char* line : {"\nINITIAL INTEREST IS 10.00 % EFFECTIVE 12 / 89\n",
                           "\n\nINTEREST CHANGED TO 11.00 % EFFECTIVE 12 / 90\n"
                           " 15 DAYS INTEREST ADDED TO LOAN BALANCE\n",
                           "\n\n\nINTEREST ADDED TO BALANCE  12 / 90   = $      202.02\n"
                           "NEW LOAN BALANCE EFFECTIVE 12 / 90   = $   48,686.22\n"
                           "\n\nLOAN EXTENDED BY 27 MONTHS\n\n\nPROGRAM PRINTED\n"}) {
    EXPECT_NE(t.find(line), std::string::npos) << line;
  }
  // A variable-rate report: no line of one fixed rate.
  EXPECT_EQ(t.find("INTEREST RATE IS"), std::string::npos);
  // The change menu drawn after it shows the initial rate in place of the
  // 100 (item 11, column 44, beside item 7's year 90); the next run's
  // heading shows the extended term (the test below).
  const std::size_t menu = t.find("\f1. TYPE OF LOAN:\n");
  ASSERT_NE(menu, std::string::npos) << t;
  EXPECT_NE(t.find("\n    90 " + menu_value(44, "10"), menu), std::string::npos) << t.substr(menu);
}

TEST(RunCycleTest, RunAfterAVariableRateRunIsFixedRateUntilItemElevenIsSetTo100Again) {
  Cycle c;
  type_variable_home_loan(c.console, "S", {"12,90", "15", "11", "N"});
  // Figured again unchanged, then with item 11 set to 100 and a new change.
  c.console.type_lines({"Y", "0", "Y", "11", "100", "0", "9", "1,91", "0", "9.5", "N", "Y", "14"});
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  const std::string& t = c.console.transcript();
  // Each run's report ends with "PROGRAM PRINTED".
  const std::size_t first_end = t.find("PROGRAM PRINTED");
  const std::size_t second_end = t.find("PROGRAM PRINTED", first_end + 1);
  ASSERT_NE(second_end, std::string::npos);
  const std::string second_run = t.substr(first_end, second_end - first_end);
  const std::string third_run = t.substr(second_end);
  // The initial rate at the extended term, with no rate-change lines.
  EXPECT_NE(second_run.find("\nTERM OF LOAN IS 18 YEARS\nINTEREST RATE IS 10 %\n"),
            std::string::npos) << second_run;
  EXPECT_EQ(second_run.find("INTEREST CHANGED TO"), std::string::npos);
  EXPECT_EQ(second_run.find("INTEREST ADDED TO BALANCE"), std::string::npos);
  EXPECT_EQ(second_run.find("LOAN EXTENDED BY"), std::string::npos);
  // The dialog again, right below the menu's prompt.
  EXPECT_NE(third_run.find("? 0\n\nWHAT IS THE INITIAL INTEREST RATE IN PERCENT (10.5,ETC)\n"),
            std::string::npos) << third_run;
  EXPECT_NE(third_run.find("INITIAL INTEREST IS  9.00 % EFFECTIVE 12 / 89\n"), std::string::npos);
  // One change, the one typed: the first run's is gone.
  const std::size_t change = third_run.find("INTEREST CHANGED TO");
  EXPECT_NE(third_run.find("INTEREST CHANGED TO  9.50 % EFFECTIVE  1 / 91\n"), std::string::npos);
  EXPECT_EQ(third_run.find("INTEREST CHANGED TO", change + 1), std::string::npos) << third_run;
  // The menu after it shows the new initial rate in place of the 100.
  EXPECT_NE(third_run.find("\n    90 " + menu_value(44, "9")), std::string::npos) << third_run;
}

TEST(RunCycleTest, EleventhRateChangeEndsThroughTheTrapBeforeAnyReport) {
  Cycle c;
  type_variable_home_loan(c.console, "P", {});
  for (int j = 1; j <= 10; ++j) c.console.type_lines({std::to_string(j) + ",91", "0", "11", "Y"});
  c.console.type_line("11,91");
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Subscript out of range");
  EXPECT_TRUE(ends_with(c.console.transcript(), "(2,91,ETC)\n\n? 11,91\nPROGRAM ENDED\n"))
      << c.console.transcript();
  // Nothing of the report: the printer gets its reset alone.
  EXPECT_EQ(c.printer.bytes(), kEpsonFinalReset);
}

TEST(RunCycleTest, RateChangeThatNeverPaysOffEndsAfterTheColumnHeadingsThroughTheTrap) {
  // 100000.00 at 10 % for 30 years, raised from month 13: at 12 % the
  // interest passes the payment; at 10.5 % seven extensions pass index 435.
  for (const char* rate : {"12", "10.5"}) {
    SCOPED_TRACE(rate);
    Cycle c;
    type_variable_home_loan(c.console, "P", {"12,90", "0", rate, "N"}, "30", "100000");
    ProgramEnd end = c.cycle.run();
    EXPECT_EQ(end.exit_status, 1);
    EXPECT_EQ(end.reason, "Subscript out of range");
    const std::string& bytes = c.printer.bytes();
    EXPECT_NE(bytes.find("INTEREST CHANGED TO"), std::string::npos);
    EXPECT_EQ(bytes.find(" 1 90 "), std::string::npos);  // no detail line
    // The column headings end with UnderlineOff and the empty line; the reset follows.
    EXPECT_TRUE(ends_with(bytes, "\x1b-0\r\n\r\n" + kEpsonFinalReset)) << bytes;
    EXPECT_TRUE(ends_with(c.console.transcript(), "? N\n\n\nPROGRAM ENDED\n"))
        << c.console.transcript();
  }
}

// The line standard error gives for each ending through the trap: the
// error's text, then its cause, from the raiser where it knew it, otherwise
// from where the run had got to. The screen shows none of it.
TEST(RunCycleTest, TrapGivesEachEndingWithItsCause) {
  // An AUTO loan by simple interest on the screen, from the month and year
  // given, for the term, principal and rate given.
  const auto auto_loan = [](const std::string& term, const std::string& month, const std::string& rate,
                            const std::string& principal = "1200") {
    return std::vector<std::string>{"E", "S", "AUTO", "S", "JOHN SMITH", "1 MAIN ST",
                                    "SPRINGFIELD, IL", term, "91", month, "30", principal, rate};
  };
  // A variable-rate HOME loan of 50000.00 for 15 years from January 90 on
  // the screen, at 10 % at first.
  const std::vector<std::string> variable_home = {"E", "S", "HOME", "JOHN SMITH", "1 MAIN ST",
                                                  "SPRINGFIELD, IL", "15,0", "", "", "90", "1",
                                                  "30", "50000", "100", "10"};
  const auto with = [](std::vector<std::string> lines, std::initializer_list<std::string> more) {
    lines.insert(lines.end(), more);
    return lines;
  };
  std::vector<std::string> eleven_changes = variable_home;
  for (int j = 1; j <= 10; ++j)
    eleven_changes = with(eleven_changes, {std::to_string(j) + ",91", "0", "11", "Y"});
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string message;
  };
  const std::string past_the_table = "Subscript out of range: the schedule runs past month 435 of its table";
  const Case cases[] = {
      {"a term past the table from January", auto_loan("37,0", "1", "12"),
       past_the_table + " (the loan would run past 36 years)"},
      {"a term past the table from December", auto_loan("36,0", "12", "12"),
       past_the_table + " (the loan would run past 35 years)"},
      {"a rate change that extends the term past the table",
       with(variable_home, {"12,90", "0", "30", "N"}),
       past_the_table + " (the loan would run past 36 years)"},
      {"a rate change beyond the table", with(variable_home, {"12,40", "0", "11", "N"}),
       "Subscript out of range: rate change 1 takes effect in month 613, past month 435 of the "
       "schedule's table"},
      // Beyond any table: still explained by where it takes effect.
      {"a rate change month beyond any table", with(variable_home, {"1.2E+31,90", "0", "11", "N"}),
       "Subscript out of range: rate change 1 takes effect in month 1.2E+31, past month 435 of the "
       "schedule's table"},
      {"an eleventh rate change", with(eleven_changes, {"11,91"}),
       "Subscript out of range: at most 10 rate changes"},
      {"a first payment month below 1", auto_loan("1,0", "-1", "12"),
       "Subscript out of range: the first payment month -1 lies before month 0 of the "
       "schedule's table"},
      // The change menu takes any month but 0.
      {"a first payment month past the table", with(auto_loan("1,0", "1", "12"), {"Y", "8", "500", "0"}),
       "Subscript out of range: the first payment month 500 lies past month 435 of the "
       "schedule's table"},
      {"a payment beyond every number", auto_loan("30,0", "1", "1E30"), "Overflow: in the payment"},
      {"a rate too small to change the balance", auto_loan("30,0", "1", "1E-30"),
       "Division by zero: in the payment"},
      {"a rate change's interest beyond a double", with(variable_home, {"12,90", "0", "3E38", "N"}),
       "Overflow: in the interest of rate change 1"},
      {"a term beyond a single in months", auto_loan("3E38,0", "1", "12"),
       "Overflow: in the term of the loan in months"},
      {"totals beyond a double", auto_loan("30,0", "1", "12", "1E308"),
       "Overflow: in month 192 of the schedule"},
      {"input ended at the principal", {"E", "S", "AUTO", "S", "A", "B", "C", "1,0", "91", "1", "30"},
       "input ended at \"WHAT IS THE PRINCIPAL OF THE LOAN (NO COMMAS)\""},
      {"input ended at a rate change's days", with(variable_home, {"12,90"}),
       "input ended at \"HOW MANY DAYS IN 12 / 90 IS INTEREST APPLIED AT OLD RATE       (0-29)\""},
      {"input ended at the closing question", auto_loan("1,0", "1", "12"),
       "input ended at \"DO YOU WISH TO MAKE A CHANGE IN THIS LOAN (Y OR N)\""},
      {"input ended at an item of the menu", with(auto_loan("1,0", "1", "12"), {"Y", "6"}),
       "input ended at \"6. YEARS AND MONTHS OF LOAN (YY,MM):\""},
      // The raiser's detail, not the question on the screen.
      {"a menu choice below 0", with(auto_loan("1,0", "1", "12"), {"Y", "-1"}),
       "Illegal function call: change-menu choice -1 is not a number from 0 to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cycle cycle;
    for (const std::string& line : c.lines) cycle.console.type_line(line);
    const ProgramEnd end = cycle.cycle.run();
    EXPECT_EQ(end.exit_status, 1);
    EXPECT_EQ(end.message, c.message);
    // The screen ends as the trap leaves it, with no cause on it.
    EXPECT_TRUE(ends_with(cycle.console.transcript(), "PROGRAM ENDED\n")) << cycle.console.transcript();
  }
}

// The last report of a transcript: from the borrower's name to "PROGRAM
// PRINTED".
std::string last_report(const std::string& transcript) {
  const std::size_t start = transcript.rfind("JOHN SMITH\n1 MAIN ST\n");
  const std::size_t end = transcript.find("PROGRAM PRINTED", start);
  if (start == std::string::npos || end == std::string::npos) return "";
  return transcript.substr(start, end - start);
}

TEST(RunCycleTest, VariableRateLoanFromMonthThirteenIsFiguredAsJanuaryOfTheNextYear) {
  // 10000.00 for 2 years at 8 % from January of year Y, then the menu sets
  // the month to 13 and the rate to 100, with one change to 9 % in June of
  // year Y + 1. The report is the one of the loan typed from January of year
  // Y + 1: the schedule starts there and the change takes effect in July.
  struct Case {
    const char* year;
    const char* next_year;
    const char* first_payment_line;
    const char* first_row;
    const char* july_row;  // the first month at 9 %: 7,647.48 x 9 % / 12
  };
  for (const Case& y : {Case{"5", "6", "\nFIRST PAYMENT DUE 1 /06\n", "\n 1 06      452.27 ",
                             "\n 7 06      452.27         57.36 "},
                        Case{"95", "96", "\nFIRST PAYMENT DUE 1 / 96 \n", "\n 1 96      452.27 ",
                             "\n 7 96      452.27         57.36 "}}) {
    SCOPED_TRACE(y.year);
    const std::string change = std::string("6,") + y.next_year;
    Cycle menu;
    menu.console.type_lines({"E", "S", "HOME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "2,0", "",
                             "", y.year, "1", "30", "10000", "8"});
    menu.console.type_lines({"Y", "8", "13", "11", "100", "0", "8", change, "0", "9", "N", "Y", "14"});
    ASSERT_EQ(menu.cycle.run().exit_status, 0);
    Cycle typed;
    typed.console.type_lines({"E", "S", "HOME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL", "2,0", "",
                              "", y.next_year, "1", "30", "10000", "100", "8", change, "0", "9", "N",
                              "N"});
    ASSERT_EQ(typed.cycle.run().exit_status, 0);

    const std::string report = last_report(menu.console.transcript());
    EXPECT_NE(report.find(y.first_payment_line), std::string::npos) << report;
    EXPECT_NE(report.find(y.first_row), std::string::npos) << report;
    EXPECT_NE(report.find(y.july_row), std::string::npos) << report;
    EXPECT_EQ(report, last_report(typed.console.transcript()));
    // The menu drawn after the run shows January of the next year (item 7
    // at row 14, item 8 at row 16, both in column 4), not month 13.
    const std::string& t = menu.console.transcript();
    const std::string after = t.substr(t.rfind("\f1. TYPE OF LOAN:\n"));
    EXPECT_NE(after.find("\n    " + std::string(y.next_year) + " "), std::string::npos) << after;
    EXPECT_NE(after.find("\n    1 \n"), std::string::npos) << after;
  }
}

TEST(RunCycleTest, StopRequestWhileTypingShowsBreakAndSkipsTheEndPath) {
  Cycle c;
  c.console.type_lines({"E", "P", "AU"});
  c.console.type_keys({'T', 'O', 3});  // Ctrl-C in the middle of the next answer
  ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  const std::string& t = c.console.transcript();
  EXPECT_TRUE(ends_with(t, "*Break*\n")) << t;
  EXPECT_EQ(t.find("PROGRAM ENDED"), std::string::npos);
  EXPECT_EQ(c.printer.bytes(), "");  // no reset
}

// A printer whose write number `at` (counting from 1) and every later one
// acts as `act` says: throw a request, raise a fault, or take the bytes.
class ScriptedPort : public PrinterPort {
 public:
  ScriptedPort(std::string& bytes, std::function<void(int)> act) : bytes_(bytes), act_(std::move(act)) {}
  void write(std::string_view bytes) override {
    act_(++writes_);
    bytes_.append(bytes);
  }
  void offer(std::string_view bytes) override { offered_.append(bytes); }
  void close() override {}
  static std::string offered_;

 private:
  std::string& bytes_;
  std::function<void(int)> act_;
  int writes_ = 0;
};
std::string ScriptedPort::offered_;

TEST(RunCycleTest, StopRequestAfterAFaultKeepsTheFaultsStatusAndReason) {
  TestConsole console;
  std::string printed;
  // The report times out; the printer then stalls in the reset of the error
  // path and the operator presses Ctrl-C.
  RunCycle cycle(console, [&printed] {
    return std::make_unique<ScriptedPort>(printed, [](int write) {
      if (write == 1) raise_run_time_error(ErrorKind::kDeviceTimeout);
      throw StopRequest{};
    });
  });
  type_auto_loan(console, "P");
  ProgramEnd end = cycle.run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Device timeout");
  EXPECT_TRUE(ends_with(console.transcript(), "\n*Break*\n")) << console.transcript();
  EXPECT_EQ(console.transcript().find("PROGRAM ENDED"), std::string::npos);
}

TEST(RunCycleTest, StopRequestWhileThePrinterWaitsShowsBreakAtOnce) {
  TestConsole console;
  std::string printed;
  ScriptedPort::offered_.clear();
  RunCycle cycle(console, [&printed] {
    return std::make_unique<ScriptedPort>(printed, [](int write) {
      if (write == 2) throw StopRequest{};
    });
  });
  type_auto_loan(console, "P");
  ProgramEnd end = cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.reason, "");
  EXPECT_TRUE(ends_with(console.transcript(), "\n*Break*\n")) << console.transcript();
  // The heading went out before the column headings' empty screen line; the
  // block the printer was stalled on is given up, and no reset follows.
  EXPECT_EQ(printed.substr(0, 2), "\x1bP");
  EXPECT_EQ(printed.find("\x1bl\x00"s), std::string::npos);
  EXPECT_EQ(ScriptedPort::offered_, "");
}

TEST(RunCycleTest, TerminateRequestOffersTheHeldBytesAndPassesThrough) {
  TestConsole console;
  std::string printed;
  ScriptedPort::offered_.clear();
  RunCycle cycle(console, [&printed] {
    return std::make_unique<ScriptedPort>(printed, [](int) {});
  });
  type_auto_loan(console, "P");
  // After the last answer the next screen write is the empty line of the
  // column headings, with the heading held; the signal comes just then.
  console.set_before_output([&] {
    if (ends_with(console.transcript(), "? 12\n")) throw TerminateRequest{15};
    cycle.channel().flush();
  });
  try {
    cycle.run();
    ADD_FAILURE() << "no TerminateRequest";
  } catch (const TerminateRequest& request) {
    EXPECT_EQ(request.signal_number, 15);
  }
  EXPECT_EQ(printed, "");
  EXPECT_EQ(ScriptedPort::offered_.substr(0, 5), "\x1bP\x1bl\x05");
  EXPECT_NE(ScriptedPort::offered_.find("PAYMENT SCHEDULE FOR AUTO LOAN\r\n"), std::string::npos);
  EXPECT_EQ(console.transcript().find("*Break*"), std::string::npos);
}

TEST(RunCycleTest, AnyOtherExceptionEndsTheRunWithTheHeldBytesPrintedAndItsText) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* reason;
  };
  const Case cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "internal error: std::bad_alloc"},
      {"a system error", [] { throw std::system_error(EMFILE, std::generic_category(), "pipe"); },
       "internal error: pipe: Too many open files"},
      {"no standard exception", [] { throw 42; }, "internal error: an exception of unknown type"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Cycle c;
    type_auto_loan(c.console, "P");
    // The fault comes with the first screen write after the last answer,
    // while the printer holds the heading and the column headings.
    c.console.set_before_output([&] {
      if (ends_with(c.console.transcript(), "? 12\n")) k.fault();
      c.cycle.channel().flush();
    });
    const ProgramEnd end = c.cycle.run();
    EXPECT_EQ(end.exit_status, 1);
    EXPECT_EQ(end.reason, k.reason);
    // They reached the printer, handed over as on any way out, up to the
    // UnderlineOff that ends the column headings; nothing of the end path
    // followed: no reset, no "PROGRAM ENDED".
    const std::string& bytes = c.printer.bytes();
    EXPECT_EQ(bytes.substr(0, 5), "\x1bP\x1bl\x05");
    EXPECT_TRUE(ends_with(bytes, "BALANCE  \r\n\x1b-0\r\n")) << bytes;
    EXPECT_EQ(c.printer.offers(), 0);
    EXPECT_TRUE(ends_with(c.console.transcript(), "? 12\n")) << c.console.transcript();
  }
}

// A printer that has stalled: a full pipe whose reader (the test) reads
// nothing. The report's first write times out;
// the reset of the error path goes to the same stalled printer and is
// refused at once, so the program ends one deadline after the stall, not
// two, with the screen as it always was: the fault's text on a row of its
// own, no "PROGRAM ENDED".
TEST(RunCycleTest, APrinterThatTimedOutCostsOneDeadline) {
  char folder[] = "/tmp/run-cycle-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/printer";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  {
    // Filled to the brim first: not even the few bytes of a reset fit.
    const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string page(4096, 'x');
    while (write(filler, page.data(), page.size()) > 0) {
    }
    close(filler);
  }
  const auto deadline = std::chrono::milliseconds(500);
  PrinterPortOptions options;
  options.stall_deadline = deadline;

  TestConsole console;
  RunCycle cycle(console, [&] { return open_printer_port(fifo, options); });
  console.type_lines({"E", "P", "HOME", "JANE DOE", "1 OAK ST", "SALEM, OR", "35,0", "", "Y", "99",
                      "1", "30", "250000", "7.75", "N"});
  const auto start = std::chrono::steady_clock::now();
  const ProgramEnd end = cycle.run();
  const auto took = std::chrono::steady_clock::now() - start;
  close(reader);
  unlink(fifo.c_str());
  rmdir(folder);

  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.reason, "Device timeout");
  // The refused reset says what the time-out said.
  EXPECT_EQ(end.message, "Device timeout: " + fifo + " took no byte for 500 milliseconds");
  EXPECT_TRUE(ends_with(console.transcript(), "? 7.75\nDevice timeout\n")) << console.transcript();
  EXPECT_GE(took, deadline);
  EXPECT_LT(took, deadline * 3 / 2);
}

// The CSV export beside the report: one write per completed run, after the
// report's printer bytes, numbered from the first report on.
struct ExportingCycle {
  TestConsole console;
  MemoryPrinter printer;
  MemoryCsv csv;
  RunCycle cycle{console, printer.opener(), &csv};
};

// A write in short: each row's run number and kind ("p" a payment, "y" a
// year, "l" the loan, "c" a rate change), separated by blanks.
std::string outline_of(const std::string& rows) {
  std::string outline;
  std::size_t start = 0;
  while (start < rows.size()) {
    const std::size_t end = rows.find("\r\n", start);
    if (end == std::string::npos) return outline + "(no CR LF)";
    const std::string row = rows.substr(start, end - start);
    const char kind = row.find(",payment,") != std::string::npos       ? 'p'
                      : row.find(",year,") != std::string::npos        ? 'y'
                      : row.find(",loan,") != std::string::npos        ? 'l'
                      : row.find(",rate change,") != std::string::npos ? 'c'
                                                                        : '?';
    if (!outline.empty()) outline += ' ';
    outline += row.substr(0, row.find(',')) + kind;
    start = end + 2;
  }
  return outline;
}

// The outline of a run of twelve payments, then `tail` ("y l": the year and
// the loan), all numbered `run`.
std::string twelve_payments_then(const std::string& run, std::initializer_list<char> tail) {
  std::string outline;
  for (int i = 0; i < 12; ++i) outline += (i ? " " : "") + run + "p";
  for (char kind : tail) outline += " " + run + kind;
  return outline;
}

TEST(RunCycleExportTest, EachCompletedRunIsOneWriteWithItsNumber) {
  ExportingCycle c;
  type_auto_loan(c.console, "P");
  // Figured again unchanged, then as a home loan of two years cut off after
  // its first year.
  c.console.type_lines({"Y", "0", "Y", "1", "HOME", "6", "2,0", "13", "N", "0", "N"});
  const ProgramEnd end = c.cycle.run();
  EXPECT_EQ(end.exit_status, 0);
  ASSERT_EQ(c.csv.writes.size(), 3u);
  EXPECT_EQ(outline_of(c.csv.writes[0]), twelve_payments_then("1", {'y', 'l'}));
  EXPECT_EQ(outline_of(c.csv.writes[1]), twelve_payments_then("2", {'y', 'l'}));
  // The cut-off shows the first year and its total: no loan row.
  EXPECT_EQ(outline_of(c.csv.writes[2]), twelve_payments_then("3", {'y'}));
  EXPECT_EQ(c.csv.writes[0].substr(0, c.csv.writes[0].find("\r\n")),
            "1,JOHN SMITH,AUTO,payment,1,1,1991,12,106.62,12.00,94.62,94.62,1105.38,"
            "2027-01-01T00:00:00+00:00");
  EXPECT_TRUE(ends_with(c.csv.writes[1],
                        "\r\n2,JOHN SMITH,AUTO,loan,,,,,1279.44,79.44,,,,2027-01-01T00:00:00+00:00\r\n"));
  EXPECT_EQ(c.csv.writes[2].substr(0, 25), "3,JOHN SMITH,HOME,payment");
}

TEST(RunCycleExportTest, TheReportIsTheSameWithTheExport) {
  const std::initializer_list<std::string> rest = {"Y", "2", "S", "0", "N"};
  Cycle plain;
  type_variable_home_loan(plain.console, "P", {"12,90", "15", "11", "N"});
  plain.console.type_lines(rest);
  ExportingCycle exporting;
  type_variable_home_loan(exporting.console, "P", {"12,90", "15", "11", "N"});
  exporting.console.type_lines(rest);
  EXPECT_EQ(plain.cycle.run().exit_status, 0);
  EXPECT_EQ(exporting.cycle.run().exit_status, 0);
  EXPECT_EQ(exporting.console.transcript(), plain.console.transcript());
  EXPECT_EQ(exporting.printer.bytes(), plain.printer.bytes());
  ASSERT_EQ(exporting.csv.writes.size(), 2u);
  // The variable-rate run ends with its change after the loan row.
  const std::string& first = exporting.csv.writes[0];
  EXPECT_TRUE(ends_with(first,
                        "1,JOHN SMITH,HOME,loan,,,,,110673.78,60673.78,,,,2027-01-01T00:00:00+00:00\r\n"
                        "1,JOHN SMITH,HOME,rate change,1,12,1990,11,,202.02,,,48686.22,"
                        "2027-01-01T00:00:00+00:00\r\n"))
      << first;
}

TEST(RunCycleExportTest, ARunEndedThroughTheTrapOrAStopWritesNothing) {
  {
    SCOPED_TRACE("the table bound in the second run");
    ExportingCycle c;
    type_auto_loan(c.console, "S");
    c.console.type_lines({"Y", "6", "37,0", "0"});
    const ProgramEnd end = c.cycle.run();
    EXPECT_EQ(end.reason, "Subscript out of range");
    ASSERT_EQ(c.csv.writes.size(), 1u);
    EXPECT_EQ(c.csv.writes[0].substr(0, 2), "1,");
  }
  {
    SCOPED_TRACE("a printer fault in the report's end, after the closing lines");
    ExportingCycle probe;
    type_auto_loan(probe.console, "P");
    probe.console.type_line("N");
    ASSERT_EQ(probe.cycle.run().exit_status, 0);
    const std::size_t report_end = probe.printer.bytes().rfind(kEpsonReportEnd);
    ASSERT_NE(report_end, std::string::npos);
    ExportingCycle c;
    type_auto_loan(c.console, "P");
    c.console.type_line("N");
    c.printer.fail_at_byte(report_end + kEpsonReportEnd.size() - 1, ENOSPC);  // the form feed
    EXPECT_EQ(c.cycle.run().reason, "Out of paper");
    EXPECT_EQ(c.csv.writes.size(), 0u);
  }
  {
    SCOPED_TRACE("a stop request while the printer waits");
    TestConsole console;
    std::string printed;
    MemoryCsv csv;
    RunCycle cycle(
        console,
        [&printed] {
          return std::make_unique<ScriptedPort>(printed, [](int write) {
            if (write == 2) throw StopRequest{};
          });
        },
        &csv);
    type_auto_loan(console, "P");
    EXPECT_EQ(cycle.run().exit_status, 0);
    EXPECT_TRUE(ends_with(console.transcript(), "\n*Break*\n"));
    EXPECT_EQ(csv.writes.size(), 0u);
  }
}

// The export's writes, each with the number of printer closes made before
// it: the runs of a spooler go only after its close.
struct ClosesBeforeEachWrite : CsvTarget {
  explicit ClosesBeforeEachWrite(const RecordingPrinter& printer) : printer(printer) {}
  void append_run(std::string_view rows) override {
    writes.emplace_back(rows);
    closes.push_back(printer.closes());
  }
  const RecordingPrinter& printer;
  std::vector<std::string> writes;
  std::vector<int> closes;
};

struct SpoolingCycle {
  explicit SpoolingCycle(bool spooler = true) {
    if (spooler) printer.act_as_spooler();
  }
  TestConsole console;
  MemoryPrinter printer;
  ClosesBeforeEachWrite csv{printer};
  RunCycle cycle{console, printer.opener(), &csv};
};

// A spooler tells whether it printed only when it ends: the rows of the runs
// printed on it wait for the channel's close, and go only when it succeeds.
TEST(RunCycleExportTest, RunsPrintedOnASpoolerWaitForItsSuccessfulClose) {
  {
    SCOPED_TRACE("two runs, then the end path closes the spooler");
    SpoolingCycle c;
    type_auto_loan(c.console, "P");
    c.console.type_lines({"Y", "0", "N"});
    EXPECT_EQ(c.cycle.run().exit_status, 0);
    ASSERT_EQ(c.csv.writes.size(), 2u);
    EXPECT_EQ(outline_of(c.csv.writes[0]), twelve_payments_then("1", {'y', 'l'}));
    EXPECT_EQ(outline_of(c.csv.writes[1]), twelve_payments_then("2", {'y', 'l'}));
    // Both after the spooler's one close.
    EXPECT_EQ(c.csv.closes, (std::vector<int>{1, 1}));
    EXPECT_EQ(c.printer.closes(), 1);
  }
  {
    SCOPED_TRACE("a spooler that fails at its end drops every run held");
    SpoolingCycle c;
    c.printer.fail_close(EIO);
    type_auto_loan(c.console, "P");
    c.console.type_lines({"Y", "0", "N"});
    EXPECT_EQ(c.cycle.run().reason, "Device I/O error");
    EXPECT_EQ(c.csv.writes.size(), 0u);
  }
  {
    SCOPED_TRACE("the change of device closes the spooler; a screen run goes at once");
    SpoolingCycle c;
    type_auto_loan(c.console, "P");
    c.console.type_lines({"Y", "2", "S", "0", "N"});
    EXPECT_EQ(c.cycle.run().exit_status, 0);
    ASSERT_EQ(c.csv.writes.size(), 2u);
    EXPECT_EQ(c.csv.writes[0].substr(0, 2), "1,");
    EXPECT_EQ(c.csv.writes[1].substr(0, 2), "2,");
    EXPECT_EQ(c.csv.closes, (std::vector<int>{1, 1}));
  }
  {
    SCOPED_TRACE("a stop request drops what is held");
    SpoolingCycle c;
    type_auto_loan(c.console, "P");
    c.console.type_line("Y");
    c.console.type_keys({editor_key::kCtrlC});
    EXPECT_EQ(c.cycle.run().exit_status, 0);
    EXPECT_TRUE(ends_with(c.console.transcript(), "*Break*\n")) << c.console.transcript();
    EXPECT_EQ(c.csv.writes.size(), 0u);
  }
  {
    SCOPED_TRACE("a device takes the bytes at once: its rows go after the flush");
    SpoolingCycle c(false);
    type_auto_loan(c.console, "P");
    c.console.type_lines({"Y", "0", "N"});
    EXPECT_EQ(c.cycle.run().exit_status, 0);
    EXPECT_EQ(c.csv.closes, (std::vector<int>{0, 0}));
  }
}

}  // namespace
}  // namespace amortize
