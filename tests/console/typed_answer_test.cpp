/*
 * Queues typed lines on a TestConsole, asks for answers through typed_answer, the ask forms and
 * whole_line_answer, and compares the values, the transcript and the screen rows. Lines are queued
 * before the question because the reading takes them in order, and one call may use several: a
 * refused line brings the question again and the next line answers it. The transcript marks line
 * ends and clears, while row() gives what stands on the screen.
 */
#include "console/typed_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_console.h"

namespace amortize {
namespace {

TEST(TypedAnswerTest, RefusedLineShowsRedoFromStartAndAsksAgain) {
  TestConsole console;
  console.type_lines({"abc", "5"});
  EXPECT_EQ(ask_single(console), 5.0f);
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
  // 5X fails before 1E39 is reached, so no Overflow row appears. 1E39 alone lacks its second
  // number, yet its overflow is met first and named.
  EXPECT_EQ(ask_two_singles(console), (std::pair<float, float>(2, 3)));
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
  EXPECT_EQ(console.transcript(), "LOAN? HOME\n");
}

TEST(TypedAnswerTest, AskFormsReturnTheirField) {
  TestConsole console;
  // Four lines serve three questions: the bare comma splits the first line into two fields where
  // one is asked, and the quotes keep the second whole. The empty line is accepted as 0.
  console.type_lines({"SMITH, JOHN", "\"SMITH, JOHN\"", "", "0.1"});
  EXPECT_EQ(ask_text(console), "SMITH, JOHN");
  EXPECT_EQ(ask_double(console), 0.0);
  // The double nearest 0.1; a value read as a single and then widened would differ.
  EXPECT_EQ(ask_double(console), 0x1.999999999999ap-4);
  EXPECT_EQ(console.transcript(),
            "? SMITH, JOHN\n\nRedo from start\n? \"SMITH, JOHN\"\n? \n? 0.1\n");
}

TEST(TypedAnswerTest, QuestionThenEmptyLineThenAnswer) {
  TestConsole console;
  console.clear_screen();
  console.write_text("WHAT IS THE BORROWER'S NAME");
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
  // Quotes, commas and blanks are kept, and an empty line is an answer.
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
  const std::string prompt = question + std::string(123, ' ') + "?";
  TestConsole console;
  console.type_lines({"SPRINGFIELD, IL"});
  EXPECT_EQ(whole_line_answer(console, prompt), "SPRINGFIELD, IL");
  EXPECT_EQ(console.row(1), question);
  EXPECT_EQ(console.row(2), "");
  EXPECT_EQ(console.row(3), "?SPRINGFIELD, IL");
  EXPECT_EQ(console.row(4), "");
  EXPECT_EQ(console.screen().cursor_row(), 4);
  // 37 + 43 = 80 ends the first row; the other 80 blanks fill the second.
  EXPECT_EQ(console.transcript(), question + std::string(43, ' ') + "\n" + std::string(80, ' ') +
                                      "\n?SPRINGFIELD, IL\n");
}

}  // namespace
}  // namespace amortize
