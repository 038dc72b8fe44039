#include "cycle/entry_dialog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_console.h"
#include "console/line_console.h"
#include "engine/loan_record.h"
#include "report/report_channel.h"
#include "tests/support/memory_printer.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

// The texts the operator sees, as they appear in the line-mode transcript.
const std::string kBanner = "           ******PUSH CAPS LOCK BUTTON ON***TURN PRINTER ON******";
const std::string kPrinter = "TYPE OF PRINTER OR EMULATION - EPSON OR IBM PROPRINTER (E OR I)";
const std::string kOutput = "OUTPUT ON SCREEN OR PRINTER (S OR P)";
// 80 characters: the answer prompt follows on the next row, no empty row.
const std::string kLoanType =
    "WHAT TYPE OF LOAN IS THIS (HOME, HOME EQUITY, AUTO, PERSONAL, 2ND MORTGAGE, ETC)";
const std::string kMethod = "LOAN BASED ON SIMPLE INTERST OR RULE  OF 78'S (S OR R)";
const std::string kName = "WHAT IS THE BORROWER'S NAME";
const std::string kStreet = "WHAT IS THE BORROWER'S STREET ADDRESS";
// 37 characters of question and 123 blanks fill two rows; "?" starts the third.
const std::string kCityPrompt = "WHAT IS THE BORROWER'S CITY AND STATE" + std::string(43, ' ') +
                                "\n" + std::string(80, ' ') + "\n?";
// 84 characters: the last four wrap onto a second row.
const std::string kTerm =
    "HOW MANY YEARS AND MONTHS IS THE LOAN (YY,MM) - ENTER 0,0 FOR A SINGLE PAYMENT  \nLOAN";
const std::string kTermMessage = "YY MUST BE GREATER THAN ZERO AND MM MUST BE BETWEEN 1 AND 11";
const std::string kPaymentChoice = "DO YOU WISH TO SPECIFY THE MONTHLY PAYMENT (Y OR RETURN FOR N)";
const std::string kPayment = "WHAT IS THE MONTHLY PAYMENT (NO COMMAS OR $)";
const std::string kSchedule =
    "PRINT ENTIRE AMORTIZATION SCHEDULE (Y OR N - N PRINTS ONLY TO END OF FIRST YEAR)";
const std::string kYear = "IN WHICH YEAR WAS THE FIRST PAYMENT DUE (91,ETC)";
const std::string kMonth = "IN WHICH MONTH WAS THE FIRST PAYMENT DUE (1,2,ETC)";
const std::string kLoanDays = "FOR HOW MANY DAYS IS THE LOAN (30,ETC)";
const std::string kFirstDays =
    "FOR HOW MANY DAYS WAS INTEREST APPLIED FOR THE FIRST PAYMENT (30,ETC)";
const std::string kPrincipal = "WHAT IS THE PRINCIPAL OF THE LOAN (NO COMMAS)";
// The question padded to a full row, then the hint on the next row.
const std::string kRate = "WHAT IS THE NOMINAL INTEREST RATE IN PERCENT (10.5,ETC)" +
                          std::string(25, ' ') + "\nENTER 100 FOR VARIABLE RATES\n";

// A question and the empty line after it.
std::string q(const std::string& text) { return text + "\n\n"; }
// The prompt, the echoed answer and the reading's own line end.
std::string a(const std::string& answer) { return "? " + answer + "\n"; }
// What the console adds to a refused line before its prompt comes back.
const std::string kRedo = "\nRedo from start\n";
// Where a script that stops at a question ends: the prompt, awaiting a line.
const std::string kAwaiting = "? ";

// Typed lines and the transcript they give.
struct Script {
  std::vector<std::string> lines;
  std::string transcript;
};

Script operator+(Script first, const Script& second) {
  first.lines.insert(first.lines.end(), second.lines.begin(), second.lines.end());
  first.transcript += second.transcript;
  return first;
}

// Accepted answers of the questions before the one under test.
const Script kPrinterE{{"E"}, "\n" + kBanner + "\n\n" + q(kPrinter) + a("E")};
const Script kOutputS{{"S"}, "\n" + q(kOutput) + a("S")};
const Script kAuto{{"AUTO"}, "\n" + kLoanType + "\n" + a("AUTO") + "\n"};
const Script kHome{{"HOME"}, "\n" + kLoanType + "\n" + a("HOME") + "\n"};
const Script kMethodS{{"S"}, q(kMethod) + a("S") + "\n"};
const Script kBorrower{{"JOHN SMITH", "12 ELM ST", "SPRINGFIELD, IL"},
                       q(kName) + a("JOHN SMITH") + "\n" + q(kStreet) + a("12 ELM ST") +
                           "\n" + kCityPrompt + "SPRINGFIELD, IL\n\n"};
const Script kTerm30{{"30,0"}, q(kTerm) + a("30,0") + "\n"};
const Script kYear91{{"91"}, q(kYear) + a("91") + "\n"};
const Script kMonth1{{"1"}, q(kMonth) + a("1") + "\n"};
const Script kDays30{{"30"}, q(kFirstDays) + a("30") + "\n"};
const Script kPrincipal50000{{"50000"}, q(kPrincipal) + a("50000")};

const Script kStart{};
const Script kToOutput = kPrinterE;
const Script kToLoanType = kToOutput + kOutputS;
const Script kToMethod = kToLoanType + kAuto;
const Script kToName = kToMethod + kMethodS;
const Script kToTerm = kToName + kBorrower;
const Script kToYear = kToTerm + kTerm30;
const Script kToMonth = kToYear + kYear91;
const Script kToPrincipal = kToMonth + kMonth1 + kDays30;
const Script kToRate = kToPrincipal + kPrincipal50000;
const Script kHomeToPayment = kToLoanType + kHome + kBorrower + kTerm30;

// Types the lines, runs the dialog and gives the text of the error that
// stopped it ("input ended" when the script ran out), or kNoRunTimeError when
// it returned.
std::string run_dialog(TestLoan& loan, TestConsole& console, ReportChannel& channel,
                       const std::vector<std::string>& lines) {
  for (const std::string& line : lines) console.type_line(line);
  RunProgress progress;
  return run_time_error_of([&] { run_entry_dialog(loan, loan, console, channel, progress); });
}

struct DialogCase {
  const char* name;
  Script before;     // accepted answers to the earlier questions
  Script answers;    // the answers under test, up to where the script stops
  const char* stop;  // "input ended" at a question, kNoRunTimeError when the dialog returned
};

TEST(EntryDialogTest, QuestionsAndRefusals) {
  const DialogCase cases[] = {
      // Printer kind: lower case brings the Caps Lock banner back.
      {"printer e", kStart,
       {{"e", "E"},
        "\n" + kBanner + "\n\n" + q(kPrinter) + a("e") + "\n" + kBanner + "\n\n" +
            q(kPrinter) + a("E") + "\n" + q(kOutput) + kAwaiting},
       "input ended"},
      {"printer i", kStart,
       {{"i", "I"},
        "\n" + kBanner + "\n\n" + q(kPrinter) + a("i") + "\n" + kBanner + "\n\n" +
            q(kPrinter) + a("I") + "\n" + q(kOutput) + kAwaiting},
       "input ended"},
      {"printer X and empty", kStart,
       {{"X", "", "E"},
        "\n" + kBanner + "\n\n" + q(kPrinter) + a("X") + q(kPrinter) + a("") + q(kPrinter) +
            a("E") + "\n" + q(kOutput) + kAwaiting},
       "input ended"},

      // Output device: only upper case.
      {"output s, p, X", kToOutput,
       {{"s", "p", "X", "S"},
        "\n" + q(kOutput) + a("s") + "\n" + q(kOutput) + a("p") + "\n" + q(kOutput) + a("X") +
            "\n" + q(kOutput) + a("S") + "\n" + kLoanType + "\n" + kAwaiting},
       "input ended"},

      // Loan type: the exact texts of a home loan skip the method question.
      {"type HOME", kToLoanType,
       {{"HOME"}, "\n" + kLoanType + "\n" + a("HOME") + "\n" + q(kName) + kAwaiting},
       "input ended"},
      {"type HOME EQUITY", kToLoanType,
       {{"HOME EQUITY"}, "\n" + kLoanType + "\n" + a("HOME EQUITY") + "\n" + q(kName) + kAwaiting},
       "input ended"},
      {"type 2ND MORTGAGE", kToLoanType,
       {{"2ND MORTGAGE"},
        "\n" + kLoanType + "\n" + a("2ND MORTGAGE") + "\n" + q(kName) + kAwaiting},
       "input ended"},
      {"type AUTO", kToLoanType,
       {{"AUTO"}, "\n" + kLoanType + "\n" + a("AUTO") + "\n" + q(kMethod) + kAwaiting},
       "input ended"},
      {"type home", kToLoanType,
       {{"home"}, "\n" + kLoanType + "\n" + a("home") + "\n" + q(kMethod) + kAwaiting},
       "input ended"},
      {"type \"HOME \" with its blank", kToLoanType,
       {{"\"HOME \""}, "\n" + kLoanType + "\n" + a("\"HOME \"") + "\n" + q(kMethod) + kAwaiting},
       "input ended"},
      {"type empty", kToLoanType,
       {{""}, "\n" + kLoanType + "\n" + a("") + "\n" + q(kMethod) + kAwaiting},
       "input ended"},

      // Interest method: lower case is taken, anything else repeats.
      {"method r", kToMethod,
       {{"r"}, q(kMethod) + a("r") + "\n" + q(kName) + kAwaiting},
       "input ended"},
      {"method X then s", kToMethod,
       {{"X", "s"}, q(kMethod) + a("X") + "\n" + q(kMethod) + a("s") + "\n" + q(kName) + kAwaiting},
       "input ended"},

      // Name: a comma needs double quotes.
      {"name with a comma", kToName,
       {{"SMITH, JOHN", "\"SMITH, JOHN\""},
        q(kName) + a("SMITH, JOHN") + kRedo + a("\"SMITH, JOHN\"") + "\n" + q(kStreet) +
            kAwaiting},
       "input ended"},

      // Term: the message, then the question with no empty line between.
      {"term 0,12 and -1,0", kToTerm,
       {{"0,12", "-1,0", "30,11", "91", "1"},
        q(kTerm) + a("0,12") + "\n" + kTermMessage + "\n" + q(kTerm) + a("-1,0") + "\n" +
            kTermMessage + "\n" + q(kTerm) + a("30,11") + "\n" + q(kYear) + a("91") + "\n" +
            q(kMonth) + a("1") + "\n" + q(kFirstDays) + kAwaiting},
       "input ended"},
      {"term 0,-1", kToTerm,
       {{"0,-1", "1,0"},
        q(kTerm) + a("0,-1") + "\n" + kTermMessage + "\n" + q(kTerm) + a("1,0") + "\n" +
            q(kYear) + kAwaiting},
       "input ended"},
      {"term 0,0 is a loan of days", kToTerm,
       {{"0,0", "91", "1"},
        q(kTerm) + a("0,0") + "\n" + q(kYear) + a("91") + "\n" + q(kMonth) + a("1") + "\n" +
            q(kLoanDays) + kAwaiting},
       "input ended"},
      {"term 0,.5 is not", kToTerm,
       {{"0,.5", "91", "1"},
        q(kTerm) + a("0,.5") + "\n" + q(kYear) + a("91") + "\n" + q(kMonth) + a("1") + "\n" +
            q(kFirstDays) + kAwaiting},
       "input ended"},
      {"term 5 alone", kToTerm,
       {{"5", "5,6"}, q(kTerm) + a("5") + kRedo + a("5,6") + "\n" + q(kYear) + kAwaiting},
       "input ended"},

      // Home loan: the payment only after "Y"; the schedule question fills
      // its row.
      {"home payment Y", kHomeToPayment,
       {{"Y", "1500.50", "N"},
        q(kPaymentChoice) + a("Y") + "\n" + q(kPayment) + a("1500.50") + "\n" + kSchedule +
            "\n" + a("N") + "\n" + q(kYear) + kAwaiting},
       "input ended"},
      {"home payment y", kHomeToPayment,
       {{"y", "Y"},
        q(kPaymentChoice) + a("y") + "\n" + kSchedule + "\n" + a("Y") + "\n" + q(kYear) +
            kAwaiting},
       "input ended"},
      {"home payment empty", kHomeToPayment,
       {{"", ""},
        q(kPaymentChoice) + a("") + "\n" + kSchedule + "\n" + a("") + "\n" + q(kYear) +
            kAwaiting},
       "input ended"},

      // Year of the first payment: 0 to 99.
      {"year 99", kToYear,
       {{"99"}, q(kYear) + a("99") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},
      {"year 99.9", kToYear,
       {{"99.9"}, q(kYear) + a("99.9") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},
      {"year 0", kToYear,
       {{"0"}, q(kYear) + a("0") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},
      {"year 100", kToYear,
       {{"100"}, q(kYear) + a("100") + "\n" + q(kYear) + kAwaiting},
       "input ended"},
      {"year -1", kToYear,
       {{"-1"}, q(kYear) + a("-1") + "\n" + q(kYear) + kAwaiting},
       "input ended"},

      // Month of the first payment: 0 and above 12 refused, negatives taken.
      {"month 12", kToMonth,
       {{"12"}, q(kMonth) + a("12") + "\n" + q(kFirstDays) + kAwaiting},
       "input ended"},
      {"month -1", kToMonth,
       {{"-1"}, q(kMonth) + a("-1") + "\n" + q(kFirstDays) + kAwaiting},
       "input ended"},
      {"month 13", kToMonth,
       {{"13"}, q(kMonth) + a("13") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},
      {"month 12.5", kToMonth,
       {{"12.5"}, q(kMonth) + a("12.5") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},
      {"month 0", kToMonth,
       {{"0"}, q(kMonth) + a("0") + "\n" + q(kMonth) + kAwaiting},
       "input ended"},

      // Principal: a refusal repeats at once, below the answer row.
      {"principal 0 and -5", kToPrincipal,
       {{"0", "-5", "50000"},
        q(kPrincipal) + a("0") + q(kPrincipal) + a("-5") + q(kPrincipal) + a("50000") + "\n" +
            kRate + "\n" + kAwaiting},
       "input ended"},
      {"principal .01", kToPrincipal,
       {{".01"}, q(kPrincipal) + a(".01") + "\n" + kRate + "\n" + kAwaiting},
       "input ended"},

      // Rate: a negative one repeats from the empty line; the last answer
      // ends the dialog with no line end of its own.
      {"rate -0.5 then 0", kToRate,
       {{"-0.5", "0"}, "\n" + kRate + "\n" + a("-0.5") + "\n" + kRate + "\n" + a("0")},
       kNoRunTimeError},
      {"rate 100", kToRate, {{"100"}, "\n" + kRate + "\n" + a("100")}, kNoRunTimeError},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    const Script script = c.before + c.answers;
    EXPECT_EQ(run_dialog(rig.loan, rig.screen, rig.channel, script.lines), c.stop);
    EXPECT_EQ(rig.screen.transcript(), script.transcript);
    EXPECT_EQ(rig.printer.opens(), 0);
  }
}

// Every field the dialog fills, as it is to stand after the dialog.
struct Filled {
  std::string printer_kind, output_device, loan_type, interest_method;
  std::string borrower_name, borrower_street, borrower_city_state;
  float term_years, term_extra_months;
  double specified_payment;
  std::string full_schedule;
  float first_due_year, first_due_month, first_period_days;
  double principal;
  float rate_percent;
};

void expect_filled(const TestLoan& loan, const Filled& want) {
  EXPECT_EQ(loan.printer_kind, want.printer_kind);
  EXPECT_EQ(loan.output_device, want.output_device);
  EXPECT_EQ(loan.loan_type, want.loan_type);
  EXPECT_EQ(loan.interest_method, want.interest_method);
  EXPECT_EQ(loan.borrower_name, want.borrower_name);
  EXPECT_EQ(loan.borrower_street, want.borrower_street);
  EXPECT_EQ(loan.borrower_city_state, want.borrower_city_state);
  EXPECT_EQ(loan.term_years, want.term_years);
  EXPECT_EQ(loan.term_extra_months, want.term_extra_months);
  EXPECT_EQ(loan.specified_payment, want.specified_payment);
  EXPECT_EQ(loan.full_schedule, want.full_schedule);
  EXPECT_EQ(loan.first_due_year, want.first_due_year);
  EXPECT_EQ(loan.first_due_month, want.first_due_month);
  EXPECT_EQ(loan.first_period_days, want.first_period_days);
  EXPECT_EQ(loan.principal, want.principal);
  EXPECT_EQ(loan.rate_percent, want.rate_percent);
}

TEST(EntryDialogTest, EveryAnswerFillsItsFieldAndTheQuestionsNotAskedKeepTheirs) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Filled filled;
    bool on_printer;
  };
  const Case cases[] = {
      // The home-loan questions are not asked: their fields keep what they
      // held. A double keeps the cents a single would lose (123456.78125).
      {"consumer loan on the screen",
       {"X", "I", "s", "S", "AUTO", "r", "\"SMITH, JOHN\"", "12 ELM ST", "  SPRINGFIELD, IL ", "2,6", "91",
        "3", "29.5", "123456.78", "10.1"},
       {"I", "SCRN:", "AUTO", "R", "SMITH, JOHN", "12 ELM ST", "  SPRINGFIELD, IL ", 2.0f, 6.0f, 99.5,
        "Q", 91.0f, 3.0f, 29.5f, 123456.78, 10.1f},
       false},
      // The method is not asked: it keeps what it held.
      {"home loan on the printer",
       {"E", "P", "HOME", "JANE DOE", "1 MAIN ST", "BOSTON MA", "15,0", "Y", "1234.56", "N", "5", "12", "31",
        "80000.10", "7.3"},
       {"E", "LPT1:", "HOME", "Q", "JANE DOE", "1 MAIN ST", "BOSTON MA", 15.0f, 0.0f, 1234.56, "N", 5.0f,
        12.0f, 31.0f, 80000.10, 7.3f},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    // What the fields of questions that may be skipped held before.
    rig.loan.interest_method = "Q";
    rig.loan.specified_payment = 99.5;
    rig.loan.full_schedule = "Q";
    ASSERT_EQ(run_dialog(rig.loan, rig.screen, rig.channel, c.lines), kNoRunTimeError);
    expect_filled(rig.loan, c.filled);
    // The channel is open on the device chosen, and the dialog sent nothing.
    EXPECT_TRUE(rig.channel.is_open());
    EXPECT_EQ(rig.channel.on_printer(), c.on_printer);
    EXPECT_EQ(rig.printer.opens(), c.on_printer ? 1 : 0);
    EXPECT_EQ(rig.printer.bytes(), "");
  }
}

// Control bytes come only from an answer file (the line editor never types
// them), so these answers go through the line console.
TEST(EntryDialogTest, ControlBytesOfAnswerFilesBecomeBlanksInTheTextsTheReportPrints) {
  const std::string answers =
      "E\nS\nHOME\vEQUITY\nJOHN\x1b@\f\x1bNA\r\x12SMITH\n12\tELM ST\nSPRINGFIELD,\aIL\n30,0\nY\v\n"
      "N\x1b\n91\n1\n30\n50000\n8\n";
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(write(input[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(input[1]);
  const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(output, 0);
  {
    std::unique_ptr<Console> console = make_line_console(input[0], output);
    MemoryPrinter printer;
    ReportChannel channel(*console, printer.opener());
    TestLoan loan;
    loan.interest_method = "Q";
    loan.specified_payment = 99.5;
    RunProgress progress;
    EXPECT_EQ(run_time_error_of([&] { run_entry_dialog(loan, loan, *console, channel, progress); }),
              kNoRunTimeError);
    // The loan type is a home loan's as the screen showed it, so the method
    // is not asked; the answers kept only to be compared keep their control
    // bytes, so "Y" and a vertical tab is not "Y" and no payment is asked.
    expect_filled(loan, {"E", "SCRN:", "HOME EQUITY", "Q", "JOHN @  NA  SMITH", "12 ELM ST", "SPRINGFIELD, IL",
                         30.0f, 0.0f, 99.5, "N\x1b", 91.0f, 1.0f, 30.0f, 50000.0, 8.0f});
  }
  close(input[0]);
  close(output);
}

TEST(EntryDialogTest, PrinterFaultStopsTheDialogAfterTheOutputQuestion) {
  ReportRig rig;
  rig.printer.fail_open(ENOSPC);

  EXPECT_EQ(run_dialog(rig.loan, rig.screen, rig.channel, {"E", "P", "HOME"}), "Out of paper");
  EXPECT_EQ(rig.loan.output_device, "LPT1:");
  EXPECT_EQ(rig.screen.transcript(),
            "\n" + kBanner + "\n\n" + q(kPrinter) + a("E") + "\n" + q(kOutput) + a("P"));
}

}  // namespace
}  // namespace amortize
