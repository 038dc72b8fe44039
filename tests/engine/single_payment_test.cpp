/*
 * Checks loans repaid in one sum after a number of days, which figure_loan handles apart from the
 * monthly schedule: simple interest over a 365-day year, one row and a closing call. The results
 * go into index 1 of the tables and the final and year fields of the record; the rest of the
 * tables and the monthly payment fields stay as they were. A hook for rate changes is not called
 * on this path.
 */
#include <gtest/gtest.h>

#include "engine/schedule.h"
#include "tests/support/recording_sink.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

// Interest is principal * rate / 100 * days / 365, so 10000 for 90 days at 12 % costs 1080000 /
// 3650 = 295.89..., kept unrounded. The exact comparisons below would fail if it were rounded to
// cents.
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
    LoanRecord loan = make_loan({.loan_type = "AUTO", .principal = c.principal,
                                 .rate_percent = c.rate, .first_period_days = c.days,
                                 .first_due_month = c.first_due_month,
                                 .first_due_year = c.first_due_year});
    // Whole months contained in the days: 45 give 1 and 90 give 3. The loan must still come out as
    // one row, not as that many monthly ones.
    loan.term_extra_months = static_cast<float>(static_cast<int>(c.days / 30));
    RecordingSink sink;
    ASSERT_EQ(figure_loan(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(loan.tables.interest_for[1], c.interest);
    EXPECT_EQ(loan.final_payment, c.final_payment);
    EXPECT_EQ(loan.final_principal, c.principal);
    EXPECT_EQ(loan.tables.principal_repaid[1], c.principal);
    EXPECT_EQ(loan.tables.year_of[1], c.year);
    EXPECT_EQ(loan.tables.month_of[1], c.first_due_month);
    // As with monthly loans, the last year's interest stays in year_interest and is not added to
    // total_interest; here the last year is the only one.
    EXPECT_EQ(loan.year_interest, c.interest);
    EXPECT_EQ(loan.total_interest, 0.0);
    EXPECT_EQ(loan.current_month, 1.0f);

    ASSERT_EQ(sink.outline(), "r1 closed");
    const ScheduleRow row = sink.events[0].row;
    EXPECT_EQ(row.month, c.first_due_month);
    EXPECT_EQ(row.year, c.year);
    EXPECT_EQ(row.payment, c.final_payment);
    EXPECT_EQ(row.interest, c.interest);
    EXPECT_EQ(row.principal, c.principal);
    EXPECT_EQ(row.balance, 0.0);
    EXPECT_TRUE(is_completed_schedule(loan, sink));
  }
}

// The due month 4 only dates the row and does not choose its slot. Old values are planted at index
// 4 and at 3, the slot before it, which a monthly schedule from April would overwrite.
TEST(SinglePaymentLoan, WritesIndexOneOnlyWhateverTheDueMonth) {
  LoanRecord loan = make_loan({.loan_type = "HOME", .months = 5, .principal = 10000,
                               .rate_percent = 12, .first_period_days = 90,
                               .first_due_month = 4, .first_due_year = 91});
  // Left by an earlier run.
  loan.tables.interest_for[4] = 7;
  loan.tables.principal_repaid[3] = 8;
  loan.tables.principal_for[1] = 9;
  loan.monthly_rate = 0.5f;
  loan.monthly_payment = 1;
  loan.total_interest = 6;
  loan.year_interest = 5;
  RecordingSink sink;
  ASSERT_EQ(figure_loan(loan, sink), WalkEnd::kCompleted);
  EXPECT_EQ(sink.outline(), "r1 closed");
  EXPECT_EQ(loan.tables.interest_for[1], 295.8904109589041);
  EXPECT_EQ(loan.tables.interest_for[4], 7.0);
  EXPECT_EQ(loan.tables.principal_repaid[3], 8.0);
  // The old 9 survives, so the principal of a single payment has to be read from final_principal
  // or the row, not from this table.
  EXPECT_EQ(loan.tables.principal_for[1], 9.0);
  EXPECT_EQ(loan.total_interest, 0.0);
  EXPECT_EQ(loan.year_interest, 295.8904109589041);
  // The payment fields are not worked out for a single payment.
  EXPECT_EQ(loan.monthly_rate, 0.5f);
  EXPECT_EQ(loan.monthly_payment, 1.0);
}

// Separate from the counter of the same name in the monthly tests, since each lives in its own
// unnamed namespace.
int recompute_calls = 0;
void count_rate_changes(LoanRecord&, FiguringProgress*) { ++recompute_calls; }

// The flag is 0 and a hook is given, which for a monthly loan would trigger the recomputation.
// Here the hook is passed over and the interest equals that of the fixed-rate case.
TEST(SinglePaymentLoan, VariableRateIsChargedTheInitialRateWithoutRecomputation) {
  LoanRecord loan = make_loan({.loan_type = "AUTO", .principal = 10000, .rate_percent = 12,
                               .first_period_days = 90, .first_due_month = 4,
                               .first_due_year = 91});
  loan.fixed_rate_flag = 0;
  RecordingSink sink;
  ASSERT_EQ(figure_loan(loan, sink, count_rate_changes), WalkEnd::kCompleted);
  EXPECT_EQ(recompute_calls, 0);
  EXPECT_EQ(loan.tables.interest_for[1], 295.8904109589041);
}

}  // namespace
}  // namespace amortize
