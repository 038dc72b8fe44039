/*
 * Hands typed lines and a list of field kinds to parse_answer and compares the outcome and the
 * parsed values. The first tests each walk a table of accepted lines and then a list of refused
 * ones, with SCOPED_TRACE naming the line that failed. The later ones cover mixed fields, range
 * and rounding. An answer is read from the member that matches its kind: single, number or text.
 * The tests share only constants, so their order does not matter.
 */
#include "text/typed_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace amortize {
namespace {

using Outcome = ParsedAnswer::Outcome;

constexpr FieldKind kOneSingle[] = {FieldKind::kSingle};
constexpr FieldKind kTwoSingles[] = {FieldKind::kSingle, FieldKind::kSingle};
constexpr FieldKind kOneDouble[] = {FieldKind::kDouble};
constexpr FieldKind kOneText[] = {FieldKind::kText};

TEST(ParseAnswerTest, TwoNumberFieldsNeedExactlyOneComma) {
  struct Case {
    const char* line;
    float first, second;
  };
  // Blanks inside a number are dropped, so "+7,1 000" gives 7 and 1000, and an empty field counts
  // as zero, so "," gives 0 and 0. These values are exact in binary, which lets the comparison be
  // exact.
  const Case accepted[] = {
      {"5,6", 5, 6},        {"5,", 5, 0},           {",6", 0, 6},
      {" 5 , 6 ", 5, 6},    {"1E3,1D3", 1000, 1000}, {"2.5e-1, -.5", 0.25f, -0.5f},
      {"+7,1 000", 7, 1000}, {",", 0, 0},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.line);
    const ParsedAnswer answer = parse_answer(c.line, kTwoSingles);
    ASSERT_EQ(answer.outcome, Outcome::kAccepted);
    // Must stop the test here: indexing a shorter vector below would be undefined.
    ASSERT_EQ(answer.values.size(), 2u);
    EXPECT_EQ(answer.values[0].single, c.first);
    EXPECT_EQ(answer.values[1].single, c.second);
  }
  // Blanks and semicolons do not separate fields, and a comma at the end opens a further empty
  // field: "5,6," has three.
  for (const char* line : {"5", "", "5,6,7", "5 6", "5;6", "5,6,", "5,,6"}) {
    SCOPED_TRACE(line);
    const ParsedAnswer answer = parse_answer(line, kTwoSingles);
    EXPECT_EQ(answer.outcome, Outcome::kRefused);
    // A refusal leaves no partial values, even where the leading fields were good numbers.
    EXPECT_TRUE(answer.values.empty());
  }
}

TEST(ParseAnswerTest, OneNumberField) {
  struct Case {
    const char* line;
    float value;
  };
  // D marks an exponent just as E does, and blanks close up anywhere in the number: "1 2 . 5" is
  // 12.5 and "12E 2" is 12E2, or 1200.
  const Case accepted[] = {
      {"1 000", 1000}, {"", 0},      {"   ", 0},      {"-.5", -0.5f}, {"1E3", 1000},
      {"1D3", 1000},   {"1d+3", 1000}, {"1e-3", 0.001f}, {"2.5e-1", 0.25f}, {"  12  ", 12},
      {"5.", 5},       {"1 2 . 5", 12.5f}, {"- 4", -4},  {"\t8", 8},    {"007", 7},
      {"12E 2", 1200},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.line);
    const ParsedAnswer answer = parse_answer(c.line, kOneSingle);
    ASSERT_EQ(answer.outcome, Outcome::kAccepted);
    EXPECT_EQ(answer.values.at(0).single, c.value);
  }
  // "1,000" is two fields here, not a thousand. An exponent needs digits on both sides of its
  // letter, and forms the C library's strtod would take, such as "0x10", "inf" and "nan", are
  // refused.
  for (const char* line : {"$100", "1,000", "12A", "abc", "1.2.3", "1E", "E5", ".", "-", "--5",
                           "1e3.5", "0x10", "inf", "nan", "5%", "1E+", "+-3", "\"5\""}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_answer(line, kOneSingle).outcome, Outcome::kRefused);
  }
}

TEST(ParseAnswerTest, TextField) {
  struct Case {
    const char* line;
    const char* text;
  };
  // Blanks around a text are trimmed but those within quotes are kept. A quote has this role only
  // at the start of the text, and one left open runs to the end of the line.
  const Case accepted[] = {
      {"SMITH", "SMITH"},
      {"  HOME  ", "HOME"},
      {"\t TAB", "TAB"},
      {"mixed Case", "mixed Case"},
      {"", ""},
      {"\"SMITH, JOHN\"", "SMITH, JOHN"},
      {"\"  PADDED  \"", "  PADDED  "},
      {"  \"SMITH\"  ", "SMITH"},
      {"\"UNCLOSED, TEXT", "UNCLOSED, TEXT"},
      {"O'NEIL \"JR\"", "O'NEIL \"JR\""},
      {"12A", "12A"},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.line);
    const ParsedAnswer answer = parse_answer(c.line, kOneText);
    ASSERT_EQ(answer.outcome, Outcome::kAccepted);
    EXPECT_EQ(answer.values.at(0).text, c.text);
  }
  // Outside quotes a comma splits the line into too many fields, and nothing but blanks may follow
  // a closing quote.
  for (const char* line : {"SMITH, JOHN", "\"SMITH\" JR", "A,B", ","}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_answer(line, kOneText).outcome, Outcome::kRefused);
  }
}

TEST(ParseAnswerTest, TextThenNumber) {
  constexpr FieldKind fields[] = {FieldKind::kText, FieldKind::kDouble};
  // The quoted comma belongs to the text, so only the second comma separates, and the line has two
  // fields.
  const ParsedAnswer quoted = parse_answer("\"A, B\" , 2.5", fields);
  ASSERT_EQ(quoted.outcome, Outcome::kAccepted);
  EXPECT_EQ(quoted.values[0].text, "A, B");
  EXPECT_EQ(quoted.values[1].number, 2.5);
  EXPECT_EQ(parse_answer("A B, 2.5, 3", fields).outcome, Outcome::kRefused);
  EXPECT_EQ(parse_answer("A, 2.5X", fields).outcome, Outcome::kRefused);
}

// A number beyond its field's range is an overflow; one too small for it
// rounds to zero (or a subnormal) and is accepted.
TEST(ParseAnswerTest, RangeOfEachPrecision) {
  struct Case {
    const char* line;
    // The array decays to a pointer and loses its length, so the loop below rebuilds a span of one
    // kind.
    const FieldKind* kind;
    Outcome outcome;
  };
  // The kind decides the outcome: 3.5E38 is above the largest single, about 3.4028235E38, yet well
  // within a double.
  const Case cases[] = {
      {"3.5E38", kOneSingle, Outcome::kOverflow},
      {"-1E39", kOneSingle, Outcome::kOverflow},
      {"1 000 000 000 000 000 000 000 000 000 000 000 000 000", kOneSingle, Outcome::kOverflow},
      {"3.4028235E38", kOneSingle, Outcome::kAccepted},
      {"1E-50", kOneSingle, Outcome::kAccepted},
      {"3.5E38", kOneDouble, Outcome::kAccepted},
      {"1D309", kOneDouble, Outcome::kOverflow},
      {"1E-400", kOneDouble, Outcome::kAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_answer(c.line, std::span<const FieldKind>(c.kind, 1)).outcome, c.outcome);
  }
  // The expected value is the largest finite single, written in hex to fix its exact bits.
  EXPECT_EQ(parse_answer("3.4028235E38", kOneSingle).values.at(0).single, 0x1.fffffep127f);
  EXPECT_EQ(parse_answer("1E-50", kOneSingle).values.at(0).single, 0.0f);
  EXPECT_EQ(parse_answer("3.5E38", kOneDouble).values.at(0).number, 3.5e38);
}

// 1 + 2^-24 is halfway between the singles 1 and 1 + 2^-23. The decimal
// below lies just above it: the nearest single is 1 + 2^-23, but the nearest
// double is the halfway value itself, which would then round to even, to 1.
TEST(ParseAnswerTest, NumbersRoundStraightFromTheDecimalDigits) {
  const char* just_above_half = "1.00000005960464477539062500001";
  EXPECT_EQ(parse_answer(just_above_half, kOneSingle).values.at(0).single, 0x1.000002p+0f);
  EXPECT_EQ(parse_answer(just_above_half, kOneDouble).values.at(0).number, 0x1.000001p+0);
  // 0.1 has no exact binary form, so each precision must give its own nearest value.
  EXPECT_EQ(parse_answer("0.1", kOneSingle).values.at(0).single, 0x1.99999ap-4f);
  EXPECT_EQ(parse_answer("0.1", kOneDouble).values.at(0).number, 0x1.999999999999ap-4);
}

}  // namespace
}  // namespace amortize
