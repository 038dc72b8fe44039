// The exact expansion by integer arithmetic that the number fuzz targets use
// as their reference, against the C library's exact printing: every double
// of the edge cases and a spread of random bit patterns over every exponent.
#include "fuzz/exact_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>

namespace amortize::fuzz {
namespace {

void expect_same_expansion(double value) {
  const ExactDecimal fast = exact_decimal(value);
  const ExactDecimal printed = exact_decimal_printed(value);
  EXPECT_EQ(fast.digits, printed.digits) << std::hexfloat << value;
  EXPECT_EQ(fast.point, printed.point) << std::hexfloat << value;
  EXPECT_EQ(fast.negative, printed.negative) << std::hexfloat << value;
}

TEST(ExactDecimalTest, EdgeCasesHaveTheirExactDigits) {
  // Literal expansions: 2^-1074, the largest double, 0.1 and a tie.
  EXPECT_EQ(exact_decimal(0.1).digits, "1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(exact_decimal(0.1).point, -1);
  EXPECT_EQ(exact_decimal(0.125).digits, "125");
  EXPECT_EQ(exact_decimal(-2.5).digits, "25");
  EXPECT_TRUE(exact_decimal(-2.5).negative);
  EXPECT_EQ(exact_decimal(5e-324).point, -324);
  EXPECT_EQ(exact_decimal(5e-324).digits.size(), 751u);
  EXPECT_EQ(exact_decimal(DBL_MAX).point, 308);
  EXPECT_EQ(exact_decimal(DBL_MAX).digits.substr(0, 17), "17976931348623157");
  EXPECT_EQ(exact_decimal(0.0).digits, "0");
  EXPECT_FALSE(exact_decimal(-0.0).negative);
  for (double value : {5e-324, DBL_MIN, DBL_MIN - 5e-324, DBL_MAX, 1.0, 0.1, 1e300, 1e-300,
                       9007199254740993.0, 123456789012345678.0, 0.5, 1.5e-10, -7.25}) {
    expect_same_expansion(value);
  }
}

TEST(ExactDecimalTest, RandomDoublesOfEveryExponentMatchTheCLibrary) {
  std::mt19937_64 bits(20241224);
  int checked = 0;
  while (checked < 20000) {
    const std::uint64_t pattern = bits();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    expect_same_expansion(value);
    ++checked;
  }
}

}  // namespace
}  // namespace amortize::fuzz
