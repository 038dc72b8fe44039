// Picture templates: numeric and string fields, literals, the walk through the
// template, the "%" overflow forms and the template errors.
#include "text/format_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/run_time_error_check.h"
#include "tests/support/string_stream.h"

namespace amortize {
namespace {

// The text of one item written through `picture` with no line end.
std::string text_of(const Item& item, std::string_view picture) {
  // A fresh stream starts at column 0, and passing false leaves out the line end, so the expected
  // texts hold the field and its literals alone.
  StringStream out;
  write_templated_statement(out, picture, {item}, false);
  return out.text();
}

// One row of a table: a template, the single item written through it and the exact text that must
// result.
struct FieldCase {
  const char* picture;
  Item item;
  const char* expected;
};

// Takes a pointer range so that tables of different lengths can share it. The trace gives the
// row's index from 0, its template and the expected text.
void expect_fields(const FieldCase* begin, const FieldCase* end) {
  for (const FieldCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(testing::Message() << "row " << (c - begin) << ": \"" << c->picture << "\" -> \""
                                    << c->expected << "\"");
    EXPECT_EQ(text_of(c->item, c->picture), c->expected);
  }
}

TEST(NumericFieldTest, CommasOverflowMarksRoundingAndSigns) {
  // The comma counts as a position. "#####,###.##" has nine before the point, which 9,999,999
  // fills exactly; 12,500,000 needs ten, so "%" goes in front and the digits are still written in
  // full. A minus sign takes a position too, so -10.5 overflows "##.##" while -5.5 fits.
  const FieldCase cases[] = {
      {"#####,###.##", 150000.0, "  150,000.00"},
      {"#####,###.##", 9999999.99, "9,999,999.99"},
      {"#####,###.##", 12500000.0, "%12,500,000.00"},
      {"######,###.##", 12500000.0, "12,500,000.00"},
      {"######,###.##", 99999999.995, "%100,000,000.00"},
      {"#####,###.##", 12345678901.25, "% 12345678.90D+03"},
      {"#####,###.##", 0.5, "        0.50"},
      {"#####,###.##", 1234.565, "    1,234.57"},
      {"#######,.##", 150000.0, " 150,000.00"},
      {"#######,.##", 1000000.0, "%1,000,000.00"},
      {"##.##", 10.5f, "10.50"},
      {"##.##", 9.75f, " 9.75"},
      {"##.##", 0.5f, " 0.50"},
      {"##.##", -5.5f, "-5.50"},
      {"##.##", -10.5f, "%-10.50"},
      {"##", 0.0f, " 0"},
      {"##", 0.5f, " 1"},
      {"##", 12.0f, "12"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(NumericFieldTest, RoundingAndZero) {
  // A double is first brought to 16 digits and then rounded half away from zero. 1.005 is stored
  // as 1.00499999999999989..., becomes 1.005 at 16 digits and so gives 1.01. The sign is taken
  // from the value before rounding, so -0.001 shows "-0.00", while -0.0 counts as zero and shows
  // none.
  const FieldCase cases[] = {
      {"##.##", 0.0f, " 0.00"},
      {"##.##", -0.001, "-0.00"},       // rounds to zero, keeps its sign
      {"##.##", -1e-9, "-0.00"},        // far below the last place: zeros
      {"##.##", -0.0, " 0.00"},         // negative zero is zero
      {"##.##", 0.125, " 0.13"},        // exact tie, away from zero
      {"##.##", -0.125, "-0.13"},
      {"#####,###.##", 9999999.996, "%10,000,000.00"},  // the carry needs a position more
      {"#####,###.##", 9999999.995, "9,999,999.99"},    // stored just below the tie
      {"##.##", 1.005, " 1.01"},        // the 16-digit form makes the tie
      {"##.##", 1.005f, " 1.00"},       // the single is 1.00499999523...
      {"##.##", 99.995, "%100.00"},     // 99.99499999999999744 -> tie -> carry
      {"##", 0.4f, " 0"},
      {"##", -0.4f, "-0"},
      {"##", -0.5f, "-1"},
      {"#.####", 0.00123, "0.0012"},    // zeros after the point, then digits
      {"#.######", 0.5, "0.500000"},
      {"##", Item::integer(0), " 0"},
      {"##", Item::integer(-7), "-7"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(NumericFieldTest, CommasAndPositions) {
  // One comma after a "#" turns on grouping for the entire integer part, wherever it stands.
  // "##,#######.##" offers ten positions, and 1,234,567 uses nine of them, leaving one blank. With
  // ".##" there is no position for a sign, so -0.5 overflows.
  const FieldCase cases[] = {
      {"#####,###", 123.0, "      123"},
      {"#####,###", 1234.0, "    1,234"},
      {"#####,###", 1234567.0, "1,234,567"},
      {"#####,###.##", -1234.5, "   -1,234.50"},
      {"##,#######.##", 1234567.89, " 1,234,567.89"},  // the comma's place does not matter
      {"#########,.##", 99872.43, "    99,872.43"},
      {".##", 0.5, ".50"},                             // no integer positions: no "0"
      {".##", -0.5, "%-.50"},
      {"########################", 1.0, "                       1"},  // 24 characters
      {"##.", 5.0f, " 5."},                             // a point without '#' is a literal
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(NumericFieldTest, OverflowForms) {
  // The excess over the integer positions picks the form. 123456 in "##" is four over and keeps
  // all its digits; 1234567 is five over and turns to the exponent form. There one position is
  // kept for the sign, so "##" leaves a single digit, "1". The exponent has two characters, so 123
  // shows as "%3".
  const FieldCase cases[] = {
      {"##", 12345.0f, "%12345"},                // 3 positions over
      {"##", 123456.0f, "%123456"},              // 4 over: still all digits
      {"##", 1234567.0f, "% 1E+06"},             // 5 over: exponent form
      {"##", 1234567.0, "% 1D+06"},              // a double shows D
      {"##.##", -12345679.0f, "%-1.23E+07"},     // negative: no blank before "-"
      {"##", 1.5e123, "% 2D+%3"},                // the tens of 123 cannot be shown
      {"##", 1e100, "% 1D+%0"},
      // Rounded once from its own digits: 1499999.5 first rounded to whole
      // units (1500000) would show 2.
      {"##", 1499999.5f, "% 1E+06"},
      {"#####,###.##", 12345678901.25, "% 12345678.90D+03"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(StringFieldTest, PadsAndCuts) {
  const FieldCase cases[] = {
      {"[\\\\]", "/", "[/ ]"},
      {"[\\\\]", "05", "[05]"},
      {"[\\  \\]", "ABCDEFG", "[ABCD]"},
      {"[\\  \\]", "", "[    ]"},
      {"\\                 \\", "INITIAL INTEREST IS", "INITIAL INTEREST IS"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(TemplateLiteralTest, CharactersThatAreNotFields) {
  // In the first row the letters between the backslashes keep them from forming a field, so all
  // four characters are copied and the number goes to the "##" that follows.
  const FieldCase cases[] = {
      {"\\ab\\##", 5.0f, "\\ab\\ 5"},  // a backslash not closed after blanks only
      {"## \\", 5.0f, " 5 \\"},
      {"Total, ##", 5.0f, "Total,  5"},  // a comma must follow a '#'
      {"(## !&$*^_+-)", 5.0f, "( 5 !&$*^_+-)"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(TemplateStatementTest, WholeStatements) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  // Each statement runs while the table is being built, before the loop sets its trace, so an
  // error raised by a statement would not carry the row's name.
  auto statement = [](std::string_view picture, std::initializer_list<Item> items) {
    StringStream out;
    write_templated_statement(out, picture, items);
    return out.text();
  };
  // The two-wide string field touches the last "##", so "/" is padded to "/ " and the year 91
  // follows as "/ 91".
  const char* rate_line = "\\                 \\ ##.## \\         \\ ## \\\\##";
  // With the year as text, "05" keeps its leading zero; a "##" field would show " 5".
  const char* rate_line_text_year = "\\                 \\ ##.## \\         \\ ## \\\\\\\\";
  const char* detail_line =
      "## ## #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";
  // After an item the literals up to the next field are written at once, so "A ## B ## C" with one
  // item ends in " B " and never reaches the C. When items remain at the end of the template, the
  // walk starts over from its first character.
  const Case cases[] = {
      {"initial rate", statement(rate_line, {"INITIAL INTEREST IS", 10.5f, "% EFFECTIVE", 2.0f, "/", 91.0f}),
       "INITIAL INTEREST IS 10.50 % EFFECTIVE  2 / 91\n"},
      {"changed rate, year as text",
       statement(rate_line_text_year, {"INTEREST CHANGED TO", 9.75f, "% EFFECTIVE", 12.0f, "/", "05"}),
       "INTEREST CHANGED TO  9.75 % EFFECTIVE 12 / 05\n"},
      {"days added",
       statement(" ## \\                                 \\", {15.0f, "DAYS INTEREST ADDED TO LOAN BALANCE"}),
       " 15 DAYS INTEREST ADDED TO LOAN BALANCE\n"},
      {"detail line",
       statement(detail_line, {1.0f, 92.0f, 877.57, 750.0, 127.57, 127.57, 99872.43}),
       " 1 92      877.57        750.00        127.57          127.57       99,872.43\n"},
      {"items end before the last field",
       statement("A ## B ## C", {5.0f}), "A  5 B \n"},
      {"more items than fields: the template starts again",
       statement("<##>", {1.0f, 2.0f, 3.0f}), "< 1>< 2>< 3>\n"},
      {"restart writes the leading literals again",
       statement("x ## y ## ", {1.0f, 2.0f, 3.0f}), "x  1 y  2 x  3 y \n"},
      {"no items: nothing but the line end", statement("A ## B", {}), "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(TemplateStatementTest, NoLineEndLeavesTheColumn) {
  StringStream out;
  write_templated_statement(out, "## ", {7.0f}, false);
  // " 7" and the literal blank make three columns. The next statement continues from there and,
  // with the line end left on, closes the line.
  EXPECT_EQ(out.column(), 3);
  write_templated_statement(out, "[##]", {8.0f});
  EXPECT_EQ(out.text(), " 7 [ 8]\n");
}

TEST(TemplateStatementTest, WriterTakesItemsOneByOne) {
  StringStream out;
  // Each item brings its own leading and trailing literals, so ") " is out before a second item is
  // known.
  TemplateWriter writer(out, "(##) ");
  writer.write_item(1.0f);
  EXPECT_EQ(out.text(), "( 1) ");
  writer.write_item(22.0f);
  EXPECT_EQ(out.text(), "( 1) (22) ");
}

TEST(TemplateErrorTest, ProgramErrorsAreRaisedBeforeTheItemIsWritten) {
  struct Case {
    const char* name;
    const char* picture;
    Item item;
    const char* error;
  };
  // The "AB " in front of three of these fields must not appear in the output: the item is checked
  // before the leading literals are written. The last field has 10 + 1 + 14 = 25 characters, one
  // more than the 24 that another test accepts.
  const Case cases[] = {
      {"no field at all", "NO FIELDS HERE", 1.0f, "Illegal function call"},
      {"empty template", "", "TEXT", "Illegal function call"},
      {"number into a string field", "AB \\ \\", 5.0f, "Type mismatch"},
      {"text into a numeric field", "AB ##", "TEXT", "Type mismatch"},
      {"numeric field of 25 characters", "AB ##########.##############", 1.0, "Illegal function call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringStream out;
    EXPECT_RUN_TIME_ERROR(write_templated_statement(out, c.picture, {c.item}), c.error);
    EXPECT_EQ(out.text(), "");
  }
}

TEST(TemplateErrorTest, MismatchOnALaterItemKeepsWhatWasWritten) {
  StringStream out;
  // The first item has already written " 1" and the blank after it when 2.0 meets the string
  // field. That text stays, and no line end follows it.
  EXPECT_RUN_TIME_ERROR(write_templated_statement(out, "## \\ \\", {1.0f, 2.0f}), "Type mismatch");
  EXPECT_EQ(out.text(), " 1 ");
}

}  // namespace
}  // namespace amortize
