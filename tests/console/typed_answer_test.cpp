/*
 * Checks how a typed line becomes field values. parse_answer works without a console: it splits
 * the line among the fields asked for and reports accepted, refused or overflow. The ask functions
 * and typed_answer put the question on a console, read a line and, until one is accepted, show the
 * fault and ask again. whole_line_answer skips the parsing and returns the line itself. Tests with
 * a console queue their lines through type_lines before the question is asked, then compare the
 * values, the screen rows and the transcript, where "\n" marks a line end and "\f" a cleared
 * screen.
 */
#include "console/typed_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_console.h"

namespace amortize {
namespace {

using Outcome = ParsedAnswer::Outcome;

// The length of each array is the number of fields that a line must supply.
constexpr FieldKind kOneSingle[] = {FieldKind::kSingle};
constexpr FieldKind kTwoSingles[] = {FieldKind::kSingle, FieldKind::kSingle};
constexpr FieldKind kOneDouble[] = {FieldKind::kDouble};
constexpr FieldKind kOneText[] = {FieldKind::kText};

TEST(ParseAnswerTest, TwoNumberFieldsNeedExactlyOneComma) {
  struct Case {
    const char* line;
    float first, second;
  };
  // An item left empty counts as 0, so a lone comma answers both fields. Blanks around and inside
  // a number are dropped, which makes "1 000" one number.
  const Case accepted[] = {
      {"5,6", 5, 6},        {"5,", 5, 0},           {",6", 0, 6},
      {" 5 , 6 ", 5, 6},    {"1E3,1D3", 1000, 1000}, {"2.5e-1, -.5", 0.25f, -0.5f},
      {"+7,1 000", 7, 1000}, {",", 0, 0},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.line);
    const ParsedAnswer answer = parse_answer(c.line, kTwoSingles);
    ASSERT_EQ(answer.outcome, Outcome::kAccepted);
    ASSERT_EQ(answer.values.size(), 2u);
    EXPECT_EQ(answer.values[0].single, c.first);
    EXPECT_EQ(answer.values[1].single, c.second);
  }
  // A blank or a semicolon does not separate fields, so "5 6" is a single item. The empty line is
  // refused here, though it answers a question with one field.
  for (const char* line : {"5", "", "5,6,7", "5 6", "5;6", "5,6,", "5,,6"}) {
    SCOPED_TRACE(line);
    const ParsedAnswer answer = parse_answer(line, kTwoSingles);
    EXPECT_EQ(answer.outcome, Outcome::kRefused);
    // A refused line hands back no values, not even the good ones before the fault, as in "5,6,7".
    EXPECT_TRUE(answer.values.empty());
  }
}

TEST(ParseAnswerTest, OneNumberField) {
  struct Case {
    const char* line;
    float value;
  };
  // Blanks are dropped wherever they stand, so "1 2 . 5" is 12.5 and "12E 2" is 1200. E and D both
  // start an exponent, in either case, also in a single field.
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
  // The comma in "1,000" separates fields and gives one too many. A number needs a digit, and so
  // does an exponent once begun. Forms that the C library's strtod would read, such as "0x10",
  // "inf" and "nan", are refused as well.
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
  // Blanks outside quotes are dropped, while those inside stay, as do commas. The closing quote
  // may be left out. A quote mark that is not the first character of the item is ordinary text, as
  // in O'NEIL "JR".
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
  // Nothing but blanks may follow a closing quote within an item, so "SMITH" JR fails; the other
  // lines have a comma outside quotes and so two items for one field.
  for (const char* line : {"SMITH, JOHN", "\"SMITH\" JR", "A,B", ","}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parse_answer(line, kOneText).outcome, Outcome::kRefused);
  }
}

TEST(ParseAnswerTest, TextThenNumber) {
  constexpr FieldKind fields[] = {FieldKind::kText, FieldKind::kDouble};
  // The comma inside the quotes is text; the one after the closing quote, with a blank before it,
  // separates the fields.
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
    const FieldKind* kind;
    Outcome outcome;
  };
  // The limit is that of the field, not of the line: 3.5E38 overflows a single but fits a double.
  // The long run of digits shows that a number without an exponent can overflow too.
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
    // The case holds a pointer to the first element only, so the length 1 is given here; each
    // array in the table has one element.
    EXPECT_EQ(parse_answer(c.line, std::span<const FieldKind>(c.kind, 1)).outcome, c.outcome);
  }
  // This is the largest finite single, so the digits 3.4028235E38 must round to it and not to
  // infinity.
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
  EXPECT_EQ(parse_answer("0.1", kOneSingle).values.at(0).single, 0x1.99999ap-4f);
  // Reading the digits as a single and widening the result would give 0x1.99999ap-4, not the
  // nearest double.
  EXPECT_EQ(parse_answer("0.1", kOneDouble).values.at(0).number, 0x1.999999999999ap-4);
}

TEST(TypedAnswerTest, RefusedLineShowsRedoFromStartAndAsksAgain) {
  TestConsole console;
  console.type_lines({"abc", "5"});
  EXPECT_EQ(ask_single(console), 5.0f);
  // A refused line is followed by an empty row and then the message, which puts the second
  // question on row 4.
  EXPECT_EQ(console.transcript(), "? abc\n\nRedo from start\n? 5\n");
  EXPECT_EQ(console.row(1), "? abc");
  EXPECT_EQ(console.row(2), "");
  EXPECT_EQ(console.row(3), "Redo from start");
  EXPECT_EQ(console.row(4), "? 5");
  EXPECT_EQ(console.screen().cursor_row(), 5);
  EXPECT_EQ(console.cursor_column(), 1);
}

TEST(TypedAnswerTest, OverflowGetsARowOfItsOwnBeforeRedoFromStart) {
  TestConsole console;
  // The items are taken left to right and the first fault is the cause.
  console.type_lines({"5X,1E39", "1E39", "2,-1E39", "2,3"});
  EXPECT_EQ(ask_two_singles(console), (std::pair<float, float>(2, 3)));
  // "5X" comes first in the first line, so the 1E39 after it is not reported. The second line is
  // one item short, yet its overflow is what gets reported.
  EXPECT_EQ(console.transcript(),
            "? 5X,1E39\n\nRedo from start\n"
            "? 1E39\n\nOverflow\nRedo from start\n"
            "? 2,-1E39\n\nOverflow\nRedo from start\n"
            "? 2,3\n");
}

TEST(TypedAnswerTest, PromptTextComesBeforeTheQuestionMark) {
  TestConsole console;
  console.type_lines({"HOME"});
  const std::vector<AnswerValue> values = typed_answer(console, "LOAN", {FieldKind::kText});
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].text, "HOME");
  // The prompt is given without a question mark; typed_answer adds "? " itself.
  EXPECT_EQ(console.transcript(), "LOAN? HOME\n");
}

TEST(TypedAnswerTest, AskFormsReturnTheirField) {
  TestConsole console;
  // The four lines serve three questions: ask_text refuses the first for its bare comma and takes
  // the second, the empty line gives ask_double its 0, and the last goes to the second ask_double.
  console.type_lines({"SMITH, JOHN", "\"SMITH, JOHN\"", "", "0.1"});
  EXPECT_EQ(ask_text(console), "SMITH, JOHN");
  EXPECT_EQ(ask_double(console), 0.0);
  EXPECT_EQ(ask_double(console), 0x1.999999999999ap-4);
  EXPECT_EQ(console.transcript(),
            "? SMITH, JOHN\n\nRedo from start\n? \"SMITH, JOHN\"\n? \n? 0.1\n");
}

TEST(TypedAnswerTest, QuestionThenEmptyLineThenAnswer) {
  TestConsole console;
  console.clear_screen();
  console.write_text("WHAT IS THE BORROWER'S NAME");
  // The first line end closes the question and the second leaves row 2 empty, so the answer is
  // asked for on row 3.
  console.end_line();
  console.end_line();
  console.type_lines({"SMITH"});
  EXPECT_EQ(ask_text(console), "SMITH");
  EXPECT_EQ(console.row(1), "WHAT IS THE BORROWER'S NAME");
  EXPECT_EQ(console.row(2), "");
  EXPECT_EQ(console.row(3), "? SMITH");
  EXPECT_EQ(console.screen().cursor_row(), 4);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.transcript(), "\fWHAT IS THE BORROWER'S NAME\n\n? SMITH\n");
}

TEST(WholeLineAnswerTest, ReturnsTheLineExactlyAsTyped) {
  // Quotes, commas and outer blanks all come back untouched, and an empty line is an answer like
  // the others. Nothing is put between the prompt and the typed text.
  for (const char* line : {"  \"A, B\"  ", "", "12 MAIN ST, APT 4", " "}) {
    SCOPED_TRACE(line);
    TestConsole console;
    console.type_lines({line});
    EXPECT_EQ(whole_line_answer(console, "STREET"), line);
    EXPECT_EQ(console.transcript(), std::string("STREET") + line + "\n");
  }
}

// 37 characters of question, 123 blanks and "?": two full rows, then "?" in
// column 1 of the third row with the typed text right after it.
TEST(WholeLineAnswerTest, LongPromptFillsTwoRows) {
  const std::string question = "WHAT IS THE BORROWER'S CITY AND STATE";
  ASSERT_EQ(question.size(), 37u);
  // 37 + 123 = 160 characters fill rows 1 and 2 exactly and leave a wrap pending; the "?"
  // completes it and lands on row 3.
  const std::string prompt = question + std::string(123, ' ') + "?";
  TestConsole console;
  console.type_lines({"SPRINGFIELD, IL"});
  EXPECT_EQ(whole_line_answer(console, prompt), "SPRINGFIELD, IL");
  EXPECT_EQ(console.row(1), question);
  EXPECT_EQ(console.row(2), "");
  EXPECT_EQ(console.row(3), "?SPRINGFIELD, IL");
  EXPECT_EQ(console.row(4), "");
  EXPECT_EQ(console.screen().cursor_row(), 4);
  // The transcript has a line end at each wrap and keeps trailing blanks: 37 + 43 = 80 characters
  // for the first row, then 80 blanks for the second, which row(2) gives as empty.
  EXPECT_EQ(console.transcript(), question + std::string(43, ' ') + "\n" + std::string(80, ' ') +
                                      "\n?SPRINGFIELD, IL\n");
}

}  // namespace
}  // namespace amortize
