#include <gtest/gtest.h>

#include "engine/schedule.h"
#include "tests/support/recording_sink.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

// Every figure the walk stores is exact: a cent amount that a sum or a
// difference of doubles reached keeps the last bits the extended arithmetic
// left it, and is written here with all the digits that name that double
// (4.709999999999411 is the last month's interest of 4.71 as it is stored). A
// change to the order of the arithmetic shows as a changed figure here.
// The test's own sums of such figures are compared to the bits only.
constexpr double kBits = 1e-9;

// 10000.00 at 12 % over 36 months, 45 days in the first period, first
// payment March 91: months 3 .. 38.
TestLoan add_on_loan(const char* method) {
  return make_loan({.loan_type = "AUTO", .interest_method = method, .years = 3,
                    .principal = 10000, .rate_percent = 12, .first_period_days = 45,
                    .first_due_month = 3, .first_due_year = 91});
}

TEST(AddOnLoan, PaymentFinancesTheExtraInterest) {
  for (const char* method : {"S", "R"}) {
    SCOPED_TRACE(method);
    TestLoan loan = add_on_loan(method);
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(loan.monthly_rate, 0.01f);
    EXPECT_EQ(loan.first_period_extra_interest, 50.00f);
    EXPECT_EQ(loan.computed_payment, 333.82);
    EXPECT_EQ(loan.monthly_payment, 333.82);
    EXPECT_EQ(loan.first_payment, 333.82);  // not 333.82 + 50.00
    EXPECT_EQ(sink.outline(), "r3..r12 y1991 r13..r24 y1992 r25..r36 y1993 r37..r38 closed");
    EXPECT_TRUE(is_completed_schedule(loan, sink));
    // Over the life of the loan the interest is the finance charge,
    // 36 * 333.82 - 10000, to the bits.
    EXPECT_NEAR(sink.closing().life_interest, 2017.52, kBits);
    // The rule of 78s gives the first month 36 of the 666 parts of it.
    if (loan.interest_method == "R") {
      EXPECT_EQ(sink.row_of_month(3).interest, 109.06);
    }
  }
}

TEST(AddOnLoan, MonthByMonth) {
  struct Case {
    const char* method;
    float k;
    double interest;
    double principal;  // of the row
    double balance;
  };
  const Case cases[] = {
      // Simple interest: month 3 carries the 50.00 of extra interest.
      {"S", 3, 150.00, 183.82, 9816.18},
      {"S", 4, 98.16, 235.66, 9580.52},
      {"S", 37, 6.56, 327.26, 329.1100000000006},
      // The last interest makes the payment the level one.
      {"S", 38, 4.709999999999411, 329.1100000000006, 0},
      // Any method but exactly "R" is simple interest.
      {"r", 3, 150.00, 183.82, 9816.18},
      {"r", 38, 4.709999999999411, 329.1100000000006, 0},
      // Rule of 78s: 36/666, 35/666 ... of the finance charge.
      {"R", 3, 109.06, 224.76, 9775.24},
      {"R", 4, 106.03, 227.79, 9547.45},
      {"R", 37, 6.06, 327.76, 330.8099999999995},
      {"R", 38, 3.0100000000005025, 330.8099999999995, 0},  // not the 78s share 3.03
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.method << " month " << c.k);
    TestLoan loan = add_on_loan(c.method);
    RecordingSink sink;
    figure(loan, sink);
    const ScheduleRow row = sink.row_of_month(c.k);
    EXPECT_EQ(row.payment, 333.82);
    EXPECT_EQ(row.interest, c.interest);
    EXPECT_EQ(row.principal, c.principal);
    EXPECT_EQ(row.balance, c.balance);
  }
}

TEST(AddOnLoan, YearTotals) {
  struct Case {
    const char* method;
    double totals[3];  // 1991 .. 1993
    double last_year;  // 1994, for the closing lines
  };
  const Case cases[] = {{"S", {946.61, 737.10, 322.54}, 11.26999999999941},
                        {"R", {954.25, 745.21, 308.9899999999999}, 9.070000000000501}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    TestLoan loan = add_on_loan(c.method);
    RecordingSink sink;
    figure(loan, sink);
    std::size_t year = 0;
    for (const SinkEvent& event : sink.events) {
      if (event.kind != SinkEvent::kYearTotal) continue;
      ASSERT_LT(year, 3u);
      EXPECT_EQ(event.year, 1991.0f + static_cast<float>(year));
      EXPECT_EQ(event.amount, c.totals[year]);
      ++year;
    }
    EXPECT_EQ(year, 3u);
    EXPECT_EQ(sink.closing().last_year_interest, c.last_year);
  }
}

TEST(AddOnLoan, RuleOf78sRoundsTheRunningTotalToCents) {
  TestLoan loan = add_on_loan("R");
  RecordingSink sink;
  figure(loan, sink);
  EXPECT_EQ(loan.tables.principal_repaid[3], 224.76);
  EXPECT_EQ(loan.tables.principal_repaid[4], 452.55);
  EXPECT_EQ(loan.tables.principal_repaid[37], 9669.19);
  // The last month's principal keeps the value of the allocation; the row
  // shows the whole balance left.
  EXPECT_EQ(loan.tables.principal_for[38], 333.82 - 3.03);
  EXPECT_EQ(sink.final_row().principal, 330.8099999999995);
}

TEST(AddOnLoan, JanuaryFirstPaymentStartsFromIndexZero) {
  for (const char* method : {"S", "R"}) {
    SCOPED_TRACE(method);
    TestLoan loan = make_loan({.loan_type = "AUTO", .interest_method = method, .years = 1,
                                 .principal = 1200, .rate_percent = 12,
                                 .first_due_month = 1});
    loan.tables.principal_repaid[0] = 999;  // left by an earlier run
    RecordingSink sink;
    ASSERT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    EXPECT_EQ(loan.tables.principal_repaid[0], 0.0);
    EXPECT_EQ(loan.computed_payment, 106.62);
    EXPECT_EQ(sink.outline(), "r1..r12 closed");
    EXPECT_TRUE(is_completed_schedule(loan, sink));
    EXPECT_EQ(sink.row_of_month(12).payment, 106.62);
  }
  TestLoan loan = make_loan({.loan_type = "AUTO", .interest_method = "R", .years = 1,
                               .principal = 1200, .rate_percent = 12, .first_due_month = 1});
  RecordingSink sink;
  figure(loan, sink);
  // The finance charge 12 * 106.62 - 1200 = 79.44 in 78 parts, to the bits.
  EXPECT_NEAR(sink.closing().life_interest, 79.44, kBits);
  EXPECT_EQ(sink.row_of_month(1).interest, 12.22);  // 12/78 of 79.44
  EXPECT_EQ(sink.row_of_month(12).interest, 1.0200000000000955);
}

TEST(AddOnLoan, ThirtyDayFirstPeriodFinancesNothingBeyondThePrincipal) {
  struct Case {
    const char* loan_type;
    PaymentPath path;
  };
  for (const Case& c : {Case{"AUTO", PaymentPath::kAddOn}, Case{"HOME", PaymentPath::kLevel}}) {
    SCOPED_TRACE(c.loan_type);
    TestLoan loan = make_loan({.loan_type = c.loan_type, .years = 3, .principal = 10000,
                                 .rate_percent = 12, .first_period_days = 30});
    EXPECT_EQ(compute_payment(loan, loan), c.path);
    EXPECT_EQ(loan.first_period_extra_interest, 0.0f);
    EXPECT_EQ(loan.computed_payment, 332.14);
  }
}

}  // namespace
}  // namespace amortize
