// The CSV table: the header, whole rows of each kind, quoting, the cents of
// an amount as the templates round them, and the shortest single text.
#include "text/csv_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/run_time_error_check.h"
#include "text/decimal_form.h"

namespace amortize {
namespace {

std::string cents(double amount) {
  std::string out;
  append_csv_cents(out, amount);
  return out;
}

std::string single_text(float value) {
  std::string out;
  append_csv_single(out, value);
  return out;
}

std::string field(std::string_view code_page_437) {
  std::string out;
  append_csv_text(out, code_page_437);
  return out;
}

std::string typed_field(std::string_view code_page_437) {
  std::string out;
  append_csv_typed_text(out, code_page_437);
  return out;
}

std::string row_text(const CsvRun& run, const CsvRow& row) {
  std::string out;
  append_csv_row(out, run, row);
  return out;
}

TEST(CsvTableTest, HeaderNamesEveryColumnInOrder) {
  std::string out;
  append_csv_header(out);
  EXPECT_EQ(out,
            "run,borrower,loan_type,kind,number,month,year,rate,payment,interest,principal,"
            "principal_paid,balance,prepared\r\n");
}

// The report's fields round the same values: the 16-digit decimal form
// first, then half away from zero. Each case sits where a cent flips.
TEST(CsvTableTest, AmountsToTheCentAsTheTemplatesRound) {
  struct Case {
    double amount;
    const char* want;
  };
  const Case cases[] = {
      {0.0, "0.00"},
      {-0.0, "0.00"},  // zero of either sign counts as positive
      {0.5, "0.50"},
      {0.05, "0.05"},
      {0.004999, "0.00"},
      {0.005, "0.01"},
      {0.0001, "0.00"},  // below a tenth of a cent: no rounding up
      {1234.565, "1234.57"},
      {1.005, "1.01"},  // 1.00499999999999989... has the 16-digit form 1.005
      {1.0049999999999, "1.00"},
      {877.57, "877.57"},
      {99872.43, "99872.43"},
      {295.89041095890411, "295.89"},
      {10295.890410958904, "10295.89"},
      {9999999.995, "9999999.99"},  // stored just below the tie
      {9999999.996, "10000000.00"},
      {150000.0, "150000.00"},
      {12345678901.25, "12345678901.25"},  // the report's field shows "% 12345678.90D+03"
      {1e20, "100000000000000000000.00"},
      {-5.5, "-5.50"},
      {-127.575, "-127.58"},
      {-0.001, "-0.00"},  // a negative amount that rounds to zero, as "##.##" shows it
      {-1.8189894035458565e-12, "-0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount);
    EXPECT_EQ(cents(c.amount), c.want);
  }
}

// The cents by the decimal form alone: 16 digits, then two places.
std::string cents_by_decimal_form(double amount) {
  const DecimalForm exact = DecimalForm::of(amount);
  const DecimalForm shown = exact.to_places(2);
  const int integer_digits = shown.is_zero() ? 0 : shown.exponent + shown.count;
  std::string text = exact.negative ? "-" : "";
  if (integer_digits <= 0) text += '0';
  for (int i = 0; i < integer_digits; ++i) text += shown.digit_at(i);
  text += '.';
  text += shown.digit_at(integer_digits);
  text += shown.digit_at(integer_digits + 1);
  return text;
}

// Amounts as the figuring makes them (cents and the thirds of cents of
// products and quotients) and every double next to a half cent, from a
// cent to past the short amounts, of both signs: the short way to the
// cents must agree with the decimal form on each.
TEST(CsvTableTest, EveryAmountHasTheCentsOfItsDecimalForm) {
  std::mt19937_64 random(20270101);
  std::vector<double> amounts;
  for (double scale = 0.01; scale < 1e13; scale *= 10) {
    for (int i = 0; i < 2000; ++i) {
      const double value = std::uniform_real_distribution<double>(0, scale)(random);
      amounts.push_back(value);
      amounts.push_back(std::round(value * 100) / 100);
      amounts.push_back(std::round(value * 100) / 300);
      const double half = (std::floor(value * 100) + 0.5) / 100;
      double near = half;
      for (int step = 0; step < 4; ++step) near = std::nextafter(near, 0.0);
      for (int step = 0; step < 8; ++step, near = std::nextafter(near, 1e300)) amounts.push_back(near);
    }
  }
  int differ = 0;
  for (double amount : amounts) {
    for (double signed_amount : {amount, -amount}) {
      const std::string want = cents_by_decimal_form(signed_amount);
      if (cents(signed_amount) != want && ++differ < 10)
        ADD_FAILURE() << std::setprecision(17) << signed_amount << ": " << cents(signed_amount) << ", the decimal form "
                      << want;
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(CsvTableTest, TheLargestAmountKeepsEveryDigit) {
  const std::string text = cents(std::numeric_limits<double>::max());
  EXPECT_EQ(text.substr(0, 16), "1797693134862316");
  EXPECT_EQ(text.size(), 309u + 3u);
  EXPECT_EQ(text.find_first_not_of('0', 16), 309u);
  EXPECT_EQ(text.substr(309), ".00");
}

TEST(CsvTableTest, AnAmountThatIsNotFiniteIsAnOverflowAndLeavesNoRow) {
  std::string out = "kept\r\n";
  CsvRow row;
  row.payment = std::numeric_limits<double>::quiet_NaN();
  EXPECT_RUN_TIME_ERROR(append_csv_row(out, CsvRun{1, "A", "HOME"}, row), "Overflow");
  EXPECT_EQ(out, "kept\r\n");
  row.payment = std::numeric_limits<double>::infinity();
  EXPECT_RUN_TIME_ERROR(append_csv_row(out, CsvRun{1, "A", "HOME"}, row), "Overflow");
  EXPECT_EQ(out, "kept\r\n");
}

TEST(CsvTableTest, SinglesAsTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* want;
  };
  const Case cases[] = {
      {6.1f, "6.1"},      {7.25f, "7.25"},  {12.0f, "12"},        {0.0f, "0"},
      {0.1f, "0.1"},      {9.125f, "9.125"}, {18.99f, "18.99"},   {10.333f, "10.333"},
      {1995.0f, "1995"},  {2059.0f, "2059"}, {100.0f, "100"},     {0.01f, "0.01"},
      {-3.0f, "-3"},      {-0.0f, "-0"},     {10000.0f, "10000"}, {99999.0f, "99999"},
      {100000.0f, "1e+05"},  // the exponent form is the shorter one from here
      {123456.0f, "123456"}, {1e7f, "1e+07"}, {16777216.0f, "16777216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(single_text(c.value), c.want);
  }
}

// Quoting only where a field must have it. A typed text (the borrower, the
// loan type) that a spreadsheet would run as a formula also keeps an
// apostrophe in front, inside the quotes where it needs them; any other typed
// text is written as every text is.
TEST(CsvTableTest, TextsQuotedOnlyWhereTheyMustBe) {
  struct Case {
    const char* what;
    std::string code_page_437;
    std::string want;
    const char* want_typed = nullptr;  ///< when the typed form differs
  };
  const Case cases[] = {
      {"plain", "JOHN SMITH", "JOHN SMITH"},
      {"empty", "", ""},
      {"blanks kept", "  TAOS NM ", "  TAOS NM "},
      {"a comma", "SMITH, JOHN", "\"SMITH, JOHN\""},
      {"a quote doubled", "JOHN \"JACK\" SMITH", "\"JOHN \"\"JACK\"\" SMITH\""},
      {"a comma and a quote", "O\"NEIL, ANN", "\"O\"\"NEIL, ANN\""},
      {"only a quote", "\"", "\"\"\"\""},
      {"a CR", "A\rB", "\"A\rB\""},
      {"an LF", "A\nB", "\"A\nB\""},
      {"a semicolon and a tab need nothing", "A;B\tC", "A;B\tC"},
      {"the PC's E acute in UTF-8", "JOS\x90 M\x81LLER", "JOS\xC3\x89 M\xC3\xBCLLER"},
      {"accents inside quotes", "\x90, \"\x81\"", "\"\xC3\x89, \"\"\xC3\xBC\"\"\""},
      {"equals", "=HYPERLINK(\"x\")", "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"plus", "+1", "+1", "'+1"},
      {"minus", "-2+3", "-2+3", "'-2+3"},
      {"at", "@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
      {"a tab first", "\tA", "\tA", "'\tA"},
      {"a CR first", "\rA", "\"\rA\"", "\"'\rA\""},
      {"a comma after an equals", "=1, 2", "\"=1, 2\"", "\"'=1, 2\""},
      {"a blank before an equals is text already", " =1", " =1"},
      {"an equals inside is harmless", "A=B-C", "A=B-C"},
      {"an apostrophe first stays single", "'A", "'A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(field(c.code_page_437), c.want);
    EXPECT_EQ(typed_field(c.code_page_437), c.want_typed ? c.want_typed : c.want);
  }
  CsvRow loan_row;
  loan_row.kind = CsvRowKind::kLoan;
  EXPECT_EQ(row_text(CsvRun{1, "=A", "-B"}, loan_row), "1,'=A,'-B,loan,,,,,,,,,,\r\n");
}

TEST(CsvTableTest, RowsOfEachKind) {
  // The session's start ends every row, after the empty fields too.
  const CsvRun run{2, "LEE, ANN", "HOME", "2026-12-31T22:45:10+00:00"};
  struct Case {
    const char* what;
    CsvRow row;
    const char* want;
  };
  const Case cases[] = {
      {"a payment",
       {CsvRowKind::kPayment, 1, 3.0f, 1995.0f, 10.5f, 877.57, 750.0, 127.57, 127.57, 99872.43},
       "2,\"LEE, ANN\",HOME,payment,1,3,1995,10.5,877.57,750.00,127.57,127.57,99872.43,2026-12-31T22:45:10+00:00\r\n"},
      {"a payment that does not cover the interest",
       {CsvRowKind::kPayment, 2, 4.0f, 2003.0f, 12.0f, 10.0, 100.0, -90.0, -90.0, 10090.0},
       "2,\"LEE, ANN\",HOME,payment,2,4,2003,12,10.00,100.00,-90.00,-90.00,10090.00,2026-12-31T22:45:10+00:00\r\n"},
      {"a year", {CsvRowKind::kYear, {}, {}, 1995.0f, {}, {}, 8975.12, {}, {}, {}},
       "2,\"LEE, ANN\",HOME,year,,,1995,,,8975.12,,,,2026-12-31T22:45:10+00:00\r\n"},
      {"the loan", {CsvRowKind::kLoan, {}, {}, {}, {}, 315929.17, 215929.17, {}, {}, {}},
       "2,\"LEE, ANN\",HOME,loan,,,,,315929.17,215929.17,,,,2026-12-31T22:45:10+00:00\r\n"},
      {"a rate change",
       {CsvRowKind::kRateChange, 1, 12.0f, 1990.0f, 11.0f, {}, 202.02, {}, {}, 48686.22},
       "2,\"LEE, ANN\",HOME,rate change,1,12,1990,11,,202.02,,,48686.22,2026-12-31T22:45:10+00:00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(row_text(run, c.row), c.want);
  }
}

}  // namespace
}  // namespace amortize
