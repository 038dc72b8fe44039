// The 16-digit decimal form and the plain number texts.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "text/decimal_form.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

struct FormCase {
  const char* name;
  double value;
  const char* digits;
  int exponent;
  bool negative;
};

// Expected digits and exponents come from the exact expansions of the doubles
// (Python's Decimal(float)) rounded to 16 digits half up by hand.
TEST(DecimalFormTest, RoundsTheExactExpansionTo16DigitsHalfUp) {
  const FormCase cases[] = {
      {"zero", 0.0, "0", 0, false},
      {"negative zero counts as positive", -0.0, "0", 0, false},
      {"1234.56 = 1234.5599999999999454...", 1234.56, "123456", -2, false},
      {"negative", -2.5, "25", -1, true},
      {"1.005 = 1.00499999999999989... becomes a tie", 1.005, "1005", -3, false},
      {"single 8.9 widened = 8.8999996185302734375", static_cast<double>(8.9f),
       "8899999618530273", -15, false},
      // 6515930.07563465647399...: its 17-digit text 6.5159300756346565e+06
      // ends in a 5, yet the value lies below the tie.
      {"17-digit text looks like a tie", 0x1.8db3684d732bep+22, "6515930075634656", -9, false},
      // 2963812.8203972754999995...: digits 17 to 21 print as 50000.
      {"within a millionth below the tie", 0x1.69cb26902c726p+21, "2963812820397275", -9, false},
      // 7561692.5727335345000028...: digits 17 to 21 print as 50000.
      {"within a millionth above the tie", 0x1.cd87724a7aa8ep+22, "7561692572733535", -9, false},
      // 2^-24 = 5.9604644775390625e-08 exactly: a tie, which rounds up (not to even).
      {"exact tie 2^-24", 0x1p-24, "5960464477539063", -23, false},
      {"exact tie 1234567890123456.5", 1234567890123456.5, "1234567890123457", 0, false},
      {"exact negative tie", -1234567890123456.5, "1234567890123457", 0, true},
      // 1e-6 = 9.99999999999999954748e-07: sixteen 9s carry into a new digit.
      {"carry into a new leading digit", 1e-6, "1", -6, false},
      {"1e16", 1e16, "1", 16, false},
      {"1e-17 = 1.00000000000000007154e-17", 1e-17, "1", -17, false},
      {"largest double", std::numeric_limits<double>::max(), "1797693134862316", 293, false},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "4940656458412465", -339,
       false},
      // The borders of the integer path (normal values from about 1e-7 to
      // below 2^52) and of the to_chars path beyond them, ties included.
      {"2^52 - 0.5, a tie", 4503599627370495.5, "4503599627370496", 0, false},
      {"2^52 + 1", 4503599627370497.0, "4503599627370497", 0, false},
      {"999999999999999.875", 999999999999999.9, "9999999999999999", -1, false},
      // 2^-23 = 1.1920928955078125e-07 exactly.
      {"exact tie 2^-23", 0x1p-23, "1192092895507813", -22, false},
      // 1.000000000000000087097...e-07 and 9.999999999999998223992...e-08.
      {"just above 1e-7", 0x1.ad7f29abcaf49p-24, "1", -7, false},
      {"just below 1e-7", 0x1.ad7f29abcaf47p-24, "9999999999999998", -23, false},
      // 0.30000000000000004440892098500626...
      {"0.1 + 0.2", 0x1.3333333333334p-2, "3", -1, false},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecimalForm form = DecimalForm::of(c.value);
    EXPECT_EQ(std::string(form.digits, static_cast<std::size_t>(form.count)), c.digits);
    EXPECT_EQ(form.exponent, c.exponent);
    EXPECT_EQ(form.negative, c.negative);
  }
}

TEST(DecimalFormTest, NonFiniteValueIsAnOverflow) {
  for (double value : {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    EXPECT_RUN_TIME_ERROR(DecimalForm::of(value), "Overflow");
  }
}

struct RoundCase {
  double value;
  int kept;
  const char* digits;
  int exponent;
};

TEST(DecimalFormTest, RoundToKeepsDigitsHalfUp) {
  const RoundCase cases[] = {
      {1234565.0, 6, "123457", 1},  // first cut digit 5 rounds up
      {1234549.0, 5, "12345", 2},   // only the first cut digit counts
      {9995.0, 3, "1", 4},          // carry out of the first digit
      {1250.0, 2, "13", 2},
      {1204.0, 3, "12", 2},         // the kept 0 is dropped again
      {6.0, 0, "1", 1},             // nothing kept, 5 or more: one unit above
      {0.4, 0, "0", 0},             // nothing kept, below 5: zero
      {123.0, 5, "123", 0},         // fewer digits than kept: unchanged
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.kept);
    DecimalForm form = DecimalForm::of(c.value);
    form.round_to(c.kept);
    EXPECT_EQ(std::string(form.digits, static_cast<std::size_t>(form.count)), c.digits);
    EXPECT_EQ(form.exponent, c.exponent);
  }
}

std::string text_of(float value) { return std::string(format_plain_number(value).view()); }
std::string text_of(double value) { return std::string(format_plain_number(value).view()); }
std::string text_of(std::int16_t value) { return std::string(format_plain_number(value).view()); }

struct PlainCase {
  double value;        // converted to a single for the single column
  const char* single;  // nullptr: not a single case
  const char* dbl;
};

TEST(PlainNumberTest, EverydayValuesAsSinglesAndDoubles) {
  const PlainCase cases[] = {
      {0, " 0 ", " 0 "},
      {5, " 5 ", " 5 "},
      {0.5, " .5 ", " .5 "},
      {-2.5, "-2.5 ", "-2.5 "},
      {10.5, " 10.5 ", " 10.5 "},
      {8.9, " 8.9 ", " 8.9 "},
      {1.0 / 3.0, " .3333333 ", " .3333333333333333 "},
      {1000000, " 1000000 ", " 1000000 "},
      {10000000, " 1E+07 ", " 10000000 "},
      {12345678, " 1.234568E+07 ", " 12345678 "},
      {0.0001, " .0001 ", " .0001 "},
      {0.00000001, " 1E-08 ", " .00000001 "},
      {0.000012345, " 1.2345E-05 ", " .000012345 "},
      {1234.56, nullptr, " 1234.56 "},
      {1e16, nullptr, " 1D+16 "},
      {1e-17, nullptr, " 1D-17 "},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.single != nullptr) {
      EXPECT_EQ(text_of(static_cast<float>(c.value)), c.single) << "as a single";
    }
    EXPECT_EQ(text_of(c.value), c.dbl) << "as a double";
  }
}

TEST(PlainNumberTest, EdgeCases) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"single 9999999", text_of(9999999.0f), " 9999999 "},
      {"single 0.1 = 0.100000001490116...", text_of(0.1f), " .1 "},
      {"double 0.1", text_of(0.1), " .1 "},
      {"negative single", text_of(-0.5f), "-.5 "},
      // 8388607.5 has eight digits: the tie of the 7-digit cut rounds up.
      {"single second rounding tie", text_of(8388607.5f), " 8388608 "},
      // The single nearest 0.01 is 0.00999999977648258209...: seven 9s, then 7.
      {"single second rounding carries", text_of(0.01f), " .01 "},
      // As a double its 16 digits end at 10^-18, beyond the fixed range.
      {"the same value as a double", text_of(static_cast<double>(0.01f)), " 9.999999776482582D-03 "},
      {"sixteen digits of a double", text_of(1234567890123456.0), " 1234567890123456 "},
      {"seventeen digits need the exponent", text_of(12345678901234567.0), " 1.234567890123457D+16 "},
      {"smallest fixed double", text_of(1e-16), " .0000000000000001 "},
      {"smallest fixed single", text_of(1e-7f), " .0000001 "},
      {"negative exponent form", text_of(-1.5e-20), "-1.5D-20 "},
      {"exponent of exactly 100", text_of(1e100), " 1D+100 "},
      {"three-digit exponent", text_of(std::numeric_limits<double>::max()),
       " 1.797693134862316D+308 "},
      {"single three-digit exponent", text_of(std::numeric_limits<float>::max()),
       " 3.402823E+38 "},
      {"1e24 is carried from 9.99...e23", text_of(1e24), " 1D+24 "},
      {"integer zero", text_of(std::int16_t{0}), " 0 "},
      {"integer", text_of(std::int16_t{123}), " 123 "},
      {"smallest integer", text_of(std::int16_t{-32768}), "-32768 "},
      {"largest integer", text_of(std::int16_t{32767}), " 32767 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

}  // namespace
}  // namespace amortize
