/*
 * Pins down the arithmetic and record helpers that the engine builds on: cent rounding, subscript
 * rounding, table bounds, due dates, loan type texts, narrowing stores and division. Most tests
 * walk a table of inputs and expected results, with a trace that names the failing case. The table
 * tests rest on the subscript rounding checked before them, since a fractional subscript is
 * accepted or refused by the entry it rounds to. Input that cannot be represented or indexed has
 * to end in a run-time error with a fixed text, not in a wrong value.
 */
#include "engine/loan_record.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/run_time_error_check.h"
#include "tests/support/schedule_checks.h"

namespace amortize {
namespace {

TEST(RoundToCents, HalfCentsGoUpInExtendedPrecision) {
  struct Case {
    double x;
    long double cents;
  };
  // Exact ties go towards plus infinity: 0.125 is stored exactly, so 12.5 cents becomes 13, while
  // -12.5 becomes -12 and not -13.
  const Case cases[] = {
      // The double nearest 0.015 lies just below it; in double arithmetic
      // x * 100 would come to exactly 1.5 and give 0.02.
      {0.015, 0.01L},
      {0.125, 0.13L},
      {-0.125, -0.12L},
      // The double nearest -0.005 lies just below it: down to -0.01, where
      // double arithmetic would give 0.
      {-0.005, -0.01L},
      {1.005, 1.00L},     // just below the half cent
      {914.735, 914.74L}, // just above it
      {0.0, 0.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The expected values are long double literals compared exactly, so where long double is wider
    // than double, a result narrowed to double on the way would fail for 0.01.
    EXPECT_EQ(round_to_cents(c.x), c.cents);
  }
}

TEST(TableIndex, RoundsToNearestWithTiesToEven) {
  struct Case {
    long double index;
    std::ptrdiff_t expected;
  };
  // 434.5 tells this rule from rounding halves up, which would give 435.
  const Case cases[] = {{2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {434.5L, 434}, {435.5L, 436}, {7.49L, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.index));
    EXPECT_EQ(table_index(c.index), c.expected);
  }
  // None of these has a std::ptrdiff_t value, and converting such a number to an integer is
  // undefined in C++, so the refusal has to come before the conversion.
  for (long double bad : {std::numeric_limits<long double>::infinity(),
                          std::numeric_limits<long double>::quiet_NaN(), -1e30L}) {
    SCOPED_TRACE(static_cast<double>(bad));
    EXPECT_RUN_TIME_ERROR(table_index(bad), "Subscript out of range");
  }
}

// The bounds the rest of the tests are written from.
static_assert(ScheduleTables::kLastMonthIndex == 435);
static_assert(RateChangeTable::kLastChange == 10);
// This column runs two entries past the last change, so subscripts 11 and 12 are valid here and
// refused in new_rate_percent.
static_assert(RateChangeTable::kLastEffectiveEntry == 12);
static_assert(LoanFigures::kLastAdjustmentEntry == 25);

TEST(ScheduleTables, HoldIndexesZeroTo435) {
  constexpr long double kLast = ScheduleTables::kLastMonthIndex;
  ScheduleTables tables;
  tables.interest_for[kLast] = 1.25;
  tables.interest_for[-0.5L] = 2.5;  // rounds to entry 0
  // 434.5 rounds to the even 434, which still holds its initial zero; rounding up would read the
  // 1.25 in entry 435.
  EXPECT_EQ(tables.interest_for[kLast - 0.5L], 0.0);  // the entry before the last, untouched
  EXPECT_EQ(tables.interest_for[kLast], 1.25);
  EXPECT_EQ(tables.interest_for[0], 2.5);
  // The fractions sit right at the edges: 435.5 goes to 436 and -0.51 to -1, both outside,
  // although -0.5 was accepted above.
  for (long double outside : {kLast + 1, kLast + 0.5L, -1.0L, -0.51L}) {
    SCOPED_TRACE(static_cast<double>(outside));
    EXPECT_RUN_TIME_ERROR(tables.principal_repaid[outside] = 1, "Subscript out of range");
    // Reads are checked as well as writes; the cast only discards the value.
    EXPECT_RUN_TIME_ERROR(static_cast<void>(tables.year_of[outside]), "Subscript out of range");
  }
}

TEST(RateChangeTable, TypedColumnsStopAtTheTenthChange) {
  constexpr long double kLastChange = RateChangeTable::kLastChange;
  constexpr long double kLastEffective = RateChangeTable::kLastEffectiveEntry;
  constexpr long double kLastAdjustment = LoanFigures::kLastAdjustmentEntry;
  RateChangeTable changes;
  changes.new_rate_percent[kLastChange] = 9.5f;
  EXPECT_EQ(changes.new_rate_percent[kLastChange], 9.5f);
  EXPECT_RUN_TIME_ERROR(changes.new_rate_percent[kLastChange + 1] = 1, "Subscript out of range");
  changes.effective_month[kLastEffective] = 1;
  EXPECT_RUN_TIME_ERROR(changes.effective_month[kLastEffective + 1] = 1, "Subscript out of range");
  LoanFigures figures;
  figures.interest_adjustment[kLastAdjustment] = 1;
  EXPECT_RUN_TIME_ERROR(figures.interest_adjustment[kLastAdjustment + 1] = 1,
                        "Subscript out of range");
  // Below entry 0 (what rounds to -1) each column refuses as well.
  EXPECT_RUN_TIME_ERROR(changes.new_rate_percent[-0.51L] = 1, "Subscript out of range");
  EXPECT_RUN_TIME_ERROR(changes.effective_month[-1] = 1, "Subscript out of range");
  EXPECT_RUN_TIME_ERROR(figures.interest_adjustment[-1] = 1, "Subscript out of range");
  EXPECT_RUN_TIME_ERROR(static_cast<void>(changes.days_at_old_rate[-1]), "Subscript out of range");
}

TEST(FullYear, SixtyAndUpAreThe1900s) {
  struct Case {
    long double two_digits;
    long double year;
  };
  // 59 and 60 are the two sides of the split, so two-digit input covers 1960 to 2059.
  const Case cases[] = {{60, 1960}, {59, 2059}, {99, 1999}, {0, 2000}, {5, 2005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.two_digits));
    EXPECT_EQ(full_year(c.two_digits), c.year);
  }
}

TEST(DueMonth, MonthThirteenIsJanuaryOfTheNextYear) {
  struct Case {
    DueMonth due;
    DueMonth before;
    DueMonth without_thirteen;
  };
  // Month 13 still belongs to the year it is written with, so the month before 13/95 is 12/95,
  // while 1/95 steps back to 12/94. Years do not wrap at the century: 1/0 gives year -1 and 13/99
  // gives year 100.
  const Case cases[] = {
      {{1, 95}, {12, 94}, {1, 95}},
      {{13, 95}, {12, 95}, {1, 96}},
      {{3, 5}, {2, 5}, {3, 5}},
      {{1, 0}, {12, -1}, {1, 0}},
      {{13, 99}, {12, 99}, {1, 100}},
      {{12, 91}, {11, 91}, {12, 91}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.due.month << " / " << c.due.year);
    const DueMonth before = month_before(c.due);
    EXPECT_EQ(before.month, c.before.month);
    EXPECT_EQ(before.year, c.before.year);
    const DueMonth january = without_month_thirteen(c.due);
    EXPECT_EQ(january.month, c.without_thirteen.month);
    EXPECT_EQ(january.year, c.without_thirteen.year);
  }
}

TEST(IsHomeLoan, OnlyTheThreeExactTexts) {
  struct Case {
    const char* loan_type;
    bool home;
  };
  // Case and trailing blanks count, and an empty type is not a home loan.
  const Case cases[] = {{"HOME", true},  {"HOME EQUITY", true}, {"2ND MORTGAGE", true},
                        {"home", false}, {"HOME ", false},      {"AUTO", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loan_type);
    TestLoan loan;
    loan.loan_type = c.loan_type;
    EXPECT_EQ(is_home_loan(loan), c.home);
  }
}

TEST(StoreHelpers, RoundToTheFieldAndRefuseWhatDoesNotFit) {
  EXPECT_EQ(to_single(0.1L), 0.1f);
  EXPECT_EQ(to_double(0.1L), 0.1);
  // 1e39 is beyond the largest float, about 3.4e38, but well within double, so the same value must
  // fail one store and pass the other.
  const long double too_big_for_single = 1e39L;
  const long double too_big_for_double = 1e309L;
  EXPECT_EQ(to_double(too_big_for_single), 1e39);
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // A plain conversion would carry infinity and NaN into the field silently; here they count as
  // overflow too.
  for (long double bad : {too_big_for_single, -too_big_for_single, inf, nan}) {
    SCOPED_TRACE(static_cast<double>(bad));
    EXPECT_RUN_TIME_ERROR(to_single(bad), "Overflow");
  }
  for (long double bad : {too_big_for_double, -inf, nan}) {
    SCOPED_TRACE(static_cast<double>(bad));
    EXPECT_RUN_TIME_ERROR(to_double(bad), "Overflow");
  }
}

TEST(Divide, ZeroDivisorIsAnError) {
  EXPECT_EQ(divide(1, 4), 0.25L);
  EXPECT_RUN_TIME_ERROR(divide(1, 0), "Division by zero");
  // Negative zero compares equal to zero, and 0 / 0 reports the same error instead of yielding
  // NaN.
  EXPECT_RUN_TIME_ERROR(divide(0, -0.0L), "Division by zero");
}

}  // namespace
}  // namespace amortize
