/*
 * Checks the lines a schedule report ends with: the final year's interest, the interest and
 * payments over the life of the loan, then any rate changes and the line for an extended term. The
 * fixture holds one loan in the state a finished schedule would leave it; a test alters that loan,
 * and closing_lines() passes it to loan_closed() and returns the text written. The table-driven
 * tests rebuild the loan before each case, so a case lists only what differs from the plain
 * fixed-rate loan. The last test lets a figure fail part way and checks how far the output got.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/support/report_fixture.h"
#include "tests/support/test_loan.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

// A loan with what the walk leaves for its closing call: the final row's
// month index and the interest of its year and of the years before.
struct WalkedLoan : TestLoan {
  float current_month = 0;
  double year_interest = 0;
  double total_interest = 0;
};

// The loan is set up in the constructor, so a test that changes nothing sees the fixed-rate loan.
class ClosingLinesTest : public ReportOnScreen {
 protected:
  ClosingLinesTest() {
    fixed_loan_ending_december_2005();
  }

  // A 10-year loan of 100000 from January 96 whose final row is December
  // 2005, month index 120: no extension.
  void fixed_loan_ending_december_2005() {
    // Assigning through the base replaces the whole TestLoan part, tables and rate changes
    // included, so nothing of an earlier case stays. The fields WalkedLoan adds are untouched by
    // it and have to be set again below; a new field there needs its own line here.
    static_cast<TestLoan&>(walked_) =
        make_loan({.years = 10, .principal = 100000, .first_due_month = 1, .first_due_year = 96});
    walked_.current_month = 120;
    walked_.tables.year_of[120] = 2005;
    walked_.year_interest = 123.45;
    // Leaves out the final year: the life-of-loan interest is 8851.67 + 123.45 = 8975.12, and with
    // the principal the payments come to 108975.12.
    walked_.total_interest = 8851.67;
    walked_.rate_change_count = 0;
  }

  WalkedLoan walked_;

  // The closing call as the walk makes it after the final row.
  std::string closing_lines() {
    // A new writer for each call, on the fixture's text and channel, so rows a test wrote through
    // another writer come out ahead of the closing lines.
    ScheduleTableWriter table(year_text_, channel_);
    table.loan_closed(LoanClosing(
        walked_, walked_, {walked_.current_month, walked_.year_interest, walked_.total_interest}));
    return written();
  }
};

TEST_F(ClosingLinesTest, FixedRateLoanEndingInDecember) {
  // The final row comes from the table; its December has no block of its own.
  ScheduleTableWriter table(year_text_, channel_);
  ScheduleRow final_row;
  final_row.month = 12;
  final_row.year = 2005;
  final_row.payment = 1015.32;
  final_row.interest = 7.50;
  final_row.principal = 1007.82;
  final_row.principal_repaid = 100000;
  final_row.balance = 0;
  table.detail_row(final_row);
  EXPECT_EQ(closing_lines(),
            "12 05    1,015.32          7.50      1,007.82      100,000.00            0.00\n"
            "\n"
            "TOTAL INTEREST FOR 2005 IS $      123.45\n"
            "\n"
            "\n"
            "TOTAL INTEREST PAID IN LIFE OF LOAN = $     8,975.12\n"
            "\n"
            "\n"
            "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $   108,975.12\n"
            "\n"
            "\n");
}

TEST_F(ClosingLinesTest, SinglePaymentLoanShowsItsOneInterestThreeTimes) {
  // 10000 for 90 days at 12 %, due March 91: month index 1, term 3 months.
  walked_.principal = 10000;
  walked_.first_due_month = 3;
  walked_.term_months = 3;
  walked_.current_month = 1;
  // The year in the heading is taken from this entry: the loan's first due year is still 96, yet
  // 1991 is printed.
  walked_.tables.year_of[1] = 1991;
  walked_.year_interest = 295.8904109589041;
  // No earlier years, so the year's interest is also the life's: 10000 x 0.12 x 90 / 365 = 295.89.
  walked_.total_interest = 0;
  EXPECT_EQ(closing_lines(),
            "\n"
            "TOTAL INTEREST FOR 1991 IS $      295.89\n"
            "\n"
            "\n"
            "TOTAL INTEREST PAID IN LIFE OF LOAN = $       295.89\n"
            "\n"
            "\n"
            "TOTAL OF PAYMENTS IN LIFE OF LOAN   = $    10,295.89\n"
            "\n"
            "\n");
}

struct TailCase {
  const char* name;
  std::function<void(WalkedLoan&)> change;
  const char* expected;  ///< everything after the total of payments
};

TEST_F(ClosingLinesTest, RateChangesAndTheExtensionLine) {
  const std::vector<TailCase> cases = {
      {"fixed rate: nothing but the two empty lines", [](WalkedLoan&) {}, "\n\n"},
      {"changes in years 05, 95 and 10",
       [](WalkedLoan& l) {
         // Changes are numbered from 1. The printed date comes from change_month and change_year,
         // the balance from effective_month alone, so the two need not agree here. A year below 10
         // is printed as "/05", others as "/ 95".
         l.rate_change_count = 3;
         RateChangeTable& c = l.rate_changes;
         c.change_month[1] = 3;
         c.change_year[1] = 5;
         l.interest_adjustment[1] = 41.10;
         c.effective_month[1] = 28;
         c.change_month[2] = 11;
         c.change_year[2] = 95;
         l.interest_adjustment[2] = 1234.5;
         c.effective_month[2] = 40;
         c.change_month[3] = 2;
         c.change_year[3] = 10;
         l.interest_adjustment[3] = 0;
         c.effective_month[3] = 51;
         // The balance is the one after the change month, not after the
         // first month at the new rate.
         l.tables.principal_repaid[27] = 1500.25;
         // Entry 28 is a decoy: effective month 28 must use entry 27, 100000 - 1500.25 = 98499.75.
         // Entry 40 does the same for the second change.
         l.tables.principal_repaid[28] = 1600;
         l.tables.principal_repaid[39] = 2000;
         l.tables.principal_repaid[40] = 2100;
         l.tables.principal_repaid[50] = 2500.5;
       },
       "\n"
       "\n"
       "INTEREST ADDED TO BALANCE  3 /05  = $       41.10\n"
       "NEW LOAN BALANCE EFFECTIVE 3 /05  = $   98,499.75\n"
       "\n"
       "\n"
       "INTEREST ADDED TO BALANCE  11 / 95   = $    1,234.50\n"
       "NEW LOAN BALANCE EFFECTIVE 11 / 95   = $   98,000.00\n"
       "\n"
       "\n"
       "INTEREST ADDED TO BALANCE  2 / 10   = $        0.00\n"
       "NEW LOAN BALANCE EFFECTIVE 2 / 10   = $   97,499.50\n"
       "\n"
       "\n"},
      {"repaid in the seventh month of a 12-month extension",
       [](WalkedLoan& l) {
         // Month index 1 is January of the first year, so a loan first due in March has its last
         // regular payment at 3 + 360 - 1 = 362, and 369 - 362 = 7 months.
         l.first_due_month = 3;
         l.term_months = 360;
         l.current_month = 369;
         l.tables.year_of[369] = 2021;
       },
       "\n"
       "\n"
       "LOAN EXTENDED BY 7 MONTHS\n"},
      {"repaid early by a large payment",
       [](WalkedLoan& l) {
         l.first_due_month = 3;
         l.term_months = 360;
         // Before month 362, so the difference is negative and no line is printed.
         l.current_month = 300;
         l.tables.year_of[300] = 2015;
       },
       "\n\n"},
      {"single payment due in January after 20 days is never extended",
       [](WalkedLoan& l) {
         // The same sum would give 1 - (1 + 0 - 1) = 1 month, so a single payment has to be kept
         // out of it.
         l.first_due_month = 1;
         l.term_months = 0;
         l.current_month = 1;
         l.tables.year_of[1] = 1991;
       },
       "\n\n"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixed_loan_ending_december_2005();
    mark();
    c.change(walked_);
    EXPECT_EQ(text_after(lines_of(closing_lines()), "TOTAL OF PAYMENTS"), c.expected);
  }
}

struct ClosingErrorCase {
  const char* name;
  std::function<void(WalkedLoan&)> change;
  const char* error;
  const char* last_line_begins;  ///< the last line written before the error
  // Tells whether the error came before or after the spacing that follows the last printed line.
  std::size_t empty_lines_after;
};

TEST_F(ClosingLinesTest, ErrorOfAClosingFigureComesAfterTheLinesBeforeIt) {
  const std::vector<ClosingErrorCase> cases = {
      {"life-of-loan interest beyond a double",
       [](WalkedLoan& l) {
         // Each fits a double, but their sum, 2.5e308, does not. The year's line is already out,
         // with a % before a figure too wide for its field.
         l.total_interest = 1.5e308;
         l.year_interest = 1e308;
       },
       "Overflow", "TOTAL INTEREST FOR 2005 IS $%", 0},
      {"total of payments beyond a double",
       [](WalkedLoan& l) {
         // The interest adds up to 2e307 and is printed; adding the principal gives 1.9e308, past
         // the largest double of about 1.8e308.
         l.principal = 1.7e308;
         l.total_interest = 1e307;
         l.year_interest = 1e307;
       },
       "Overflow", "TOTAL INTEREST PAID IN LIFE OF LOAN = $%", 2},
      // A single-payment loan's changes are never figured: one dated 59 years
      // after its payment has an effective month past the tables.
      {"balance after a change month outside the tables",
       [](WalkedLoan& l) {
         l.term_months = 3;
         l.current_month = 1;
         l.tables.year_of[1] = 1991;
         l.rate_change_count = 1;
         l.rate_changes.change_month[1] = 6;
         l.rate_changes.change_year[1] = 50;
         // The balance needs the entry before this one, 714, which the table does not have. The
         // interest line comes first and shows the adjustment left at zero.
         l.rate_changes.effective_month[1] = 715;
       },
       "Subscript out of range", "INTEREST ADDED TO BALANCE  6 / 50   = $        0.00", 0},
  };
  for (const ClosingErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    fixed_loan_ending_december_2005();
    mark();
    c.change(walked_);
    EXPECT_RUN_TIME_ERROR(closing_lines(), c.error);
    // The call ended in an error and returned no text, so what was written before it is fetched
    // here.
    std::vector<std::string> lines = lines_of(written());
    std::size_t empty = 0;
    while (!lines.empty() && lines.back().empty()) {
      lines.pop_back();
      ++empty;
    }
    // Stops the test if only empty lines were written, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, std::string(c.last_line_begins).size()), c.last_line_begins);
    EXPECT_EQ(empty, c.empty_lines_after);
  }
}

}  // namespace
}  // namespace amortize
