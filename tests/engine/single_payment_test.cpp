/*
 * Checks loans repaid in one sum after a number of days, which figure treats differently from a
 * monthly schedule. The whole result sits at month index 1: one row and a closing call reach the
 * sink, and the loan's tables receive the interest, the amount repaid and the date there. Two of
 * the tests plant values in the loan beforehand and look afterwards at which of them figure used,
 * replaced or left alone.
 */
#include <gtest/gtest.h>

#include "engine/schedule.h"
#include "tests/support/recording_sink.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

TEST(SinglePaymentLoan, SimpleInterestOnA365DayYear) {
  struct Case {
    double principal;
    float days;
    float rate;
    float first_due_year;
    float first_due_month;
    double interest;  // not rounded to cents
    double final_payment;
    float year;
  };
  const Case cases[] = {
      {10000, 90, 12, 91, 4, 295.8904109589041, 10295.890410958904, 1991},
      {5000, 45, 10.5f, 61, 7, 64.72602739726027, 5064.726027397261, 1961},
      {10000, 30, 12, 90, 3, 98.63013698630137, 10098.630136986301, 1990},
      // 60 counts as 2060 here, unlike everywhere else.
      {5000, 45, 10.5f, 60, 12, 64.72602739726027, 5064.726027397261, 2060},
      {5000, 45, 10.5f, 5, 1, 64.72602739726027, 5064.726027397261, 2005},
      {5000, 45, 0, 59, 1, 0, 5000, 2059},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.principal << " for " << c.days << " days at "
                                    << c.rate << " %, year " << c.first_due_year);
    TestLoan loan = make_loan({.loan_type = "AUTO", .principal = c.principal,
                                 .rate_percent = c.rate, .first_period_days = c.days,
                                 .first_due_month = c.first_due_month,
                                 .first_due_year = c.first_due_year});
    // The int cast drops the fraction of a 30-day month: 45 days give 1 month and 90 give 3.
    // Whatever the count, the payment is expected at index 1.
    loan.term_extra_months = static_cast<float>(static_cast<int>(c.days / 30));
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(loan.tables.interest_for[1], c.interest);
    EXPECT_EQ(loan.tables.principal_repaid[1], c.principal);
    EXPECT_EQ(loan.tables.year_of[1], c.year);
    EXPECT_EQ(loan.tables.month_of[1], c.first_due_month);

    // Asserted, because events[0] is read as a row further down.
    ASSERT_EQ(sink.outline(), "r1 closed");
    // The year's interest is the loan's: no year before it.
    EXPECT_EQ(sink.closing().last_year_interest, c.interest);
    EXPECT_EQ(sink.closing().life_interest, c.interest);
    const ScheduleRow row = sink.events[0].row;
    EXPECT_EQ(row.month_index, 1.0f);
    EXPECT_EQ(row.month, c.first_due_month);
    EXPECT_EQ(row.year, c.year);
    EXPECT_EQ(row.payment, c.final_payment);
    EXPECT_EQ(row.interest, c.interest);
    EXPECT_EQ(row.principal, c.principal);
    EXPECT_EQ(row.balance, 0.0);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
  }
}

TEST(SinglePaymentLoan, WritesIndexOneOnlyWhateverTheDueMonth) {
  TestLoan loan = make_loan({.loan_type = "HOME", .months = 5, .principal = 10000,
                               .rate_percent = 12, .first_period_days = 90,
                               .first_due_month = 4, .first_due_year = 91});
  // Left by an earlier run.
  loan.tables.interest_for[4] = 7;
  // Index 4 is the due month and index 3 the slot before it, the places a monthly schedule from
  // April would write. Both must keep their old values here.
  loan.tables.principal_repaid[3] = 8;
  loan.tables.principal_for[1] = 9;
  loan.monthly_rate = 0.5f;
  loan.monthly_payment = 1;
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(sink.outline(), "r1 closed");
  EXPECT_EQ(loan.tables.interest_for[1], 295.8904109589041);
  EXPECT_EQ(loan.tables.interest_for[4], 7.0);
  EXPECT_EQ(loan.tables.principal_repaid[3], 8.0);
  // The principal goes to the row and to principal_repaid[1], but principal_for[1] is not written
  // and may hold an earlier run's value after a single payment.
  EXPECT_EQ(loan.tables.principal_for[1], 9.0);
  EXPECT_EQ(sink.closing().last_year_interest, 295.8904109589041);
  EXPECT_EQ(sink.closing().life_interest, 295.8904109589041);
  // The payment fields are not worked out for a single payment.
  EXPECT_EQ(loan.monthly_rate, 0.5f);
  EXPECT_EQ(loan.monthly_payment, 1.0);
}

TEST(SinglePaymentLoan, VariableRateIsChargedTheInitialRateWithoutRecomputation) {
  TestLoan loan = make_loan({.loan_type = "AUTO", .principal = 10000, .rate_percent = 12,
                               .first_period_days = 90, .first_due_month = 4,
                               .first_due_year = 91});
  loan.fixed_rate_flag = 0;
  // A change from the first month at 24 %, with 15 days at the old rate,
  // that a recomputation would carry into the balance.
  loan.rate_change_count = 1;
  loan.rate_changes.effective_month[1] = 1;
  loan.rate_changes.days_at_old_rate[1] = 15;
  loan.rate_changes.new_rate_percent[1] = 24;
  RecordingSink sink;
  ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(loan.interest_adjustment[1], 0.0);
  // 24 % over the 90 days would cost 591.78; the 295.89 expected here is the initial 12 % for the
  // whole period.
  EXPECT_EQ(loan.tables.interest_for[1], 295.8904109589041);
}

}  // namespace
}  // namespace amortize
