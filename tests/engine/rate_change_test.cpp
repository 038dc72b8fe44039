#include "engine/rate_change.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/schedule.h"
#include "tests/support/recording_sink.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

// Every figure the walk stores is exact: a cent amount that a sum or a
// difference of doubles reached keeps the last bits the extended arithmetic
// left it, and is written here with all the digits that name that double
// (191.9949999999974 is the final payment of 191.995 as it is stored). A
// change to the order of the arithmetic shows as a changed figure here.
// The test's own sums of such figures are compared to the bits only.
constexpr double kBits = 1e-9;

// One typed change as the dialog leaves it: its effective month (the month
// index after the change month), the days at the old rate, the new rate.
using Change = RateChangeTerms;

// A HOME loan of 50000.00 at 10 % for 15 years from January 90: payment
// 537.30, last month 180.
const LoanTerms kHomeLoan = {.years = 15, .principal = 50000, .rate_percent = 10,
                             .first_due_month = 1, .first_due_year = 90};

// The tables as the fill leaves them before the rate changes, for the
// figures at the old rate: the loan figured at its fixed initial rate (the
// walk changes only the final month's entries).
ScheduleTables tables_at_old_rate(TestLoan loan) {
  loan.fixed_rate_flag = 1;
  RecordingSink sink;
  figure(loan, sink);
  return loan.tables;
}

TEST(RateChange, ElevenPercentFromDecemberWithFifteenDaysAtTheOldRate) {
  // Changed in December of year 90: effective month 13.
  TestLoan loan = make_variable_loan(kHomeLoan, {{13, 15, 11}});
  const ScheduleTables old_rate = tables_at_old_rate(loan);
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.monthly_payment, 537.30);
  EXPECT_EQ(old_rate.interest_for[13], 404.04);
  EXPECT_EQ(old_rate.principal_repaid[12], 1515.7999999999993);

  // Half of month 13's old interest is carried into the balance.
  EXPECT_EQ(loan.interest_adjustment[1], 202.02);
  EXPECT_EQ(loan.tables.principal_repaid[12], 1313.7799999999993);
  EXPECT_EQ(loan.monthly_rate, 0.00916666667f);
  // 223.145 at the new rate for 15 days plus the 202.02, not rounded.
  EXPECT_EQ(loan.tables.interest_for[13], 425.165);
  EXPECT_EQ(loan.tables.principal_for[13], 112.13499999999993);
  EXPECT_EQ(loan.tables.interest_for[14], 445.26);

  // Extended three times; paid off in month 207, 27 months past the term.
  EXPECT_EQ(loan.term_years, 18.0f);
  EXPECT_EQ(loan.term_months, 180.0f);
  const ScheduleRow final_row = sink.final_row();
  EXPECT_EQ(final_row.month_index, 207.0f);
  EXPECT_EQ(final_row.month, 3.0f);
  EXPECT_EQ(final_row.year, 2007.0f);
  EXPECT_EQ(final_row.interest, 1.74);
  EXPECT_EQ(final_row.payment, 191.9949999999974);
  EXPECT_EQ(final_row.principal, 190.25499999999738);
  EXPECT_EQ(final_row.balance, 0);
  // Rows of month 12 and 13 as the report shows them.
  EXPECT_EQ(sink.row_of_month(12).balance, 48686.22);
  EXPECT_EQ(sink.row_of_month(13).payment, 537.30);
  // The test's own sum of the year totals and the last year's interest: to
  // the bits, not exact.
  double interest = sink.closing().last_year_interest;
  for (const SinkEvent& event : sink.events)
    if (event.kind == SinkEvent::kYearTotal) interest += event.amount;
  EXPECT_NEAR(interest, 60673.775, kBits);
}

TEST(SettleFirstDueMonth, VariableRateMonthThirteenBecomesJanuaryWithItsChangesRefigured) {
  struct Case {
    const char* name;
    float fixed_rate_flag;
    DueMonth due;
    DueMonth after;
    float effective_after;  // of a change typed for June of year 96
  };
  const Case cases[] = {
      {"variable rate, month 13 of year 95", 0, {13, 95}, {1, 96}, 7},
      {"variable rate, month 13 of year 9 moves into year 10", 0, {13, 9}, {1, 10}, 1039},
      {"variable rate, January stays", 0, {1, 95}, {1, 95}, 19},
      {"fixed rate keeps its month 13", 1, {13, 95}, {13, 95}, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan({.years = 30, .principal = 100000, .rate_percent = 10,
                                 .first_due_month = c.due.month, .first_due_year = c.due.year});
    loan.fixed_rate_flag = c.fixed_rate_flag;
    loan.rate_change_count = 1;
    loan.rate_changes.change_month[1] = 6;
    loan.rate_changes.change_year[1] = 96;
    loan.rate_changes.effective_month[1] = effective_month(6, 96, c.due.year);
    settle_first_due_month(loan, loan);
    EXPECT_EQ(loan.first_due_month, c.after.month);
    EXPECT_EQ(loan.first_due_year, c.after.year);
    EXPECT_EQ(loan.rate_changes.effective_month[1], c.effective_after);
  }
}

TEST(RateChange, ClosingCallCarriesEachChangesPairAndTheExtension) {
  // The loan above, its change typed as December of year 90.
  TestLoan loan = make_variable_loan(kHomeLoan, {{13, 15, 11}});
  loan.rate_changes.change_month[1] = 12;
  loan.rate_changes.change_year[1] = 90;
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  const ClosingValues closing = sink.closing();
  EXPECT_EQ(closing.last_year, 2007.0f);
  EXPECT_EQ(closing.life_interest, 60673.775);
  ASSERT_EQ(closing.changes.size(), 1u);
  const ClosingValues::Change& change = closing.changes[0];
  EXPECT_EQ(change.change.month, 12.0f);
  EXPECT_EQ(change.change.year, 90.0f);
  EXPECT_EQ(change.change.new_rate_percent, 11.0f);
  EXPECT_EQ(change.change.interest_added, 202.02);
  // The balance after the change month, the carried interest in it.
  EXPECT_EQ(change.balance, 48686.22);
  EXPECT_EQ(closing.extension_months, 27.0f);
}

// The change's four-digit year follows the schedule's calendar, the century
// the dialog chose for it included, not the two-digit year's own window.
TEST(RateChange, ClosingGivesTheChangesYearInTheSchedulesCalendar) {
  struct Case {
    float first_due_year, month, year, calendar_year;
  };
  const Case cases[] = {
      {90, 12, 90, 1990},  // the December before a January first payment
      {91, 3, 95, 1995},
      {95, 3, 2, 2002},    // taken to lie in the next century
      {99, 1, 0, 2000},
      {50, 3, 70, 2070},   // 2050 + 20, where the window alone says 1970
      {91, 13, 90, 1990},  // a month typed past December stays in its year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year << " from year " << c.first_due_year);
    TestLoan loan;
    loan.first_due_year = c.first_due_year;
    loan.rate_change_count = 1;
    loan.rate_changes.change_month[1] = c.month;
    loan.rate_changes.change_year[1] = c.year;
    loan.rate_changes.effective_month[1] = effective_month(c.month, c.year, c.first_due_year);
    EXPECT_EQ(LoanClosing(loan, loan, {}).rate_change(1).calendar_year, c.calendar_year);
  }
}

TEST(RateChange, RowsCarryTheRateInForce) {
  struct Case {
    const char* name;
    std::vector<Change> changes;
    std::vector<std::pair<float, float>> month_rates;  // month index, rate
  };
  const std::vector<Case> cases = {
      {"two changes in date order",
       {{13, 0, 11}, {25, 10, 12}},
       {{1, 10}, {12, 10}, {13, 11}, {24, 11}, {26, 12}, {200, 12}}},
      // The second change figures every month from 13 on again, so it wins
      // over the first from month 25 on too.
      {"a later change dated earlier",
       {{25, 0, 11}, {13, 0, 12}},
       {{12, 10}, {13, 12}, {25, 12}, {200, 12}}},
      {"effective in the first payment month", {{1, 0, 9}}, {{1, 9}, {2, 9}, {150, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_variable_loan(kHomeLoan, c.changes);
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    for (const auto& [k, rate] : c.month_rates) {
      SCOPED_TRACE(k);
      const ScheduleRow row = sink.row_of_month(k);
      EXPECT_EQ(row.rate_percent, rate);
      // The month's interest is a month of that rate on the balance before.
      const double before = k == 1 ? loan.principal : sink.row_of_month(k - 1).balance;
      EXPECT_NEAR(row.interest, rate / 1200 * before, 0.005 + kBits);
    }
  }
  // Without the recomputation every row has the typed rate, whatever the
  // table holds: the fixed-rate run of a loan that was variable before.
  TestLoan loan = make_variable_loan(kHomeLoan, {{13, 0, 11}});
  loan.fixed_rate_flag = 1;
  RecordingSink sink;
  figure(loan, sink);
  EXPECT_EQ(sink.row_of_month(13).rate_percent, 10.0f);
  EXPECT_EQ(sink.final_row().rate_percent, 10.0f);
}

struct MonthFigures {
  float k;
  double interest;
  double principal;  // principal_for[k]
};

TEST(RateChange, EdgeCases) {
  struct Case {
    const char* name;
    TestLoan loan;
    std::vector<MonthFigures> months;
    float repaid_index;     // an entry of principal_repaid to check
    double repaid;
    float term_years;
    float final_month;
  };
  const Case cases[] = {
      {"no days at the old rate: no adjustment, the new rate for the whole month",
       make_variable_loan(kHomeLoan, {{13, 0, 11}}),
       {{13, 444.44, 92.85999999999996}, {14, 443.59, 93.70999999999998}},
       12, 1515.7999999999993, 18, 205},
      {"effective in the first payment month: the regular payment, no extra interest",
       make_variable_loan({.years = 15, .principal = 50000, .rate_percent = 10,
                           .first_period_days = 45, .first_due_month = 3, .first_due_year = 90},
                          {{3, 0, 11}}),
       {{3, 458.33, 78.96999999999997}, {4, 457.61, 79.68999999999994}},
       3, 78.96999999999997, 18, 213},
      {"effective in the agreed last month of a loan that then extends: no split",
       make_variable_loan({.years = 2, .principal = 10000, .rate_percent = 12,
                           .specified_payment = 300},
                          {{24, 15, 15}}),
       {{24, 61.01, 238.99}, {25, 58.03, 241.97}},
       23, 5118.954999999999, 4, 42},
      {"a decrease pays off early; the change loop still runs to the last month",
       make_variable_loan(kHomeLoan, {{13, 0, 5}}),
       {{13, 202.02, 335.28}, {126, 0.93, 536.37}},
       180, 82854.69000000003, 15, 126},
      {"changes apply in typing order: the second from month 13 undoes the first",
       make_variable_loan(kHomeLoan, {{25, 0, 12}, {13, 0, 11}}),
       {{25, 433.69, 103.60999999999996}, {26, 432.74, 104.55999999999995}},
       24, 2688.069999999999, 21, 205},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = c.loan;
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    for (const MonthFigures& month : c.months) {
      SCOPED_TRACE(month.k);
      EXPECT_EQ(loan.tables.interest_for[month.k], month.interest);
      EXPECT_EQ(loan.tables.principal_for[month.k], month.principal);
    }
    EXPECT_EQ(loan.tables.principal_repaid[c.repaid_index], c.repaid);
    EXPECT_EQ(loan.term_years, c.term_years);
    EXPECT_EQ(sink.final_row().month_index, c.final_month);
    EXPECT_EQ(sink.final_row().balance, 0);
  }
}

TEST(RateChange, BalanceOfExactlyOnePaymentExtendsOnlyInTheExtension) {
  // A payment of 100.00 on a 2-year loan from January, changed to 0 % from
  // the first month, so every month repays exactly 100.00.
  struct Case {
    double principal;
    float term_years;
    float final_month;
  };
  const Case cases[] = {
      // 100.00 owed before month 24: not above the payment, no extension.
      {2400, 2, 24},
      // 1300.00 owed before month 24 extends to month 36; 100.00 owed before
      // month 36 is at least the payment, so another year is added, and the
      // loan is paid off in month 36 after all.
      {3600, 4, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.principal);
    TestLoan loan = make_variable_loan({.years = 2, .principal = c.principal, .rate_percent = 12,
                                          .specified_payment = 100},
                                         {{1, 0, 0}});
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(loan.term_years, c.term_years);
    EXPECT_EQ(sink.final_row().month_index, c.final_month);
    EXPECT_EQ(sink.final_row().payment, 100.00);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
  }
}

TEST(RateChange, ExtensionOfATermOfPartMonthsEndsWhereItsMonthsStepPastTheLastOne) {
  // 2 years and 0.01 month, 3600.00 at no interest paid 100.00 a month, the
  // rate kept at 0 % from the agreed last month 24.01 on. 1300.00 is owed
  // before it, so the term grows to 3 years: last month 36.01 as a single,
  // 36.0099983. The extension's months count up from 24.0100002 in singles
  // and lose a bit at 32, so they read 35.0100021 and then 36.0100021,
  // past the last month without meeting it: the pass ends by its loop
  // condition, no further year, months 24 to 35 repaid 100.00 each.
  TestLoan loan = make_variable_loan({.years = 2, .months = 0.01f, .principal = 3600,
                                        .rate_percent = 0, .specified_payment = 100},
                                       {{24.01f, 0, 0}});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.term_years, 3.0f);
  EXPECT_EQ(loan.tables.principal_repaid[23], 2300.00);
  EXPECT_EQ(loan.tables.principal_repaid[24], 2400.00);
  EXPECT_EQ(loan.tables.principal_repaid[35], 3500.00);
  EXPECT_EQ(loan.tables.interest_for[35], 0.00);
  EXPECT_EQ(loan.tables.principal_for[35], 100.00);
  // Month 36 is left as the fresh tables hold it; the walk steps past the
  // last month from 36 to 37, which is the final month (what such a final
  // row shows is not fixed for answers that are not whole).
  EXPECT_EQ(loan.tables.principal_repaid[36], 0.0);
  EXPECT_EQ(sink.outline(), "r1..r12 y1990 r13..r24 y1991 r25..r36 y1992 r37 closed");
  EXPECT_EQ(sink.final_row().month_index, 37.0f);
}

TEST(RateChange, ExtensionEndsWhenItsLastMonthOwesLessThanAPaymentButMoreWithItsInterest) {
  // 3513.38 for 2 years at no interest, 100.00 a month, raised to 12 % in the
  // agreed last month 24: 1213.38 owed before it (interest 12.13) grows the
  // term to 3 years. Month 36 then owes 99.02, less than a payment, and its
  // interest of 0.99 makes it more: the pass ends there without a further
  // year, and month 36 is the final one, 99.02 + 0.99 = 100.01.
  TestLoan loan = make_variable_loan({.years = 2, .principal = 3513.38, .rate_percent = 0,
                                        .specified_payment = 100},
                                       {{24, 0, 12}});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.tables.interest_for[24], 12.13);
  EXPECT_EQ(loan.term_years, 3.0f);
  EXPECT_EQ(loan.tables.interest_for[36], 0.99);
  EXPECT_EQ(sink.outline(), "r1..r12 y1990 r13..r24 y1991 r25..r36 closed");
  const ScheduleRow final_row = sink.final_row();
  EXPECT_EQ(final_row.month_index, 36.0f);
  EXPECT_EQ(final_row.payment, 100.01000000000043);
  EXPECT_EQ(final_row.principal, 99.02000000000044);
  EXPECT_EQ(final_row.interest, 0.99);
  EXPECT_EQ(final_row.balance, 0);
}

TEST(RateChange, ChangeAfterTheLastMonthOnlyCarriesItsAdjustment) {
  // A 12-month loan (last month 12) changed in June of the next year:
  // effective month 19, whose interest an earlier run left at 30.00.
  TestLoan fixed = make_loan({.years = 1, .principal = 10000, .rate_percent = 12});
  RecordingSink fixed_sink;
  figure(fixed, fixed_sink);

  TestLoan loan = make_variable_loan({.years = 1, .principal = 10000, .rate_percent = 12},
                                       {{19, 10, 15}});
  loan.tables.interest_for[19] = 30.00;
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.interest_adjustment[1], 10.00);
  EXPECT_EQ(loan.tables.principal_repaid[18], -10.00);
  EXPECT_EQ(loan.tables.interest_for[19], 30.00);
  EXPECT_EQ(loan.monthly_rate, 0.0125f);
  EXPECT_EQ(loan.term_years, 1.0f);
  EXPECT_EQ(sink.outline(), fixed_sink.outline());
  for (float k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(loan.tables.interest_for[k], fixed.tables.interest_for[k]);
    EXPECT_EQ(loan.tables.principal_repaid[k], fixed.tables.principal_repaid[k]);
  }
  EXPECT_EQ(loan.tables.interest_for[12], 8.80);
}

TEST(RateChange, TenChangesInTypingOrder) {
  // Months 13 .. 22, ten days each, alternately 10 % and 10.5 %.
  TestLoan loan = make_variable_loan(kHomeLoan, {{13, 10, 10},   {14, 10, 10.5f}, {15, 10, 10},
                                                   {16, 10, 10.5f}, {17, 10, 10},   {18, 10, 10.5f},
                                                   {19, 10, 10},   {20, 10, 10.5f}, {21, 10, 10},
                                                   {22, 10, 10.5f}});
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  const double adjustments[] = {134.68,           134.68333333333334, 141.46333333333334,
                                134.77333333333334, 141.55666666666667, 134.86333333333332,
                                141.65333333333334, 134.95333333333335, 141.75,
                                135.04666666666665};
  for (int j = 1; j <= 10; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(loan.interest_adjustment[j], adjustments[j - 1]);
  }
  EXPECT_EQ(loan.monthly_rate, 0.00875f);
  EXPECT_EQ(loan.term_years, 25.0f);
  EXPECT_EQ(sink.final_row().month_index, 203.0f);

  // The table has no eleventh entry.
  loan.rate_change_count = 11;
  RecordingSink eleven;
  EXPECT_RUN_TIME_ERROR(figure(loan, eleven), "Subscript out of range");
}

TEST(RateChange, RateWhoseLoanNeverPaysOffEndsAtTheTableBound) {
  // 100000.00 at 10 % for 30 years from January (payment 877.57), raised
  // from month 13. At 12 % the interest passes the payment; at 10.5 % six
  // extensions (to month 432) do not pay it off, and the seventh passes 435.
  for (float rate : {12.0f, 10.5f}) {
    SCOPED_TRACE(rate);
    TestLoan loan = make_variable_loan({.years = 30, .principal = 100000, .rate_percent = 10,
                                          .first_due_month = 1},
                                         {{13, 0, rate}});
    RecordingSink sink;
    EXPECT_RUN_TIME_ERROR(figure(loan, sink),
                          "Subscript out of range");
    EXPECT_EQ(loan.monthly_payment, 877.57);
    EXPECT_EQ(loan.term_years, 37.0f);
    EXPECT_TRUE(sink.events.empty());
  }
}

TEST(RateChange, FixedRateAndSinglePaymentLoansAreNotRecomputed) {
  TestLoan fixed = make_variable_loan(kHomeLoan, {{13, 15, 11}});
  fixed.fixed_rate_flag = 1;
  RecordingSink fixed_sink;
  figure(fixed, fixed_sink);
  EXPECT_EQ(fixed.interest_adjustment[1], 0.0);
  EXPECT_EQ(fixed.tables.interest_for[13], 404.04);

  // 90 days at 12 %: charged at the initial rate, no adjustment.
  TestLoan single = make_variable_loan({.principal = 10000, .rate_percent = 12,
                                          .first_period_days = 90, .first_due_month = 4},
                                         {{13, 15, 11}});
  single.term_extra_months = 3;  // as the heading leaves a loan of 90 days
  RecordingSink single_sink;
  ASSERT_EQ(figure(single, single_sink), WalkEnd::kCompleted);
  EXPECT_EQ(single.interest_adjustment[1], 0.0);
  EXPECT_EQ(single_sink.final_row().interest, 295.8904109589041);
}

TEST(EffectiveMonth, MonthAfterTheChangeInTheMonthIndex) {
  struct Case {
    float month;
    float year;
    float first_due_year;
    float effective;
  };
  const Case cases[] = {
      {2, 91, 91, 3},
      {12, 91, 91, 13},
      {1, 92, 91, 14},
      {12, 90, 91, 1},  // no wrap: the value is positive
      {3, 2, 95, 88},   // (2 - 95) * 12 + 3 + 1 <= 0: the next century
      {11, 90, 91, 1200},  // exactly 0 wraps too: (100 - 91 + 90) * 12 + 11 + 1
      {6, 99, 99, 7},
      {1, 0, 99, 14},   // January 2000 after a first payment in 1999
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year << " from " << c.first_due_year);
    EXPECT_EQ(effective_month(c.month, c.year, c.first_due_year), c.effective);
  }
}

TEST(EffectiveMonth, FiguredAgainFromANewFirstPaymentYear) {
  // Typed against a first payment in 90 (12/91 is month 25, 5/92 month 30);
  // once the first payment has moved to January of 91 they are months 13
  // and 18. The entry above rate_change_count is not touched.
  TestLoan loan = make_variable_loan(kHomeLoan, {{25, 0, 11}, {30, 0, 12}});
  RateChangeTable& changes = loan.rate_changes;
  changes.change_month[1] = 12;
  changes.change_year[1] = 91;
  changes.change_month[2] = 5;
  changes.change_year[2] = 92;
  changes.change_month[3] = 1;
  changes.change_year[3] = 93;
  changes.effective_month[3] = 7;
  loan.first_due_year = 91;
  refigure_effective_months(loan);
  EXPECT_EQ(changes.effective_month[1], 13.0f);
  EXPECT_EQ(changes.effective_month[2], 18.0f);
  EXPECT_EQ(changes.effective_month[3], 7.0f);
}

}  // namespace
}  // namespace amortize
