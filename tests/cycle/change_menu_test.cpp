// The change menu over a scripted console and a memory printer: the drawing
// with every cell where it belongs, the choice and its rounding, every item
// typed again at its cell with its refusals, and the output item's close and
// reopen of the report channel.
#include "cycle/change_menu.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cycle/questions.h"
#include "engine/run_time_error.h"
#include "tests/support/memory_printer.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/test_console.h"
#include "tests/support/test_loan.h"

namespace amortize {
namespace {

using namespace std::string_literals;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A screen row built from texts placed at their columns (1-based).
std::string row_of(std::initializer_list<std::pair<int, std::string>> texts) {
  // Texts must be given left to right without overlap: resize also shortens, so a text placed
  // before the end of the previous one would cut it off. With " 91 " at column 4 and " 10.5 " at
  // 44, the row is padded to 3 characters, grows to 7, and is padded again to 43.
  std::string row;
  for (const auto& [column, text] : texts) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  // Trailing blanks go because the screen's row() gives none, though the transcript keeps them.
  // For a row of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, which
  // empties the row.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Also the mark by which item_text finds the first answer, so it must match the drawn line
// exactly.
const std::string kPromptLine = "ENTER NUMBER TO CHANGE, 0 TO RUN PROGRAM";

// A five-and-a-half-year AUTO loan after its run by the rule of 78s.
struct Menu {
  Menu() {
    rig.loan = make_loan({.printer_kind = "E", .borrower_name = "JOHN SMITH",
                          .borrower_street = "1 MAIN ST", .borrower_city_state = "SPRINGFIELD, IL",
                          .loan_type = "AUTO", .interest_method = "R", .years = 5, .months = 6,
                          .principal = 12345.67, .rate_percent = 10.5f, .first_period_days = 30,
                          .first_due_month = 3, .first_due_year = 91});
    // The payment that a specified payment of 1 is replaced with when the menu is drawn.
    rig.loan.computed_payment = 250.5;
    // The menu expects a report channel that is already open; item 2 closes it and opens it again.
    rig.open_on_screen();
  }

  // Adds the lines to those already queued, so a test may queue answers first and pass only the
  // last choice here. The script has to end with 0 or 14, unless the run is expected to raise. The
  // one loan record is passed as both of the first two arguments, so a test reads every change
  // from rig.loan.
  MenuEnd run(std::initializer_list<std::string> lines) {
    rig.screen.type_lines(lines);
    RunProgress progress;
    return run_change_menu(rig.loan, rig.loan, rig.screen, rig.channel, progress);
  }
  // What the screen shows between the answer to the first menu prompt and
  // the next drawing: the item being typed again.
  std::string item_text() const {
    const std::string& t = rig.screen.transcript();
    const std::size_t prompt = t.find(kPromptLine + "\n? ");
    // The search starts just past the line end of the prompt, so the newline it finds is the one
    // that ends the typed choice. The item's text begins after that and runs to the form feed of
    // the next drawing. Only the first item of a run is returned.
    const std::size_t begin = t.find('\n', prompt + kPromptLine.size() + 1) + 1;
    return t.substr(begin, t.find('\f', begin) - begin);
  }

  ReportRig rig;
};

TEST(ChangeMenuTest, DrawingPutsEveryCellAtItsRowAndColumn) {
  Menu m;
  EXPECT_EQ(m.run({"0"}), MenuEnd::kRunAgain);
  const TestConsole& screen = m.rig.screen;
  // Text values start in column 5. Numbers are placed one column earlier, at 4 or 44, because they
  // are written with a leading blank: " 91 " at column 4 puts the 9 in column 5. The last two
  // entries check that nothing is drawn below the answer line.
  const std::vector<std::string> rows = {
      "1. TYPE OF LOAN:",
      "    AUTO",
      "2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:",
      "    SCRN:",
      "3. BORROWER'S NAME:",
      "    JOHN SMITH",
      "4. BORROWER'S STREET ADDRESS:",
      "    1 MAIN ST",
      "5. BORROWER'S CITY AND STATE:",
      "    SPRINGFIELD, IL",
      "6. YEARS AND MONTHS OF LOAN (YY,MM):",
      "    5 , 6",
      row_of({{1, "7. YEAR IN WHICH PAYMENT FIRST MADE:"}, {40, "11. INTEREST RATE OR 100 FOR VARIABLE:"}}),
      row_of({{4, " 91 "}, {44, " 10.5 "}}),
      row_of({{1, "8. MONTH IN WHICH FIRST PAYMENT DUE:"}, {40, "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):"}}),
      row_of({{4, " 3 "}, {44, " 0 "}}),
      row_of({{1, "9. DAYS INTEREST IN FIRST PAYMENT:"}, {40, "13. PRINT PAYMENT SCHEDULE (Y OR N):"}}),
      row_of({{4, " 30 "}, {45, "Y"}}),
      row_of({{1, "10. PRINCIPAL OF LOAN (NO COMMAS):"}, {40, "14. QUIT"}}),
      "    12345.67",
      "",
      kPromptLine,
      "? 0",
      "",
      "",
  };
  for (int r = 1; r <= 25; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(screen.row(r), rows[static_cast<std::size_t>(r - 1)]);
  }
  // In line mode each cell is its move (blanks up to the column) and its
  // line end; the screen is not cleared after choice 0.
  EXPECT_EQ(screen.transcript(),
            "\f1. TYPE OF LOAN:\n    AUTO\n2. OUTPUT ON SCREEN OR PRINTER-ENTER S OR P:\n    SCRN:\n"
            "3. BORROWER'S NAME:\n    JOHN SMITH\n4. BORROWER'S STREET ADDRESS:\n    1 MAIN ST\n"
            "5. BORROWER'S CITY AND STATE:\n    SPRINGFIELD, IL\n"
            "6. YEARS AND MONTHS OF LOAN (YY,MM):\n    5 , 6 \n"
            "7. YEAR IN WHICH PAYMENT FIRST MADE:\n" + blanks(39) +
            "11. INTEREST RATE OR 100 FOR VARIABLE:\n    91 \n" + blanks(43) + " 10.5 \n"
            "8. MONTH IN WHICH FIRST PAYMENT DUE:\n" + blanks(39) +
            "12. SPECIFIED MONTHLY PAYMENT ($,1 OR 0):\n    3 \n" + blanks(43) + " 0 \n"
            "9. DAYS INTEREST IN FIRST PAYMENT:\n" + blanks(39) +
            "13. PRINT PAYMENT SCHEDULE (Y OR N):\n    30 \n" + blanks(44) + "Y\n"
            "10. PRINCIPAL OF LOAN (NO COMMAS):\n" + blanks(39) + "14. QUIT\n    12345.67 \n" +
            kPromptLine + "\n? 0\n");
  // Drawing alone makes the loan one of simple interest.
  EXPECT_EQ(m.rig.loan.interest_method, "S");
}

TEST(ChangeMenuTest, ValueTooLongForTheRestOfItsRowStartsTheNextRow) {
  const std::string fits(76, 'A');   // column 5 to 80
  // After the four blanks of the move, 76 characters end exactly at column 80, while 77 would need
  // column 81.
  const std::string longer(77, 'B');
  for (const std::string& type : {fits, longer}) {
    SCOPED_TRACE(type.size());
    Menu m;
    m.rig.loan.loan_type = type;
    m.run({"14"});
    const std::string& t = m.rig.screen.transcript();
    // A full row ends once; an item that does not fit starts in column 1.
    const std::string cell = type == fits ? "    " + fits + "\n" : "    \n" + longer + "\n";
    // 18 is the form feed, the 16 characters of the label and its line end, so the comparison
    // covers the label and the whole first cell.
    EXPECT_EQ(t.substr(0, 18 + cell.size()), "\f1. TYPE OF LOAN:\n" + cell);
    // The longer value leaves only the blanks of the move in row 2, which reads as an empty row.
    EXPECT_EQ(m.rig.screen.row(2), type == fits ? "    " + fits : "");
  }
}

TEST(ChangeMenuTest, TermCellShowsYearsAndMonthsOnlyAboveSixMonths) {
  struct Case {
    float start_term_years, term_years, term_extra_months;
    std::string cell;
  };
  // The boundary lies at six months exactly: 6.5 is shown and 6 is not. One year with 0 extra
  // months is still shown, so the extra months alone don't decide. When the cell shows 0 , 0 the
  // years and months are both replaced on the screen.
  const Case cases[] = {
      {5, 6, 6, "    5 , 6"},  // the years the run started with, not an extension's
      {1, 1, 0, "    1 , 0"},
      {0, 0, 7, "    0 , 7"},
      {0, 0, 6.5f, "    0 , 6.5"},
      {0, 0, 6, "    0 , 0"},
      {0, 0, 5, "    0 , 0"},
      {0, 0, 3, "    0 , 0"},  // a single-payment loan after its heading
      {0, 0, 0, "    0 , 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Menu m;
    m.rig.loan.start_term_years = c.start_term_years;
    m.rig.loan.term_years = c.term_years;
    m.rig.loan.term_extra_months = c.term_extra_months;
    m.run({"14"});
    EXPECT_EQ(m.rig.screen.row(12), c.cell);
    // The cell hides a short term without changing it: 3 extra months are drawn as 0 and stay 3 in
    // the record.
    EXPECT_EQ(m.rig.loan.term_extra_months, c.term_extra_months);
  }
}

TEST(ChangeMenuTest, PaymentCellOfOneOrLessFixesTheComputedPayment) {
  struct Case {
    double specified, computed;
    std::string cell;
    double after;
  };
  // A specified payment of 0 stays 0. Any other value up to 1, negative ones included, takes the
  // computed payment, and above 1 the value is kept even when the computed payment differs, as 1.5
  // against 512.34 shows.
  const Case cases[] = {
      {0, 512.34, " 0", 0},
      {1, 512.34, " 512.34", 512.34},
      {0.5, 512.34, " 512.34", 512.34},
      {-3, 512.34, " 512.34", 512.34},
      {1.5, 512.34, " 1.5", 1.5},
      {750, 500, " 750", 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.specified);
    Menu m;
    m.rig.loan.specified_payment = c.specified;
    m.rig.loan.computed_payment = c.computed;
    m.run({"14"});
    EXPECT_EQ(m.rig.screen.row(16), row_of({{4, " 3 "}, {44, c.cell}}));
    // The drawing itself writes the payment back: the only choice typed is 14, so no item has been
    // answered when the record is compared.
    EXPECT_EQ(m.rig.loan.specified_payment, c.after);
  }
}

TEST(ChangeMenuTest, ChoiceRoundsToNearestTiesToEven) {
  // The choice is rounded first and then matched. 2.5 goes to 2 and 13.5 to 14, each the even
  // neighbour, while 14.6 becomes 15. Whatever rounds to 0 or to 15 through 255 gives item 1, so
  // 0.4 and -0.5 do not mean 0, the choice that runs the program.
  const std::pair<float, int> items[] = {
      {1, 1},     {13, 13},   {14, 14},    {0.4f, 1},   {0.5f, 1},   {-0.4f, 1}, {-0.5f, 1},
      {1.5f, 2},  {2.5f, 2},  {13.5f, 14}, {14.5f, 14}, {14.6f, 1},  {15, 1},    {255, 1},
      {255.4f, 1},
  };
  for (const auto& [choice, item] : items) {
    SCOPED_TRACE(choice);
    EXPECT_EQ(menu_item(choice), item);
  }
  // Each with the choice as the screen writes a number and the range it
  // missed.
  const std::string not_a_menu_number = " is not a number from 0 to 255";
  const std::string beyond_a_whole_number = " is beyond -32768 to 32767";
  // Two ranges are tested on the rounded number, the wider one first. 255.5 ties to 256, which is
  // a whole number in range but no menu number; 32767.5 ties to 32768 and so overflows before the
  // menu range matters. The message still quotes the choice as typed, not as rounded.
  const std::pair<float, std::string> errors[] = {
      {-0.6f, "Illegal function call: change-menu choice -.6" + not_a_menu_number},
      {-1, "Illegal function call: change-menu choice -1" + not_a_menu_number},
      {255.5f, "Illegal function call: change-menu choice 255.5" + not_a_menu_number},
      {256, "Illegal function call: change-menu choice 256" + not_a_menu_number},
      {300, "Illegal function call: change-menu choice 300" + not_a_menu_number},
      {32767, "Illegal function call: change-menu choice 32767" + not_a_menu_number},
      // Ties to even: -32768.
      {-32768.5f, "Illegal function call: change-menu choice -32768.5" + not_a_menu_number},
      {32767.5f, "Overflow: change-menu choice 32767.5" + beyond_a_whole_number},
      {-32769, "Overflow: change-menu choice -32769" + beyond_a_whole_number},
      {70000, "Overflow: change-menu choice 70000" + beyond_a_whole_number},
      {1e10f, "Overflow: change-menu choice 1E+10" + beyond_a_whole_number},
  };
  for (const auto& [choice, reason] : errors) {
    SCOPED_TRACE(choice);
    EXPECT_RUN_TIME_REASON(menu_item(choice), reason);
  }
}

TEST(ChangeMenuTest, ChoiceOutOfRangeRaisesFromTheMenu) {
  Menu m;
  // 300 is a valid number, so the reading accepts it and the error comes from the choice. It ends
  // the run: there is no Redo from start and no second drawing, which the end of the transcript
  // confirms.
  EXPECT_RUN_TIME_ERROR(m.run({"300"}), "Illegal function call");
  EXPECT_TRUE(m.rig.screen.transcript().ends_with(kPromptLine + "\n? 300\n"));
}

TEST(ChangeMenuTest, QuitLeavesTheRecordAsDrawn) {
  Menu m;
  // 14.5 ties to the even 14, so it quits as well.
  EXPECT_EQ(m.run({"14.5"}), MenuEnd::kEndProgram);
  // The loan was set up with method R, and the one drawing before the choice changed it.
  EXPECT_EQ(m.rig.loan.interest_method, "S");
  EXPECT_TRUE(m.rig.channel.is_open());
}

// An item typed again: the blanking text at the cell with its line end, the
// cursor back at the cell, the reading there.
std::string retyped(int column, std::size_t width, const std::string& answer) {
  // A cursor move shows in the transcript as blanks up to the column. retyped(5, 24, "CAR") is
  // therefore 4 + 24 blanks and a line end, then 4 blanks and "? CAR" with its line end.
  return blanks(static_cast<std::size_t>(column - 1)) + blanks(width) + "\n" +
         blanks(static_cast<std::size_t>(column - 1)) + "? " + answer + "\n";
}

TEST(ChangeMenuTest, EveryItemIsTypedAgainAtItsCell) {
  struct Case {
    int item;
    std::string answer;
    std::string typed;  // what the screen shows from the blanking to the answer's line end
    int row;            // the row that shows the new value at the next drawing
    std::string shown;
    bool (*stored)(const TestLoan&);
  };
  // Each case pairs the item's cell with a value the item accepts. The column and width must match
  // the menu's own blanking, since they are compared character by character. A first month of 13
  // is among the accepted values.
  const Case cases[] = {
      {1, "CAR", retyped(5, 24, "CAR"), 2, "    CAR",
       [](const TestLoan& l) { return l.loan_type == "CAR"; }},
      {2, "S", retyped(5, 6, "S"), 4, "    SCRN:",
       [](const TestLoan& l) { return l.output_device == "SCRN:"; }},
      {3, "\"DOE, JANE\"", retyped(5, 44, "\"DOE, JANE\""), 6, "    DOE, JANE",
       [](const TestLoan& l) { return l.borrower_name == "DOE, JANE"; }},
      {4, "9 ELM ST", retyped(5, 44, "9 ELM ST"), 8, "    9 ELM ST",
       [](const TestLoan& l) { return l.borrower_street == "9 ELM ST"; }},
      // The whole line, blanks and comma included, with no "? " before it.
      {5, " BOSTON, MA", blanks(4) + blanks(44) + "\n" + blanks(4) + " BOSTON, MA\n", 10,
       "     BOSTON, MA", [](const TestLoan& l) { return l.borrower_city_state == " BOSTON, MA"; }},
      {6, "10,3", retyped(4, 8, "10,3"), 12, "    10 , 3",
       [](const TestLoan& l) {
         // One answer sets both year fields. The cell is drawn from start_term_years, so setting
         // term_years alone would leave the old years on the screen.
         return l.start_term_years == 10 && l.term_years == 10 && l.term_extra_months == 3;
       }},
      {7, "95", retyped(4, 5, "95"), 14, row_of({{4, " 95 "}, {44, " 10.5 "}}),
       [](const TestLoan& l) { return l.first_due_year == 95; }},
      {8, "13", retyped(4, 5, "13"), 16, row_of({{4, " 13 "}, {44, " 0 "}}),
       [](const TestLoan& l) { return l.first_due_month == 13; }},
      {9, "45", retyped(4, 5, "45"), 18, row_of({{4, " 45 "}, {45, "Y"}}),
       [](const TestLoan& l) { return l.first_period_days == 45; }},
      {10, "5000.5", retyped(4, 12, "5000.5"), 20, "    5000.5",
       [](const TestLoan& l) { return l.principal == 5000.5; }},
      {11, "7.25", retyped(44, 9, "7.25"), 14, row_of({{4, " 91 "}, {44, " 7.25 "}}),
       [](const TestLoan& l) { return l.rate_percent == 7.25f; }},
      {12, "750", retyped(44, 9, "750"), 16, row_of({{4, " 3 "}, {44, " 750 "}}),
       [](const TestLoan& l) { return l.specified_payment == 750; }},
      // 1 fixes the payment at computed_payment as the menu is drawn again.
      {12, "1", retyped(44, 9, "1"), 16, row_of({{4, " 3 "}, {44, " 250.5 "}}),
       [](const TestLoan& l) { return l.specified_payment == 250.5; }},
      {13, "N", retyped(45, 5, "N"), 18, row_of({{4, " 30 "}, {45, "N"}}),
       [](const TestLoan& l) { return l.full_schedule == "N"; }},
  };
  std::set<int> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    covered.insert(c.item);
    Menu m;
    // The 14 is needed to end the run, and it is read only after the menu has been drawn again, so
    // the row checked below shows the new value.
    EXPECT_EQ(m.run({std::to_string(c.item), c.answer, "14"}), MenuEnd::kEndProgram);
    EXPECT_EQ(m.item_text(), c.typed);
    EXPECT_TRUE(c.stored(m.rig.loan));
    EXPECT_EQ(m.rig.screen.row(c.row), c.shown);
  }
  // Every question the menu asks has its case.
  std::set<int> items;
  // Item 0 marks a question the menu doesn't ask. A question given a new item number makes the
  // comparison fail until a case is added above; the two cases for item 12 count once in the set.
  for (const Question& q : questions())
    if (q.item != 0) items.insert(q.item);
  EXPECT_EQ(items, covered);
}

TEST(ChangeMenuTest, RefusedValuesRepeatTheItemSilently) {
  struct Case {
    const char* name;
    int item;
    double computed_payment;
    std::vector<std::string> answers;  // the refused ones, then the accepted one
    int column;
    std::size_t width;
    bool (*stored)(const TestLoan&);
  };
  // The cases mark the edges of each check: a lower-case s is no S, the year may be 99 but not
  // 100, a month of 0 is refused while -1 is taken, and a rate of 0 is taken although a principal
  // of 0 is not.
  const Case cases[] = {
      {"output s and X", 2, 250.5, {"s", "X", "S"}, 5, 6,
       [](const TestLoan& l) { return l.output_device == "SCRN:"; }},
      {"term 2,12, -1,0 and 0,-1; then 0,0", 6, 250.5, {"2,12", "-1,0", "0,-1", "0,0"}, 4, 8,
       [](const TestLoan& l) {
         // 12 extra months are refused and so is a negative part on either side, but a term of 0
         // years and 0 months is accepted.
         return l.start_term_years == 0 && l.term_years == 0 && l.term_extra_months == 0;
       }},
      {"year 100 and -1", 7, 250.5, {"100", "-1", "99"}, 4, 5,
       [](const TestLoan& l) { return l.first_due_year == 99; }},
      {"month 0; -1 is taken", 8, 250.5, {"0", "-1"}, 4, 5,
       [](const TestLoan& l) { return l.first_due_month == -1; }},
      {"principal 0 and -5", 10, 250.5, {"0", "-5", ".01"}, 4, 12,
       [](const TestLoan& l) { return l.principal == 0.01; }},
      {"rate -0.5; 0 is taken", 11, 250.5, {"-0.5", "0"}, 44, 9,
       [](const TestLoan& l) { return l.rate_percent == 0; }},
      {"payment 0.5 and -1 after a 500 payment", 12, 500, {"0.5", "-1", "1"}, 44, 9,
       [](const TestLoan& l) { return l.specified_payment == 500; }},
      // 95% with 0.95 as a single: 0.949999988079071...
      {"payment at 95% of a payment of 1", 12, 1, {"0.94999998", "0.94999999"}, 44, 9,
       [](const TestLoan& l) { return l.specified_payment == 1; }},
      {"payment 0 is taken", 12, 500, {"0"}, 44, 9,
       [](const TestLoan& l) { return l.specified_payment == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    // The payment check measures against this figure, so it is set before the run. With a computed
    // payment of 1, 0.94999998 lies just below 0.949999988 and is refused, while 0.94999999 lies
    // just above and passes. The next drawing then finds a value of at most 1 and stores the
    // computed payment, which is why 1 is expected. With 500, the answers 0 and 1 pass although
    // they are far below 95%.
    m.rig.loan.computed_payment = c.computed_payment;
    m.rig.screen.type_line(std::to_string(c.item));
    std::string typed;
    for (const std::string& answer : c.answers) {
      m.rig.screen.type_line(answer);
      // Every answer, refused or not, is preceded by the blanking and a fresh question at the
      // cell. No message stands between them, so the expected text is this same piece repeated.
      typed += retyped(c.column, c.width, answer);
    }
    EXPECT_EQ(m.run({"14"}), MenuEnd::kEndProgram);
    EXPECT_EQ(m.item_text(), typed);
    EXPECT_TRUE(c.stored(m.rig.loan));
  }
}

TEST(ChangeMenuTest, UnparsedAnswerIsRedoneBelowTheCell) {
  Menu m;
  // abc cannot be read as a number, so the reading refuses it before the item's check sees it. The
  // question then comes again in column 1 under the message, without a move to the cell or a
  // second blanking.
  m.run({"7", "abc", "95", "14"});
  EXPECT_EQ(m.item_text(), blanks(3) + blanks(5) + "\n" + blanks(3) +
                               "? abc\n\nRedo from start\n? 95\n");
  EXPECT_EQ(m.rig.loan.first_due_year, 95);
  // The term needs its two numbers.
  Menu term;
  // A lone 5 is a good number but leaves the second field missing, so the line is refused as a
  // whole and both numbers are typed again.
  term.run({"6", "5", "5,0", "14"});
  EXPECT_EQ(term.item_text(), blanks(3) + blanks(8) + "\n" + blanks(3) +
                                  "? 5\n\nRedo from start\n? 5,0\n");
}

TEST(ChangeMenuTest, OutputItemReopensTheChannelAndResetsThePrinterAtOnce) {
  struct Case {
    std::string printer_kind;
    std::string reopen_reset;
  };
  const Case cases[] = {
      {"I", "\x12\r\n"},   // DC2, CR LF
      {"E", "\x1bP\r\n"},  // ESC P, CR LF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer_kind);
    Menu m;
    m.rig.loan.printer_kind = c.printer_kind;
    EXPECT_EQ(m.run({"2", "P", "14"}), MenuEnd::kEndProgram);
    EXPECT_EQ(m.rig.loan.output_device, "LPT1:");
    EXPECT_TRUE(m.rig.channel.on_printer());
    // The rig was opened on the screen, so this one opening comes from the item.
    EXPECT_EQ(m.rig.printer.opens(), 1);
    // The reset for the printer kind is all that was sent: it goes out on reopening, before any
    // report is printed.
    EXPECT_EQ(m.rig.printer.bytes(), c.reopen_reset);
    EXPECT_EQ(m.rig.screen.row(4), "    LPT1:");
  }
}

TEST(ChangeMenuTest, OutputItemBackToTheScreenWritesNothingToThePrinter) {
  Menu m;
  // The constructor has already opened the channel on the screen, so it is closed before it is
  // opened on the printer.
  m.rig.channel.close();
  m.rig.open_on_printer("I");
  // X is refused and the S queued next is accepted; the 14 passed to run comes last.
  m.rig.screen.type_lines({"2", "X"});
  // Closed before the answer is read, and still closed after a refusal.
  m.rig.screen.type_line("S");
  EXPECT_EQ(m.run({"14"}), MenuEnd::kEndProgram);
  EXPECT_EQ(m.rig.printer.bytes(), "");
  // The printer's port is released although the channel is open again, now on the screen.
  EXPECT_EQ(m.rig.printer.open_ports(), 0);
  EXPECT_TRUE(m.rig.channel.is_open());
  EXPECT_FALSE(m.rig.channel.on_printer());
}

TEST(ChangeMenuTest, OutputItemThatCannotOpenThePrinterRaises) {
  Menu m;
  m.rig.printer.fail_open(ENODEV);
  // No 14 is queued because the error leaves the menu during the reopening.
  EXPECT_RUN_TIME_ERROR(m.run({"2", "P"}), "Device fault");
  // The old channel is closed before the new one is opened, so a failed opening leaves none open;
  // the screen channel doesn't come back.
  EXPECT_FALSE(m.rig.channel.is_open());
  EXPECT_EQ(m.rig.printer.open_ports(), 0);
}

}  // namespace
}  // namespace amortize
