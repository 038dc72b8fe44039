/*
 * These tests check how a loan's payment is worked out: compute_payment picks a path (single,
 * add-on or level) and stores the term, monthly rate, extra first-period interest and payment in
 * the loan it is given. settle_term belongs before that step, because it can turn a short term
 * into months counted from the first period's days, and the path depends on the months. One test
 * runs both steps and then the whole schedule through figure, reading the rows from a
 * RecordingSink. Money is compared with EXPECT_EQ, so a change in rounding or in the width of a
 * stored field shows up as a failure.
 */
#include <gtest/gtest.h>

#include "engine/schedule.h"
#include "tests/support/recording_sink.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

TEST(ComputePayment, ThirtyYearHomeLoanAtTenAndAHalfPercent) {
  TestLoan loan =
      make_loan({.loan_type = "HOME", .years = 30, .principal = 100000, .rate_percent = 10.5f});
  loan.term_months = 999;  // a stale value: the term is worked out again
  EXPECT_EQ(compute_payment(loan, loan), PaymentPath::kLevel);
  EXPECT_EQ(loan.term_months, 360.0f);
  // 10.5 / 1200 = 0.00875, held as a single, so the expected value needs its f suffix to compare
  // equal.
  EXPECT_EQ(loan.monthly_rate, 0.00875f);
  EXPECT_EQ(loan.first_period_extra_interest, 0.0f);
  EXPECT_EQ(loan.computed_payment, 914.74);
  EXPECT_EQ(loan.monthly_payment, 914.74);
}

TEST(ComputePayment, FirstPeriodExtraInterestBeyondThirtyDays) {
  struct Case {
    float days;
    float extra;
  };
  // The extra is a month's interest times (days - 30) / 30, rounded to cents. A month's interest
  // here is 100000 x 0.01 = 1000.00, so 45 days add 500.00, 31 days add 33.33, and a period
  // shorter than 30 days gives a negative amount.
  const Case cases[] = {{45, 500.00f}, {15, -500.00f}, {30, 0.0f}, {31, 33.33f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    TestLoan loan = make_loan({.loan_type = "HOME", .years = 30, .principal = 100000,
                                 .rate_percent = 12, .first_period_days = c.days});
    compute_payment(loan, loan);
    EXPECT_EQ(loan.monthly_rate, 0.01f);
    EXPECT_EQ(loan.first_period_extra_interest, c.extra);
    // The extra interest goes to the first payment, not into the level one.
    EXPECT_EQ(loan.computed_payment, 1028.61);
  }
}

TEST(ComputePayment, ZeroRateSplitsThePrincipalEvenlyWhateverTheMethod) {
  // 1000 / 7 = 142.857, rounded to 142.86. The 45 days add nothing because there is no interest to
  // charge for them.
  for (const char* method : {"S", "R"}) {
    SCOPED_TRACE(method);
    TestLoan loan = make_loan({.loan_type = "AUTO", .interest_method = method, .months = 7,
                                 .principal = 1000, .rate_percent = 0, .first_period_days = 45});
    EXPECT_EQ(compute_payment(loan, loan), PaymentPath::kLevel);
    EXPECT_EQ(loan.monthly_rate, 0.0f);
    EXPECT_EQ(loan.first_period_extra_interest, 0.0f);
    EXPECT_EQ(loan.computed_payment, 142.86);
    EXPECT_EQ(loan.monthly_payment, 142.86);
  }
}

TEST(ComputePayment, PathFollowsTermTypeRateAndSpecifiedPayment) {
  struct Case {
    const char* name;
    const char* loan_type;
    float years;
    float months;
    float rate;
    // Zero means that no payment was specified.
    double specified;
    PaymentPath path;
    double computed;  // not checked for a single payment
  };
  // The single-payment limit of 6 months comes first and holds for home loans and a zero rate too.
  // Above it, a consumer loan is add-on up to 72 months, unless a payment is specified; home loans
  // are level. At 72 months both methods give 195.50, so only the returned path tells them apart.
  const Case cases[] = {
      {"consumer 72 months", "AUTO", 6, 0, 12, 0, PaymentPath::kAddOn, 195.50},
      {"consumer 73 months", "AUTO", 6, 1, 12, 0, PaymentPath::kLevel, 193.67},
      {"consumer 7 months", "PERSONAL", 0, 7, 12, 0, PaymentPath::kAddOn, 1486.28},
      {"home 72 months", "HOME EQUITY", 6, 0, 12, 0, PaymentPath::kLevel, 195.50},
      {"second mortgage", "2ND MORTGAGE", 6, 0, 12, 0, PaymentPath::kLevel, 195.50},
      {"lower-case home is consumer", "home", 6, 0, 12, 0, PaymentPath::kAddOn, 195.50},
      {"consumer 48 months, specified", "AUTO", 4, 0, 12, 250, PaymentPath::kLevel, 263.34},
      {"6 months", "AUTO", 0, 6, 12, 0, PaymentPath::kSinglePayment, 0},
      {"6 months home", "HOME", 0, 6, 12, 0, PaymentPath::kSinglePayment, 0},
      {"6 months at zero rate", "AUTO", 0, 6, 0, 0, PaymentPath::kSinglePayment, 0},
      {"5 months", "AUTO", 0, 5, 12, 0, PaymentPath::kSinglePayment, 0},
      {"0 years 0 months", "AUTO", 0, 0, 12, 0, PaymentPath::kSinglePayment, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan({.loan_type = c.loan_type, .years = c.years, .months = c.months,
                                 .principal = 10000, .rate_percent = c.rate,
                                 .specified_payment = c.specified});
    EXPECT_EQ(compute_payment(loan, loan), c.path);
    if (c.path != PaymentPath::kSinglePayment) {
      EXPECT_EQ(loan.computed_payment, c.computed);
    }
  }
}

// The typed amount becomes the monthly payment without rounding to cents, while computed_payment
// still holds the figure the terms alone would give.
TEST(ComputePayment, SpecifiedPaymentIsKeptAsTyped) {
  TestLoan loan = make_loan({.loan_type = "HOME", .years = 30, .principal = 100000,
                               .rate_percent = 10.5f, .specified_payment = 1234.567});
  EXPECT_EQ(compute_payment(loan, loan), PaymentPath::kLevel);
  EXPECT_EQ(loan.monthly_payment, 1234.567);
  EXPECT_EQ(loan.computed_payment, 914.74);
  EXPECT_EQ(loan.specified_payment, 1234.567);
}

struct TermCase {
  float years;
  float months;
  float days;
  TermForm form;
  float term_extra_months_after;
};

TEST(SettleTerm, ATermOfAtMostSixMonthsBecomesItsWholeMonthsOfDays) {
  // The day count replaces the months only when years x 12 + months is at most 6: 0 years 6 months
  // with 45 days becomes floor(45 / 30) = 1, and 29 days become 0. In the last case 0.25 x 12 + 3
  // = 6, so it counts as short as well.
  const TermCase cases[] = {
      {4, 0, 30, TermForm::kMonths, 0},
      {2, 6, 30, TermForm::kMonths, 6},
      {0, 7, 30, TermForm::kMonths, 7},
      {0, 0, 90, TermForm::kDays, 3},
      {0, 6, 45, TermForm::kDays, 1},
      {0, 1, 29, TermForm::kDays, 0},
      // Long enough to be figured as an instalment loan of 8 months.
      {0, 0, 240, TermForm::kDays, 8},
      // Six months with a quarter of a year in them: the months go, the
      // years stay.
      {0.25f, 3, 90, TermForm::kPartYear, 0},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.years << " years " << c.months << " months "
                                    << c.days << " days");
    TestLoan loan = make_loan({.years = c.years, .months = c.months, .principal = 1000,
                                 .rate_percent = 12, .first_period_days = c.days});
    // The form has to be read before settle_term overwrites the months it depends on: 0 years 0
    // months with 240 days is kDays now, but would hold 8 months afterwards.
    EXPECT_EQ(term_form(loan), c.form);
    settle_term(loan);
    EXPECT_EQ(loan.term_extra_months, c.term_extra_months_after);
    EXPECT_EQ(loan.term_years, c.years);
  }
}

// A term entered as 0 years 0 months: settle_term puts floor(days / 30) in
// term_extra_months before the payment is worked out.
TEST(ComputePayment, DaysOfAZeroTermDecideBetweenSingleAndInstalment) {
  struct Case {
    const char* loan_type;
    float days;
    PaymentPath path;
    double computed;     // not checked for a single payment
    double first_payment;
  };
  // The extra interest is 1000 x 0.01 x (240 - 30) / 30 = 70.00. The level loan adds it to the
  // first payment alone, 130.69 + 70.00 = 200.69, whereas the add-on loan's first payment equals
  // its regular one.
  const Case cases[] = {
      {"AUTO", 90, PaymentPath::kSinglePayment, 0, 0},
      // The first period counts all 240 days: 70.00 of extra interest.
      {"AUTO", 240, PaymentPath::kAddOn, 139.93, 139.93},
      {"HOME", 240, PaymentPath::kLevel, 130.69, 200.69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    TestLoan loan = make_loan({.loan_type = c.loan_type, .principal = 1000, .rate_percent = 12,
                                 .first_period_days = c.days, .first_due_month = 5});
    settle_term(loan);
    RecordingSink sink;
    EXPECT_EQ(figure(loan, sink), WalkEnd::kCompleted);
    if (c.path == PaymentPath::kSinglePayment) {
      EXPECT_EQ(loan.term_months, 3.0f);
      // A single payment is reported as row 1, although the first due month is 5.
      EXPECT_EQ(sink.outline(), "r1 closed");
      continue;
    }
    EXPECT_EQ(loan.term_months, 8.0f);
    EXPECT_EQ(loan.first_period_extra_interest, 70.0f);
    EXPECT_EQ(loan.computed_payment, c.computed);
    // Rows are numbered from the first due month, so 8 payments starting at 5 end at 5 + 8 - 1 =
    // 12.
    EXPECT_EQ(sink.outline(), "r5..r12 closed");
    EXPECT_EQ(sink.row_of_month(5).payment, c.first_payment);
    EXPECT_EQ(sink.row_of_month(5).interest, 80.00);  // 10.00 + 70.00
  }
}

TEST(ComputePayment, ArithmeticFaultsAreRunTimeErrors) {
  struct Case {
    const char* name;
    LoanTerms terms;
    const char* error;
  };
  // The sizes are chosen to pass one limit each. A rate of 1e-17 is not zero, so the even split
  // does not apply, yet adding its monthly part to 1 changes nothing. The extra interest is 1e40 x
  // 0.01 x 270 / 30 = 9e38, above a single's 3.4e38. At 2400 % the monthly rate is 2, so the
  // payment is about 2e308, above a double's 1.8e308.
  const Case cases[] = {
      // (1 + r)^n comes to exactly 1 in extended precision.
      {"tiny rate, level",
       {.loan_type = "HOME", .years = 30, .principal = 100000, .rate_percent = 1e-17f},
       "Division by zero"},
      {"tiny rate, add-on",
       {.loan_type = "AUTO", .years = 3, .principal = 100000, .rate_percent = 1e-17f},
       "Division by zero"},
      // 9e38 of extra interest does not fit the single field.
      {"extra interest beyond a single",
       {.loan_type = "HOME", .years = 30, .principal = 1e40, .rate_percent = 12,
        .first_period_days = 300},
       "Overflow"},
      // (1 + r)^360 passes the extended range.
      {"power beyond the extended range",
       {.loan_type = "HOME", .years = 30, .principal = 1000, .rate_percent = 1e20f},
       "Overflow"},
      // A payment of twice the principal does not fit the double field.
      {"payment beyond a double",
       {.loan_type = "HOME", .years = 30, .principal = 1e308, .rate_percent = 2400},
       "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestLoan loan = make_loan(c.terms);
    EXPECT_RUN_TIME_ERROR(compute_payment(loan, loan), c.error);
  }
}

}  // namespace
}  // namespace amortize
