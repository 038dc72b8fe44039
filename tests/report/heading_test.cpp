/*
 * Checks the text that write_report_heading puts out for a loan, as a whole, line by line and as
 * printer bytes. Most tests go through one table each: a row builds a loan with auto_loan or
 * variable_home_loan, changes some fields, writes the heading and compares the lines it looks for.
 * The rows of a test share the fixture's loan, channel and year text, so each row has to set up
 * again what it depends on. The printer test works on a ReportRig of its own, and the last test
 * drives ShortYearText without any heading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/support/report_fixture.h"
#include "tests/support/test_loan.h"

namespace amortize {
namespace {

// John Q Borrower's fixed-rate AUTO loan by simple interest: 4 years,
// 12000 at 9.5 %, first payment March 91 after 30 days.
LoanTerms auto_terms() {
  // Designated initializers have to stand in the order in which LoanTerms declares its fields; a
  // field left out takes its default.
  return {.borrower_name = "JOHN Q BORROWER", .borrower_street = "12 ELM STREET",
          .borrower_city_state = "SPRINGFIELD, IL 62701", .loan_type = "AUTO",
          .interest_method = "S", .years = 4, .principal = 12000, .rate_percent = 9.5f,
          .first_period_days = 30, .first_due_month = 3, .first_due_year = 91};
}

// Assigns a whole new loan, so changes that an earlier row made to single fields are gone
// afterwards.
void auto_loan(TestLoan& loan) { loan = make_loan(auto_terms()); }

// The same borrower's variable-rate HOME loan: 30 years, 150000 from
// 8.25 %, first payment January 05, changes June 05 (9 %, 10 days at the old
// rate) and January 06 (9.5 %, none).
void variable_home_loan(TestLoan& loan) {
  // Interest method "S" and the 30 days to the first payment stay as in the AUTO loan; the HOME
  // title shows no method line.
  LoanTerms terms = auto_terms();
  terms.loan_type = "HOME";
  terms.years = 30;
  terms.principal = 150000;
  terms.rate_percent = 8.25f;
  terms.first_due_month = 1;
  terms.first_due_year = 5;
  loan = make_variable_loan(terms, {{.days = 10, .rate = 9, .month = 6, .year = 5},
                                    {.days = 0, .rate = 9.5f, .month = 1, .year = 6}});
}

// Three address lines and one empty line, which is why the title is found at index 4 of the
// heading's lines.
constexpr const char* kAddress =
    "JOHN Q BORROWER\n"
    "12 ELM STREET\n"
    "SPRINGFIELD, IL 62701\n"
    "\n";

// Google Test makes a new fixture object for each TEST_F but not for each row of a table, so state
// left in loan_ or year_text_ by one row is still there in the next.
class HeadingTest : public ReportOnScreen {
 protected:
  // Writes the heading for loan_ as it stands at the call and splits everything written since the
  // last mark(). A second call without a mark() between would return the lines of both headings,
  // so a test that checks several lines keeps the result of one call.
  std::vector<std::string> heading_lines() {
    write_report_heading(loan_, loan_, year_text_, channel_);
    return lines_of(written());
  }
};

// The lines from `first` up to the next empty line, joined by "\n".
std::string block_from(const std::vector<std::string>& lines, std::size_t first) {
  // Stays empty when `first` is past the end or names an empty line, so a heading that is too
  // short fails the comparison instead of reading out of range.
  std::string block;
  for (std::size_t i = first; i < lines.size() && !lines[i].empty(); ++i) {
    // Lines that get here are not empty, so the block is empty just before the first one, and the
    // separator falls between lines without a trailing one.
    if (!block.empty()) block += '\n';
    block += lines[i];
  }
  return block;
}

// std::function lets a row name one of the loan builders above or bring a lambda that alters its
// result.
struct WholeHeadingCase {
  const char* name;
  std::function<void(TestLoan&)> make;
  std::string expected;
};

// Compares every character, so line order, blanks at line ends and empty lines count. The year's
// form differs: 91 is a number with a blank on each side, " / 91 ", while 5 is the text "/05". The
// fixed-rate heading ends with the days line; the variable-rate one goes on with an empty line and
// its changes.
TEST_F(HeadingTest, FixedAndVariableLoansComeOutWhole) {
  const std::vector<WholeHeadingCase> cases = {
      {"fixed AUTO loan", auto_loan,
       std::string(kAddress) +
           "PAYMENT SCHEDULE FOR AUTO LOAN\n"
           "       SIMPLE INTEREST\n"
           "\n"
           "LOAN PRINCIPAL IS $   12,000.00\n"
           "TERM OF LOAN IS 4 YEARS\n"
           "INTEREST RATE IS 9.5 %\n"
           "FIRST PAYMENT DUE 3 / 91 \n"
           "DAYS TO 1ST PAYMENT ARE 30 \n"},
      {"variable HOME loan from January 05", variable_home_loan,
       std::string(kAddress) +
           "AMORTIZATION SCHEDULE FOR HOME LOAN\n"
           "\n"
           "LOAN PRINCIPAL IS $  150,000.00\n"
           "TERM OF LOAN IS 30 YEARS\n"
           "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 04\n"
           "FIRST PAYMENT DUE 1 /05\n"
           "DAYS TO 1ST PAYMENT ARE 30 \n"
           "\n"
           "INTEREST CHANGED TO  9.00 % EFFECTIVE  6 / 05\n"
           " 10 DAYS INTEREST ADDED TO LOAN BALANCE\n"
           "INTEREST CHANGED TO  9.50 % EFFECTIVE  1 / 06\n"
           "      NO INTEREST ADDED TO LOAN BALANCE\n"},
      {"variable HOME loan from February 91 at 10.5",
       [](TestLoan& loan) {
         // Starts from the loan of the row above and keeps its changes of 6 / 05 and 1 / 06: they
         // are listed as stored, although the first payment is now 2 / 91.
         variable_home_loan(loan);
         loan.first_due_year = 91;
         loan.first_due_month = 2;
         loan.rate_percent = 10.5f;
       },
       std::string(kAddress) +
           "AMORTIZATION SCHEDULE FOR HOME LOAN\n"
           "\n"
           "LOAN PRINCIPAL IS $  150,000.00\n"
           "TERM OF LOAN IS 30 YEARS\n"
           "INITIAL INTEREST IS 10.50 % EFFECTIVE  1 / 91\n"
           "FIRST PAYMENT DUE 2 / 91 \n"
           "DAYS TO 1ST PAYMENT ARE 30 \n"
           "\n"
           "INTEREST CHANGED TO  9.00 % EFFECTIVE  6 / 05\n"
           " 10 DAYS INTEREST ADDED TO LOAN BALANCE\n"
           "INTEREST CHANGED TO  9.50 % EFFECTIVE  1 / 06\n"
           "      NO INTEREST ADDED TO LOAN BALANCE\n"},
  };
  for (const WholeHeadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // written() has to start afresh here, or the exact comparison below would also see the
    // headings of the earlier rows.
    mark();
    c.make(loan_);
    write_report_heading(loan_, loan_, year_text_, channel_);
    EXPECT_EQ(written(), c.expected);
  }
}

struct TitleCase {
  const char* loan_type;
  const char* interest_method;
  const char* expected;
};

// HOME, HOME EQUITY and 2ND MORTGAGE get the amortization title without a method line. The
// comparison is exact: "home" in small letters and "HOME " with a blank behind it are titled as
// payment schedules. Likewise "R" alone selects the rule of 78's; "r", "RULE" and an empty method
// come out as simple interest.
TEST_F(HeadingTest, TitleNamesTheLoanAndItsMethod) {
  // The table keeps just the c_str() pointer, so this string must outlive it. Its length is chosen
  // against the title: "PAYMENT SCHEDULE FOR " has 21 characters, and 21 + 60 = 81 is one more
  // than an 80-column line holds.
  const std::string long_type(60, 'X');
  const std::vector<TitleCase> cases = {
      {"HOME", "R", "AMORTIZATION SCHEDULE FOR HOME LOAN"},
      {"HOME EQUITY", "S", "AMORTIZATION SCHEDULE FOR HOME EQUITY LOAN"},
      {"2ND MORTGAGE", "S", "AMORTIZATION SCHEDULE FOR 2ND MORTGAGE LOAN"},
      {"home", "S", "PAYMENT SCHEDULE FOR home LOAN\n       SIMPLE INTEREST"},
      {"HOME ", "R", "PAYMENT SCHEDULE FOR HOME  LOAN\n      BY RULE OF 78's"},
      {"AUTO", "R", "PAYMENT SCHEDULE FOR AUTO LOAN\n      BY RULE OF 78's"},
      {"AUTO", "r", "PAYMENT SCHEDULE FOR AUTO LOAN\n       SIMPLE INTEREST"},
      {"AUTO", "", "PAYMENT SCHEDULE FOR AUTO LOAN\n       SIMPLE INTEREST"},
      {"AUTO", "RULE", "PAYMENT SCHEDULE FOR AUTO LOAN\n       SIMPLE INTEREST"},
      // Too long to follow the words on their line: it starts the next one.
      {long_type.c_str(), "S",
       "PAYMENT SCHEDULE FOR \n"
       "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX LOAN\n"
       "       SIMPLE INTEREST"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.loan_type + "\" / \"" + c.interest_method + "\"");
    mark();
    // The loan is built before its type and method are set; the other way round, the builder would
    // overwrite both.
    auto_loan(loan_);
    loan_.loan_type = c.loan_type;
    loan_.interest_method = c.interest_method;
    // The block runs from the title to the next empty line, so a method line that is missing or
    // one too many shows up as a difference.
    EXPECT_EQ(block_from(heading_lines(), 4), c.expected);
  }
}

// A row gives the one change to the AUTO loan and the prefix of the line it affects. Rows that do
// not care about the earlier year text leave the last field to its default.
struct LineCase {
  const char* name;
  std::function<void(TestLoan&)> change;
  const char* prefix;
  const char* expected;  ///< "(none)" when no line begins with the prefix
  float year_made_before = -1;  ///< the year text held from before; -1: none
};

// The rows sit on both sides of each limit. A principal too wide for its template is written in
// full with a % before it. The single 8.9f is about 8.8999996 as a double, yet has to print as
// 8.9. Year 5.5 is below 10 and so is written as a text, but it is not a whole year and leaves
// that text as it was: "07" if year 7 came before, otherwise nothing.
TEST_F(HeadingTest, SingleLinesOfTheHeading) {
  const std::vector<LineCase> cases = {
      {"principal just below ten million",
       [](TestLoan& l) { l.principal = 9999999.99; }, "LOAN PRINCIPAL",
       "LOAN PRINCIPAL IS $9,999,999.99"},
      {"principal of ten million takes the wider template",
       [](TestLoan& l) { l.principal = 10000000; }, "LOAN PRINCIPAL",
       "LOAN PRINCIPAL IS $10,000,000.00"},
      {"principal too wide even for the wider template",
       [](TestLoan& l) { l.principal = 123456789; }, "LOAN PRINCIPAL",
       "LOAN PRINCIPAL IS $%123,456,789.00"},
      {"rate written as a plain single",
       [](TestLoan& l) { l.rate_percent = 8.9f; }, "INTEREST RATE", "INTEREST RATE IS 8.9 %"},
      {"variable rate has no rate line", [](TestLoan& l) { l.fixed_rate_flag = 0; },
       "INTEREST RATE", "(none)"},
      {"first payment in year 5 as a text", [](TestLoan& l) { l.first_due_year = 5; },
       "FIRST PAYMENT", "FIRST PAYMENT DUE 3 /05"},
      {"first payment in year 0", [](TestLoan& l) { l.first_due_year = 0; },
       "FIRST PAYMENT", "FIRST PAYMENT DUE 3 /00"},
      {"first payment in year 10 as a number", [](TestLoan& l) { l.first_due_year = 10; },
       "FIRST PAYMENT", "FIRST PAYMENT DUE 3 / 10 "},
      {"year 5.5 keeps the text held before",
       [](TestLoan& l) { l.first_due_year = 5.5f; }, "FIRST PAYMENT",
       "FIRST PAYMENT DUE 3 /07", 7},
      {"year 5.5 at the first use shows no year",
       [](TestLoan& l) { l.first_due_year = 5.5f; }, "FIRST PAYMENT",
       "FIRST PAYMENT DUE 3 /"},
      {"days rounded half up", [](TestLoan& l) { l.first_period_days = 45.5f; },
       "DAYS TO", "DAYS TO 1ST PAYMENT ARE 46 "},
      {"days just below the half", [](TestLoan& l) { l.first_period_days = 45.49f; },
       "DAYS TO", "DAYS TO 1ST PAYMENT ARE 45 "},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    mark();
    auto_loan(loan_);
    // A new object drops the text of the row before. Without this, the first-use row for year 5.5
    // would still show the "07" that the preceding row had made.
    year_text_ = ShortYearText{};
    // For the default of -1 this call changes nothing, because the text is made for whole years 0
    // to 9, and it stays empty.
    year_text_.make(c.year_made_before);
    c.change(loan_);
    EXPECT_EQ(line_starting(heading_lines(), c.prefix), c.expected);
  }
}

// The days go into first_period_days, which the heading shows either as the term itself or on the
// days line.
struct TermCase {
  float years;
  float months;
  float days;
  const char* term_line;
  const char* days_line;  ///< "(none)" for a loan of days
};

// The term is given in days when 12 * years + months is at most 6: 0 years 6 months gives "45
// DAYS", 0 years 7 months gives years and months. The days line is dropped for such a term when
// its years are 0, since the term line has shown the same number already.
TEST_F(HeadingTest, TermLineOfAShortTermGivesItsDays) {
  const std::vector<TermCase> cases = {
      {4, 0, 30, "TERM OF LOAN IS 4 YEARS", "DAYS TO 1ST PAYMENT ARE 30 "},
      {2, 6, 30, "TERM OF LOAN IS 2 YEARS, 6 MONTHS", "DAYS TO 1ST PAYMENT ARE 30 "},
      {0, 7, 30, "TERM OF LOAN IS 0 YEARS, 7 MONTHS", "DAYS TO 1ST PAYMENT ARE 30 "},
      {0, 0, 90, "TERM OF LOAN IS 90 DAYS", "(none)"},
      {0, 6, 45, "TERM OF LOAN IS 45 DAYS", "(none)"},
      {0, 1, 29, "TERM OF LOAN IS 29 DAYS", "(none)"},
      {0, 0, 240, "TERM OF LOAN IS 240 DAYS", "(none)"},
      // A quarter of a year and three months is six months, in days, but
      // its years are not 0: not a loan of days, so the days line follows.
      {0.25f, 3, 30, "TERM OF LOAN IS 30 DAYS", "DAYS TO 1ST PAYMENT ARE 30 "},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.years << " years " << c.months << " months "
                                    << c.days << " days");
    mark();
    auto_loan(loan_);
    loan_.term_years = c.years;
    loan_.term_extra_months = c.months;
    loan_.first_period_days = c.days;
    // Both checks look at this one heading; calling heading_lines() for each would write it twice.
    const std::vector<std::string> lines = heading_lines();
    EXPECT_EQ(line_starting(lines, "TERM OF LOAN"), c.term_line);
    EXPECT_EQ(line_starting(lines, "DAYS TO"), c.days_line);
  }
}

struct InitialRateCase {
  float year;
  float month;
  const char* initial_line;
  const char* first_payment_line;
};

// The month before January is 12 of the year before, and year 0 steps back to 99. The year's form
// differs between rows: from year 10 the year before is a blank-padded 9, from year 5 it is the
// text 04. In the other months the year stays, so 3 / 05 gives 2 / 05.
TEST_F(HeadingTest, InitialRateIsEffectiveTheMonthBefore) {
  const std::vector<InitialRateCase> cases = {
      {10, 1, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 /  9", "FIRST PAYMENT DUE 1 / 10 "},
      {0, 1, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 99", "FIRST PAYMENT DUE 1 /00"},
      // Any year below 1 has 99 before it, and its January is written as 00.
      {0.5f, 1, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 99", "FIRST PAYMENT DUE 1 /00"},
      {5, 1, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 04", "FIRST PAYMENT DUE 1 /05"},
      {5, 3, "INITIAL INTEREST IS  8.25 % EFFECTIVE  2 / 05", "FIRST PAYMENT DUE 3 /05"},
      {95, 12, "INITIAL INTEREST IS  8.25 % EFFECTIVE 11 / 95", "FIRST PAYMENT DUE 12 / 95 "},
      {91, 1, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 90", "FIRST PAYMENT DUE 1 / 91 "},
  };
  for (const InitialRateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "month " << c.month << " of year " << c.year);
    mark();
    variable_home_loan(loan_);
    // Leaves out the list of changes; the two entries made by variable_home_loan stay in
    // rate_changes but are not counted.
    loan_.rate_change_count = 0;
    loan_.first_due_year = c.year;
    loan_.first_due_month = c.month;
    const std::vector<std::string> lines = heading_lines();
    EXPECT_EQ(line_starting(lines, "INITIAL"), c.initial_line);
    EXPECT_EQ(line_starting(lines, "FIRST PAYMENT"), c.first_payment_line);
  }
}

// A month 13 (the change menu takes it) is January of the next year: the
// heading shows the initial rate from December and the first payment as
// January of the next year, the year raised with it whether it is written as
// a number or as a two-digit text.
struct MonthThirteenCase {
  float year;
  const char* initial_line;
  const char* first_payment_line;
};

TEST_F(HeadingTest, MonthThirteenOfAVariableRateLoanBecomesJanuaryOfTheNextYear) {
  const std::vector<MonthThirteenCase> cases = {
      {95, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 95", "FIRST PAYMENT DUE 1 / 96 "},
      {5, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 05", "FIRST PAYMENT DUE 1 /06"},
      {0, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 00", "FIRST PAYMENT DUE 1 /01"},
      // Year 9 moves into year 10, which is written as a number.
      {9, "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 09", "FIRST PAYMENT DUE 1 / 10 "},
  };
  for (const MonthThirteenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "month 13 of year " << c.year);
    mark();
    variable_home_loan(loan_);
    loan_.rate_change_count = 0;
    loan_.first_due_year = c.year;
    // One month before 13 is 12 of the same year, so the initial rate's year is not taken down:
    // year 0 gives 12 / 00 here, whereas January of year 0 gives 12 / 99.
    loan_.first_due_month = 13;
    const std::vector<std::string> lines = heading_lines();
    EXPECT_EQ(line_starting(lines, "INITIAL"), c.initial_line);
    EXPECT_EQ(line_starting(lines, "FIRST PAYMENT"), c.first_payment_line);
  }
}

// One rate change per row; `expected` is all the text behind the days line, beginning with the
// empty line that separates the list.
struct RateChangeCase {
  const char* name;
  float month;
  float year;
  float days;
  float rate;
  const char* expected;
};

// A change has its own year rule and rounding: years 0 to 9 have two digits with a leading zero,
// 10 and up are numbers, and half a day rounds up to 1. Zero days replace the count by the NO
// INTEREST line.
TEST_F(HeadingTest, RateChangeListAfterTheDaysLine) {
  const std::vector<RateChangeCase> cases = {
      {"year 7 as a text", 3, 7, 0, 9,
       "\n"
       "INTEREST CHANGED TO  9.00 % EFFECTIVE  3 / 07\n"
                                       "      NO INTEREST ADDED TO LOAN BALANCE\n"},
      {"year 95 as a number", 3, 95, 15, 9.75f,
       "\n"
       "INTEREST CHANGED TO  9.75 % EFFECTIVE  3 / 95\n"
       " 15 DAYS INTEREST ADDED TO LOAN BALANCE\n"},
      {"year 10 is a number", 1, 10, 0, 9,
       "\n"
       "INTEREST CHANGED TO  9.00 % EFFECTIVE  1 / 10\n"
       "      NO INTEREST ADDED TO LOAN BALANCE\n"},
      {"half a day rounds up", 11, 95, 0.5f, 12,
       "\n"
       "INTEREST CHANGED TO 12.00 % EFFECTIVE 11 / 95\n"
       "  1 DAYS INTEREST ADDED TO LOAN BALANCE\n"},
  };
  for (const RateChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    variable_home_loan(loan_);
    loan_.first_due_year = 91;
    loan_.first_due_month = 3;
    // A count of 1 hides the second change of variable_home_loan, which is still stored in slot 2.
    loan_.rate_change_count = 1;
    // The changes are numbered from 1, so slot 1 is the first one listed.
    loan_.rate_changes.change_month[1] = c.month;
    loan_.rate_changes.change_year[1] = c.year;
    loan_.rate_changes.days_at_old_rate[1] = c.days;
    loan_.rate_changes.new_rate_percent[1] = c.rate;
    mark();
    // Takes in everything up to the end of the heading, so a surplus line after the list fails as
    // well.
    EXPECT_EQ(text_after(heading_lines(), "DAYS TO"), c.expected);
  }
}

// The empty line belongs to the variable rate, not to the list: it is written even when no change
// follows.
TEST_F(HeadingTest, VariableRateWithoutChangesEndsWithTheEmptyLine) {
  variable_home_loan(loan_);
  loan_.rate_change_count = 0;
  const std::vector<std::string> lines = heading_lines();
  EXPECT_EQ(line_starting(lines, "DAYS TO"), "DAYS TO 1ST PAYMENT ARE 30 ");
  EXPECT_EQ(text_after(lines, "DAYS TO"), "\n");
}

TEST_F(HeadingTest, SinglePaymentLoanEndsAfterTheFirstPaymentLine) {
  variable_home_loan(loan_);
  // With 0 years and no extra months this is a loan of days. The days line, the empty line and
  // both stored changes are then left out, although the rate is variable.
  loan_.term_years = 0;
  loan_.first_period_days = 90;
  EXPECT_EQ(text_after(heading_lines(), "LOAN PRINCIPAL"),
            "TERM OF LOAN IS 90 DAYS\n"
            "INITIAL INTEREST IS  8.25 % EFFECTIVE 12 / 04\n"
            "FIRST PAYMENT DUE 1 /05\n");
}

// The heading raises no run-time error for any answers the entry dialog and
// the rate-change dialog take, however far out (a loan figured from its
// answers alone, text/answers_figuring.h, leaves the heading out and relies
// on it): the largest and smallest singles and doubles each check lets
// through, fractions, and variable-rate loans with changes as far out.
TEST_F(HeadingTest, AnswersTheDialogsTakeNeverRaise) {
  // The largest finite single, so a sum or product in single precision that goes noticeably beyond
  // it overflows.
  constexpr float kMost = 3.4028235e38f;
  struct Case {
    const char* name;
    float years, months, year, month, days, rate;
    double principal;
    float change_month, change_year, change_days, change_rate;
  };
  // The values sit at the edge of the number ranges. The largest term, 2.8e37 years, makes 3.36e38
  // months, still below kMost, while 2.9e37 years would make 3.48e38 and overflow a single. The
  // principal runs from the largest double down to 4.9e-324, the smallest one above zero.
  const Case cases[] = {
      {"largest", 2.8e37f, 11, 99.99f, 12, kMost, kMost, 1.7976931348623157e308, kMost, kMost, 29,
       kMost},
      {"smallest", 0, 0, 0, -kMost, -kMost, 0, 4.9e-324, -kMost, -kMost, -kMost, -kMost},
      {"fractions", 0.5f, 0.5f, 9.5f, 0.5f, 0.5f, 1e-38f, 0.005, 0.5f, 9.5f, 0.5f, 1e-38f},
      {"January of year 0", 1, 0, 0, 1, 30, 10, 1000, 1, 0, 0, 10},
      {"a loan of days", 0, 0, 59, 12, kMost, 10, 1000, 12, 59, 29, 10},
  };
  for (const Case& c : cases) {
    // Each set of answers runs at both kinds of rate, because the initial rate line and the change
    // list appear for a variable rate alone.
    for (const bool variable : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (variable ? ", variable rate" : ", fixed rate"));
      auto_loan(loan_);
      loan_.term_years = c.years;
      loan_.term_extra_months = c.months;
      loan_.first_due_year = c.year;
      loan_.first_due_month = c.month;
      loan_.first_period_days = c.days;
      loan_.principal = c.principal;
      loan_.rate_percent = c.rate;
      loan_.fixed_rate_flag = variable ? 0 : 1;
      loan_.rate_change_count = variable ? 10 : 0;
      // A float counts these small whole numbers exactly. All ten slots are filled, matching the
      // count of 10 set for the variable rate.
      for (float j = 1; j <= 10; ++j) {
        loan_.rate_changes.change_month[j] = c.change_month;
        loan_.rate_changes.change_year[j] = c.change_year;
        loan_.rate_changes.days_at_old_rate[j] = c.change_days;
        loan_.rate_changes.new_rate_percent[j] = c.change_rate;
      }
      mark();
      EXPECT_NO_THROW(heading_lines());
      // Without this check a heading that stopped early without raising would pass. The first
      // payment line is searched for because loans of days have it too.
      EXPECT_NE(written().find("FIRST PAYMENT DUE"), std::string::npos);
    }
  }
}

struct HeadingSetupCase {
  const char* printer_kind;
  std::string setup_bytes;
};

// The printer ends a line by itself after the 80th character. A name of exactly 80 fills the line,
// and the heading's own line end then produces an empty one, hence two CR LF pairs before the
// street. The setup bytes need their line end first: three of them are printable in either row (P,
// l, E or X, K, E) and count as columns, so the name would otherwise break after 77 characters.
TEST(HeadingOnPrinter, SetupBytesThenTheLinesAndAFullLineGivesAnEmptyOne) {
  const std::vector<HeadingSetupCase> cases = {
      {"E", std::string("\x1b\x50"          // ESC P
                        "\x1b\x6c\x05"      // ESC l 5
                        "\x1b\x45"          // ESC E
                        "\r\n")},
      {"I", std::string("\x12"              // DC2
                        "\x1b\x58\x05\x4b"  // ESC X 5 75
                        "\x1b\x45"          // ESC E
                        "\r\n")},
  };
  const std::string name_of_80(80, 'N');
  for (const HeadingSetupCase& c : cases) {
    SCOPED_TRACE(c.printer_kind);
    // A new rig for each row, so that the printer's bytes begin with this row's setup.
    ReportRig rig;
    auto_loan(rig.loan);
    rig.loan.borrower_name = name_of_80;
    rig.open_on_printer(c.printer_kind);
    ShortYearText year_text;
    write_report_heading(rig.loan, rig.loan, year_text, rig.channel);
    // Text still held in the channel has to reach the printer before its bytes are compared.
    rig.channel.flush();
    const std::string expected_start = c.setup_bytes + name_of_80 + "\r\n\r\n" +
                                       "12 ELM STREET\r\n"
                                       "SPRINGFIELD, IL 62701\r\n"
                                       "\r\n"
                                       "PAYMENT SCHEDULE FOR AUTO LOAN\r\n";
    // Compares the beginning up to the title line; substr() gives back less when less was printed,
    // which then fails as a difference.
    EXPECT_EQ(rig.printer.bytes().substr(0, expected_start.size()), expected_start);
    EXPECT_EQ(rig.screen.transcript(), "");
  }
}

struct ShortYearCase {
  float year;
  float made_before;  ///< -1: nothing made before
  const char* after;
};

// Pins the rule that the heading rows for year 5.5 rest on: a whole year from 0 to 9 becomes "0"
// and its digit, and any other value in the table, be it 10, -1 or 9.5, leaves the text as it was.
TEST(ShortYearText, OnlyWholeYearsZeroToNineChangeTheText) {
  const std::vector<ShortYearCase> cases = {
      {0, -1, "00"},  {5, -1, "05"},  {9, 7, "09"},
      {10, 7, "07"},  {-1, 7, "07"},  {5.5f, 7, "07"},
      {9.5f, -1, ""}, {99, -1, ""},
  };
  for (const ShortYearCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "year " << c.year << " after " << c.made_before);
    ShortYearText year_text;
    // For -1 this leaves the new text empty, so the same two calls serve the rows with and without
    // an earlier year.
    year_text.make(c.made_before);
    year_text.make(c.year);
    EXPECT_EQ(year_text.text(), c.after);
  }
}

}  // namespace
}  // namespace amortize
