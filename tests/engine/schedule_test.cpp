/*
 * Runs whole loans through figure and compares, to the last bit, what reaches a recording sink and
 * what stays behind in the loan. A test builds a TestLoan with make_loan, sets further fields such
 * as rate changes, and hands it to figure, which fills the loan's tables and sends rows, year
 * totals and a closing call to the sink. The sink's outline then shows the order of the calls, its
 * rows the amounts, and is_completed_schedule the properties a finished schedule must have. figure
 * writes into the loan it is given, so reusing one means either copying it first or reckoning with
 * what the earlier run left.
 */
#include "engine/schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/recording_sink.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

// Every figure the walk stores is exact: a cent amount that a sum or a
// difference of doubles reached keeps the last bits the extended arithmetic
// left it, and is written here with all the digits that name that double
// (912.3399999999493 is the final payment of 912.34 as it is stored). A
// change to the order of the arithmetic shows as a changed figure here.

TEST(FigureLoan, ThirtyYearHomeLoanFromFirstRowToFinalRow) {
  TestLoan loan = make_loan({.loan_type = "HOME", .years = 30, .principal = 100000,
                               .rate_percent = 10.5f, .first_due_month = 1,
                               .first_due_year = 90});
  RecordingSink sink;
  // Asserted, because the row and closing figures read below mean nothing unless the walk ran to
  // its end.
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_TRUE(is_completed_schedule(loan, sink));
  // 360 rows, a year total after every December but the last, the closing.
  EXPECT_EQ(sink.events.size(), 390u);

  // Month 1 by hand: 100000 * 10.5 / 1200 = 875.00 interest, 914.74 - 875.00 = 39.74 principal,
  // 99960.26 left. Month 2 charges that balance, 99960.26 * 0.00875 = 874.65 to the cent, so 40.09
  // goes to principal and 79.83 is repaid in all.
  const ScheduleRow first = sink.row_of_month(1);
  EXPECT_EQ(first.month, 1.0f);
  EXPECT_EQ(first.year, 1990.0f);
  EXPECT_EQ(first.payment, 914.74);
  EXPECT_EQ(first.interest, 875.00);
  EXPECT_EQ(first.principal, 39.74000000000001);
  EXPECT_EQ(first.balance, 99960.26);
  EXPECT_EQ(sink.row_of_month(2).interest, 874.65);
  EXPECT_EQ(sink.row_of_month(2).principal_repaid, 79.83000000000004);

  // Events 0 to 11 are the rows of months 1 to 12, which puts the total for 1990 at event 12.
  ASSERT_EQ(sink.events[12].kind, SinkEvent::kYearTotal);
  EXPECT_EQ(sink.events[12].year, 1990.0f);
  EXPECT_EQ(sink.events[12].amount, 10476.359999999999);

  const ScheduleRow final_row = sink.final_row();
  EXPECT_EQ(final_row.month_index, 360.0f);
  EXPECT_EQ(final_row.month, 12.0f);
  EXPECT_EQ(final_row.year, 2019.0f);
  // The final payment takes up the cents that the rounding of interest left.
  EXPECT_EQ(final_row.payment, 912.3399999999493);
  EXPECT_EQ(final_row.principal, 904.4299999999494);
  EXPECT_EQ(final_row.interest, 7.91);

  // The closing lines' figures: the last year's total and the life of the
  // loan; no rate changes, no extension.
  const ClosingValues closing = sink.closing();
  // The last year's interest covers 2019 alone, the life interest all 360 rows. 359 payments of
  // 914.74 and the final 912.34 make 329304.00, which is also the principal plus the life
  // interest.
  EXPECT_EQ(closing.last_year, 2019.0f);
  EXPECT_EQ(closing.last_year_interest, 599.3899999999999);
  EXPECT_EQ(closing.life_interest, 229304.00000000003);
  EXPECT_EQ(closing.total_of_payments, 329304.00);
  EXPECT_TRUE(closing.changes.empty());
  EXPECT_EQ(closing.extension_months, std::nullopt);
}

// Ten million of principal magnifies the rounding of the monthly rate to single precision until it
// reaches the cent. 10 / 1200 exactly would charge 83333.33, but the nearest single lies slightly
// high and gives 83333.34; for 11 % it lies slightly low and turns 91666.67 into 91666.66. Keeping
// the monthly rate in double would fail both cases.
TEST(FigureLoan, InterestIsChargedAtTheStoredSingleRate) {
  struct Case {
    float rate;
    double first_interest;  // at the exact rate / 1200 it would be the other cent
  };
  const Case cases[] = {{10, 83333.34}, {11, 91666.66}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    TestLoan loan =
        make_loan({.years = 30, .principal = 10000000, .rate_percent = c.rate});
    RecordingSink sink;
    figure(loan, sink);
    EXPECT_EQ(sink.row_of_month(1).interest, c.first_interest);
  }
}

// An outline names rows by month index (r), year totals by calendar year (y) and the closing call
// as closed. Month indexes count from January of the first due year, not from the first payment:
// 24 payments from December run from 12 to 12 + 24 - 1 = 35.
TEST(FigureLoan, RowsAndYearTotalsComeInCalendarOrder) {
  struct Case {
    const char* name;
    LoanTerms terms;
    WalkEnd end;
    const char* outline;
  };
  // An upper-case N stops the walk after the first December's total, without a closing call,
  // provided payments remain after it. A loan of 8 months from March is finished by October, so
  // there the N has nothing to cut.
  const Case cases[] = {
      {"January, 12 months: the final row closes the year",
       {.years = 1, .principal = 10000, .rate_percent = 12, .first_due_month = 1},
       WalkEnd::kCompleted, "r1..r12 closed"},
      {"December first payment",
       {.years = 2, .principal = 10000, .rate_percent = 12, .first_due_month = 12},
       WalkEnd::kCompleted, "r12 y1990 r13..r24 y1991 r25..r35 closed"},
      {"0 years 8 months from March",
       {.months = 8, .principal = 10000, .rate_percent = 12, .first_due_month = 3},
       WalkEnd::kCompleted, "r3..r10 closed"},
      {"last month a December: its total is the closing lines'",
       {.years = 2, .principal = 10000, .rate_percent = 12, .first_due_month = 1},
       WalkEnd::kCompleted, "r1..r12 y1990 r13..r24 closed"},
      {"three calendar years",
       {.years = 3, .principal = 10000, .rate_percent = 12, .first_due_month = 1},
       WalkEnd::kCompleted, "r1..r12 y1990 r13..r24 y1991 r25..r36 closed"},
      {"half the principal as payment, within the first year",
       {.years = 5, .principal = 10000, .rate_percent = 12, .first_due_month = 3,
        .specified_payment = 5000},
       WalkEnd::kCompleted, "r3..r5 closed"},
      {"half the principal as payment, across the year end",
       {.years = 5, .principal = 10000, .rate_percent = 12, .first_due_month = 11,
        .specified_payment = 5000},
       WalkEnd::kCompleted, "r11..r12 y1990 r13 closed"},
      {"first-year cut-off",
       {.years = 30, .principal = 100000, .rate_percent = 10, .first_due_month = 3,
        .full_schedule = "N"},
       WalkEnd::kCutOff, "r3..r12 y1990"},
      {"lower-case n is no cut-off",
       {.years = 1, .principal = 10000, .rate_percent = 12, .first_due_month = 3,
        .full_schedule = "n"},
       WalkEnd::kCompleted, "r3..r12 y1990 r13..r14 closed"},
      {"cut-off of a loan that ends in its first year changes nothing",
       {.months = 8, .principal = 10000, .rate_percent = 12, .first_due_month = 3,
        .full_schedule = "N"},
       WalkEnd::kCompleted, "r3..r10 closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan(c.terms);
    RecordingSink sink;
    EXPECT_EQ(figure(loan, sink), c.end);
    EXPECT_EQ(sink.outline(), c.outline);
    // A cut-off walk has no closing call, which the checker demands, so the check is kept to
    // completed walks.
    if (c.end == WalkEnd::kCompleted) {
      EXPECT_TRUE(is_completed_schedule(loan, sink));
    }
  }
}

// The cases put 60 in the 1900s and 59 in the 2000s, on either side of the boundary. Month index k
// adds (k - 1) / 12 whole years: from January 1999, index 12 is December 1999, 13 is January 2000
// and 24 is still December 2000. Dividing k itself by 12 would push each December into the next
// year.
TEST(FigureLoan, CalendarDatesFromTheTwoDigitYear) {
  struct Case {
    float first_due_year;
    float k;
    float month;
    float year;
  };
  const Case cases[] = {
      {60, 1, 1, 1960},  {59, 1, 1, 2059},  {59, 25, 1, 2061},
      {99, 12, 12, 1999}, {99, 13, 1, 2000}, {99, 24, 12, 2000},
      {90, 25, 1, 1992}, {90, 36, 12, 1992},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first_due_year << " k=" << c.k);
    TestLoan loan = make_loan({.years = 3, .principal = 10000, .rate_percent = 12,
                                 .first_due_month = 1, .first_due_year = c.first_due_year});
    RecordingSink sink;
    figure(loan, sink);
    const ScheduleRow row = sink.row_of_month(c.k);
    EXPECT_EQ(row.month, c.month);
    EXPECT_EQ(row.year, c.year);
    // The date is held in the loan's tables as well as in the row, and the two must agree.
    EXPECT_EQ(loan.tables.month_of[c.k], c.month);
    EXPECT_EQ(loan.tables.year_of[c.k], c.year);
  }
}

// A start in 1999 takes the totals across the century, so the second one must be named 2000 rather
// than by a two-digit sum such as 100.
TEST(FigureLoan, YearTotalsNameTheirCalendarYear) {
  TestLoan loan = make_loan({.years = 3, .principal = 10000, .rate_percent = 12,
                               .first_due_month = 1, .first_due_year = 99});
  RecordingSink sink;
  figure(loan, sink);
  EXPECT_EQ(sink.outline(), "r1..r12 y1999 r13..r24 y2000 r25..r36 closed");
}

// The specified payment of 5000.00 is used in place of the computed 222.44, which is still worked
// out and kept. Month 3 takes 100.00 interest and leaves 5100.00; month 4 takes 51.00 interest and
// 4949.00 principal and leaves 151.00. Month 5 owes less than one payment, so the loan ends there,
// long before its 60 months.
TEST(FigureLoan, PaymentOfHalfThePrincipalEndsInTheThirdMonth) {
  TestLoan loan = make_loan({.years = 5, .principal = 10000, .rate_percent = 12,
                               .first_due_month = 3, .specified_payment = 5000});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.computed_payment, 222.44);
  EXPECT_EQ(sink.row_of_month(3).interest, 100.00);
  EXPECT_EQ(sink.row_of_month(3).principal, 4900.00);
  EXPECT_EQ(sink.row_of_month(4).payment, 5000.00);
  EXPECT_EQ(sink.row_of_month(4).interest, 51.00);
  const ScheduleRow final_row = sink.row_of_month(5);
  EXPECT_EQ(final_row.interest, 1.51);
  EXPECT_EQ(final_row.payment, 152.51);  // the balance left, 151.00, plus interest
  EXPECT_EQ(final_row.principal, 151.00);
  EXPECT_EQ(sink.final_row().month_index, 5.0f);
}

// Interest of 100.00 against a payment of 50.00 makes the principal part negative, and the
// shortfall joins the balance: 10050.00, whose 1 % is 100.50 the month after. The final payment
// has to clear everything owed, 10578.33 plus 105.78 interest, and so exceeds the amount borrowed.
TEST(FigureLoan, PaymentBelowTheInterestGrowsTheBalance) {
  TestLoan loan = make_loan({.years = 1, .principal = 10000, .rate_percent = 12,
                               .first_due_month = 1, .specified_payment = 50});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_TRUE(is_completed_schedule(loan, sink));
  struct Case {
    float k;
    double interest;
    double principal;
    double balance;
  };
  const Case cases[] = {{1, 100.00, -50.00, 10050.00},
                        {2, 100.50, -50.50, 10100.50},
                        {3, 101.00, -51.00, 10151.50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    const ScheduleRow row = sink.row_of_month(c.k);
    EXPECT_EQ(row.interest, c.interest);
    EXPECT_EQ(row.principal, c.principal);
    EXPECT_EQ(row.balance, c.balance);
  }
  // Month 12 is included although its row shows a principal of 10578.33: the table keeps the split
  // of a regular payment, and the final payment's own split is found in the row.
  for (float k = 1; k <= 12; ++k) EXPECT_LT(loan.tables.principal_for[k], 0.0) << k;
  const ScheduleRow final_row = sink.row_of_month(12);
  EXPECT_EQ(final_row.payment, 10684.11);
  EXPECT_EQ(final_row.principal, 10578.33);
  EXPECT_GT(final_row.payment, loan.principal);
}

TEST(FigureLoan, MonthAnswerThatIsNotWholeEndsWhereTheMonthLoopStepsPastTheTerm) {
  // 2 years and 0.5 months at no interest: a payment of 4900 / 24.5 =
  // 200.00. The term's last month is 24.5, which no whole month index
  // meets: the loop runs to 24 and stops at 25, and the loop's exit value is
  // the final month, with the 100.00 left after 24 payments of 200.00.
  TestLoan loan = make_loan({.loan_type = "AUTO", .years = 2, .months = 0.5f, .principal = 4900,
                               .rate_percent = 0, .first_due_month = 1, .first_due_year = 95});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.computed_payment, 200.00);
  // Month 24 is not the final month here, so December 1996 gets its own year total before the lone
  // row 25.
  EXPECT_EQ(sink.outline(), "r1..r12 y1995 r13..r24 y1996 r25 closed");
  EXPECT_EQ(sink.row_of_month(24).payment, 200.00);
  EXPECT_EQ(sink.row_of_month(24).balance, 100.00);
  const ScheduleRow final_row = sink.final_row();
  // Its date is whatever month 25's slots hold: the loop that dates a month
  // did not reach it (such answers are figured, their dates not fixed).
  EXPECT_EQ(final_row.month_index, 25.0f);
  EXPECT_EQ(final_row.payment, 100.00);
  EXPECT_EQ(final_row.principal, 100.00);
  EXPECT_EQ(final_row.interest, 0.00);
  EXPECT_EQ(final_row.balance, 0.00);
}

// The last index is first_due_month + 12 * years + months - 1, so 1 + 432 + 3 - 1 and 12 + 420 + 4
// - 1 both come to 435. The limit is on the index and not on the length of the term: a later first
// month leaves room for fewer payments.
TEST(FigureLoan, MonthIndexesEndAt435) {
  struct Case {
    float years;
    float months;
    float first_due_month;
    bool fits;
  };
  const Case cases[] = {
      {36, 3, 1, true},  {36, 4, 1, false},  // last index 435, 436
      {35, 4, 12, true}, {35, 5, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.years << "y" << c.months << "m from " << c.first_due_month);
    TestLoan loan = make_loan({.years = c.years, .months = c.months, .principal = 100000,
                                 .rate_percent = 10, .first_due_month = c.first_due_month});
    RecordingSink sink;
    if (c.fits) {
      EXPECT_EQ(figure(loan, sink), WalkEnd::kCompleted);
      EXPECT_EQ(sink.final_row().month_index,
                static_cast<float>(ScheduleTables::kLastMonthIndex));
      EXPECT_TRUE(is_completed_schedule(loan, sink));
    } else {
      EXPECT_RUN_TIME_ERROR(figure(loan, sink), "Subscript out of range");
      // The range error has to come before the first row goes out, so that the sink is not left
      // with part of a schedule that cannot be finished.
      EXPECT_TRUE(sink.events.empty());
    }
  }
  TestLoan longest = make_loan({.years = 36, .months = 3, .principal = 100000,
                                  .rate_percent = 10, .first_due_month = 1});
  RecordingSink sink;
  figure(longest, sink);
  // Index 435 is 36 * 12 + 3, the March that comes 36 years after the one in 1990.
  const ScheduleRow last = sink.row_of_month(static_cast<float>(ScheduleTables::kLastMonthIndex));
  EXPECT_EQ(last.year, 2026.0f);
  EXPECT_EQ(last.month, 3.0f);
  EXPECT_EQ(last.payment, 872.1199999999744);
}

// The first payment takes the amount repaid so far from the slot before it, which is slot 0 for
// January. The 999 planted there would cut the balance to 9001.00 and the interest to 90.01; with
// the slot cleared, interest is 1 % of the full 10000.00.
TEST(FigureLoan, SlotBeforeTheFirstPaymentIsClearedOfAnEarlierRun) {
  for (float first_due_month : {1.0f, 12.0f}) {
    SCOPED_TRACE(first_due_month);
    TestLoan loan = make_loan({.years = 2, .principal = 10000, .rate_percent = 12,
                                 .first_due_month = first_due_month});
    loan.tables.principal_repaid[first_due_month - 1] = 999;
    RecordingSink sink;
    figure(loan, sink);
    EXPECT_EQ(loan.tables.principal_repaid[first_due_month - 1], 0.0);
    EXPECT_EQ(sink.row_of_month(first_due_month).interest, 100.00);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
  }
}

// Twelve months from -2 would end at index 9, inside the tables, so a check of the last index
// alone would let this loan through. The low end has to raise the error.
TEST(FigureLoan, FirstDueMonthBelowOneIsOutOfRange) {
  TestLoan loan = make_loan({.years = 1, .principal = 1000, .rate_percent = 12,
                               .first_due_month = -2});
  RecordingSink sink;
  EXPECT_RUN_TIME_ERROR(figure(loan, sink), "Subscript out of range");
  EXPECT_TRUE(sink.events.empty());
}

TEST(FigureLoan, VariableRateLoanHasItsChangesFiguredBetweenFillAndWalk) {
  // 10000.00 at 12 % from March: month 3's interest is 100.00 at the
  // initial rate, 200.00 once a change to 24 % from month 3 is figured.
  struct Case {
    const char* name;
    float fixed_rate_flag;
    double month_3_interest;
    float month_3_rate;
  };
  const Case cases[] = {
      {"variable rate", 0, 200.00, 24},
      {"fixed rate, the change left from an earlier run", 1, 100.00, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan({.years = 2, .principal = 10000, .rate_percent = 12,
                               .first_due_month = 3});
    // Both cases carry the same change in the loan, and the flag alone decides whether it is
    // figured: 0 is a variable rate, 1 a fixed one. The change entries start at index 1.
    loan.fixed_rate_flag = c.fixed_rate_flag;
    loan.rate_change_count = 1;
    loan.rate_changes.effective_month[1] = 3;
    loan.rate_changes.new_rate_percent[1] = 24;
    RecordingSink sink;
    EXPECT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(sink.row_of_month(3).interest, c.month_3_interest);
    EXPECT_EQ(sink.row_of_month(3).rate_percent, c.month_3_rate);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
  }
}

TEST(FigureLoan, ExtensionCountsForLaterYearsButNotForTheFirst) {
  // 10000.00 at 12 % paid 300.00 a month from January: a change to the same
  // 12 % from month 1 figures every month as the fill did and extends the
  // term to the payoff in month 41 (10000.00 takes 40.7 payments of 300.00
  // at 1 % a month).
  struct Case {
    const char* name;
    float years;
    const char* outline;
  };
  const Case cases[] = {
      // The first year ends on the agreed term: the final payment carries
      // the balance the small payments left.
      {"12 months from January", 1, "r1..r12 closed"},
      {"24 months from January", 2, "r1..r12 y1990 r13..r24 y1991 r25..r36 y1992 r37..r41 closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan({.years = c.years, .principal = 10000, .rate_percent = 12,
                               .first_due_month = 1, .specified_payment = 300});
    loan.fixed_rate_flag = 0;
    loan.rate_change_count = 1;
    loan.rate_changes.effective_month[1] = 1;
    loan.rate_changes.new_rate_percent[1] = 12;
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(sink.outline(), c.outline);
    // The term grows in both cases, also for the 12-month loan whose walk stops at month 12. A
    // longer term_years after figure therefore does not mean that the rows went on that far.
    EXPECT_GT(loan.term_years, c.years);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
    if (c.years == 1) {
      // 11 payments of 300.00 leave 7686.64 owing, and its 1 % of 76.87 brings the final payment
      // to 7763.51.
      EXPECT_EQ(sink.row_of_month(12).payment, 7763.51);
      EXPECT_EQ(sink.row_of_month(12).principal, 7686.64);
    }
  }
}

// One loan object serves both runs, so its tables and payment still hold the 30-year figures when
// the second starts, and none of them may show in the 12 new rows. The tables are not wiped as a
// whole between runs, so a reader has to stay within the current loan's months.
TEST(FigureLoan, WalkFiguresAfreshOnEveryRun) {
  TestLoan loan = make_loan({.years = 30, .principal = 100000, .rate_percent = 10.5f});
  RecordingSink first_run;
  figure(loan, first_run);
  loan.term_years = 1;
  loan.principal = 10000;
  loan.rate_percent = 12;
  RecordingSink second_run;
  ASSERT_EQ(figure(loan, second_run), WalkEnd::kCompleted);
  EXPECT_EQ(second_run.outline(), "r1..r12 closed");
  EXPECT_TRUE(is_completed_schedule(loan, second_run));
  // Entries beyond the shorter loan keep the first run's values.
  EXPECT_EQ(loan.tables.interest_for[13], first_run.row_of_month(13).interest);
}

// A recording sink whose n-th call fails like a printer that runs out of
// paper, before it records that call.
class SinkFailingAtCall : public RecordingSink {
 public:
  // failing_call counts from 1, over rows, year totals and closing calls together.
  explicit SinkFailingAtCall(std::size_t failing_call) : failing_call_(failing_call) {}
  void detail_row(const ScheduleRow& row) override {
    // Counting comes first, so the exception leaves before the base class records the call and
    // outline() shows only what came before it.
    count_call();
    RecordingSink::detail_row(row);
  }
  void year_total(float year, double amount) override {
    count_call();
    RecordingSink::year_total(year, amount);
  }
  void loan_closed(const LoanClosing& closing) override {
    count_call();
    RecordingSink::loan_closed(closing);
  }

 private:
  void count_call() {
    // The test is for equality, so just the n-th call fails and a later one would be recorded
    // again.
    if (++calls_ == failing_call_) raise_run_time_error(ErrorKind::kOutOfPaper);
  }
  std::size_t failing_call_;
  std::size_t calls_ = 0;
};

TEST(TeeSink, BothSinksGetEveryCallOfOneWalkFirstThenSecond) {
  // The unfigured terms are kept apart because figure changes the loan it is given; each further
  // walk below starts from a fresh copy.
  const TestLoan terms = make_loan({.years = 2, .principal = 10000, .rate_percent = 12,
                                      .first_due_month = 11});
  TestLoan loan = terms;
  RecordingSink first;
  RecordingSink second;
  TeeSink both(first, second);
  ASSERT_EQ(figure(loan, both), WalkEnd::kCompleted);
  EXPECT_EQ(first.outline(), "r11..r12 y1990 r13..r24 y1991 r25..r34 closed");
  EXPECT_EQ(second.outline(), first.outline());
  EXPECT_TRUE(is_completed_schedule(loan, first));
  EXPECT_TRUE(is_completed_schedule(loan, second));
  // A row's number counts payments from 1, while its month index counts from January: the final
  // row here is number 24 at index 34.
  EXPECT_EQ(second.final_row().number, 24);
  EXPECT_EQ(second.closing().total_of_payments, first.closing().total_of_payments);

  // A fault of the first ends the walk before the second sees that call: the
  // year total of 1990 (the third call) reaches neither; a fault of the
  // second comes after the first has the call.
  for (std::size_t failing_sink : {0u, 1u}) {
    SCOPED_TRACE(failing_sink);
    loan = terms;
    SinkFailingAtCall failing(3);
    RecordingSink recording;
    TeeSink tee = failing_sink == 0 ? TeeSink(failing, recording) : TeeSink(recording, failing);
    EXPECT_RUN_TIME_ERROR(figure(loan, tee), "Out of paper");
    EXPECT_EQ(failing.outline(), "r11..r12");
    EXPECT_EQ(recording.outline(), failing_sink == 0 ? "r11..r12" : "r11..r12 y1990");
  }
}

// The checker itself: each broken variant of a good schedule must fail, on
// the property that was broken.
TEST(IsCompletedSchedule, FailsOnBrokenSchedules) {
  const TestLoan good_loan = make_loan({.years = 3, .principal = 10000, .rate_percent = 12});
  TestLoan loan = good_loan;
  RecordingSink good;
  ASSERT_EQ(figure(loan, good), WalkEnd::kCompleted);
  ASSERT_TRUE(is_completed_schedule(loan, good));
  // The cases below edit events by position and rely on this outline: events 0 to 11 are months 1
  // to 12, 12 is y1990, 13 to 24 are months 13 to 24, 25 is y1991, 26 to 37 are months 25 to 36,
  // and 38 is the closing call.
  ASSERT_EQ(good.outline(), "r1..r12 y1990 r13..r24 y1991 r25..r36 closed");

  struct Case {
    const char* name;
    void (*breaks)(TestLoan&, RecordingSink&);
    const char* message;
  };
  // The message names the property that trips, which need not be the field that was edited: a year
  // total a cent off is noticed because the interest no longer adds up to the life-of-loan figure.
  const Case cases[] = {
      {"a row left out",
       [](TestLoan&, RecordingSink& s) { s.events.erase(s.events.begin() + 5); },
       "out of order"},
      {"two rows swapped",
       [](TestLoan&, RecordingSink& s) { std::swap(s.events[3], s.events[4]); },
       "out of order"},
      {"a year total after a November",
       [](TestLoan&, RecordingSink& s) { std::swap(s.events[11], s.events[12]); },
       "not after its December"},
      {"a year total after the final row",
       [](TestLoan&, RecordingSink& s) {
         // The final row is December 1992, so the year and the month would suit a total. The fault
         // lies in its place, between the final row and the closing call, which must be
         // neighbours.
         SinkEvent total;
         total.kind = SinkEvent::kYearTotal;
         total.year = 1992;
         s.events.insert(s.events.end() - 1, total);
       },
       "closing call not right after the final row"},
      {"a row after the closing call",
       [](TestLoan&, RecordingSink& s) { s.events.push_back(s.events[s.events.size() - 2]); },
       "after the closing call"},
      {"no closing call", [](TestLoan&, RecordingSink& s) { s.events.pop_back(); },
       "no closing call"},
      {"a row numbered out of turn",
       [](TestLoan&, RecordingSink& s) { s.events[4].row.number += 1; },
       "for payment 5"},
      {"a year total a cent off",
       [](TestLoan&, RecordingSink& s) { s.events[12].amount += 0.01; },
       "life-of-loan interest"},
      {"last year's interest not that of its rows",
       [](TestLoan&, RecordingSink& s) { s.events.back().closing.last_year_interest += 0.01; },
       "is not the final row's"},
      {"life-of-loan interest a cent off",
       [](TestLoan&, RecordingSink& s) { s.events.back().closing.life_interest += 0.01; },
       "life-of-loan interest"},
      {"total of payments a cent off",
       [](TestLoan&, RecordingSink& s) { s.events.back().closing.total_of_payments += 0.01; },
       "total of payments"},
      {"a row whose payment is not its parts",
       [](TestLoan&, RecordingSink& s) { s.events[2].row.payment += 0.01; },
       "interest + principal"},
      {"a balance a cent off",
       [](TestLoan&, RecordingSink& s) { s.events[2].row.balance += 0.01; },
       "principal - principal repaid"},
      {"a cent of principal lost between rows",
       [](TestLoan&, RecordingSink& s) {
         // Repaid and balance move by the same cent in opposite directions, so their sum is still
         // the loan's principal. What breaks is the step from the row before, which no longer
         // equals this row's principal.
         ScheduleRow& row = s.events[2].row;
         row.principal_repaid -= 0.01;
         row.balance += 0.01;
       },
       "grow by the row's principal"},
      {"a cent left owing after the final row",
       [](TestLoan&, RecordingSink& s) {
         // The second event from the end is the final row. Payment and principal drop together, as
         // do principal and principal repaid, so the row still agrees with itself and with the row
         // before it; just the balance of 0.01 at the end is wrong.
         ScheduleRow& row = s.events[s.events.size() - 2].row;
         row.payment -= 0.01;
         row.principal -= 0.01;
         row.principal_repaid -= 0.01;
         row.balance += 0.01;
       },
       "final balance"},
      {"no row at all", [](TestLoan&, RecordingSink& s) { s.events.clear(); }, "no row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case breaks its own copies, so that one case's damage cannot make the next one fail.
    TestLoan broken_loan = loan;
    RecordingSink broken = good;
    c.breaks(broken_loan, broken);
    const testing::AssertionResult result = is_completed_schedule(broken_loan, broken);
    EXPECT_FALSE(result);
    // A failed check is not enough: the message must contain the expected words, or a variant
    // rejected for some other reason would pass unnoticed.
    EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos)
        << result.message();
  }
}

}  // namespace
}  // namespace amortize
