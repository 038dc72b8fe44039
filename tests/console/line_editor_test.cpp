/*
 * Drives the line editor with scripted keys and checks the answer together with what is left on
 * the screen and in the transcript. Keys are queued before the read that uses them, because a read
 * that runs out of script raises an error instead of waiting.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_console.h"
#include "console/typed_answer.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

namespace key = editor_key;

// Each byte becomes one key. Where char is signed a byte above 0x7F would turn negative, so tests
// that need such a key list it as an int, such as 0x90.
std::vector<int> keys_of(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

// The left side is taken by value, so a chain of + builds up one key list and leaves its operands
// as they were.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LineEditorTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // Enter follows
    const char* line;
  };
  const Case cases[] = {
      {"plain", keys_of("abc"), "abc"},
      {"backspace", keys_of("abd") + std::vector<int>{key::kBackspace} + keys_of("c"), "abc"},
      {"rubout is backspace", keys_of("abd") + std::vector<int>{key::kRubout} + keys_of("c"), "abc"},
      {"backspace inside", keys_of("axbc") + std::vector<int>{key::kLeft, key::kLeft, key::kBackspace},
       "abc"},
      {"backspace at the start", std::vector<int>{key::kBackspace} + keys_of("abc"), "abc"},
      {"insert after left", keys_of("ac") + std::vector<int>{key::kLeft} + keys_of("b"), "abc"},
      {"home", keys_of("bc") + std::vector<int>{key::kHome} + keys_of("a"), "abc"},
      {"end", keys_of("bc") + std::vector<int>{key::kHome, key::kEnd} + keys_of("d"), "bcd"},
      {"delete", keys_of("abxc") + std::vector<int>{key::kLeft, key::kLeft, key::kDelete}, "abc"},
      {"delete at the end", keys_of("abc") + std::vector<int>{key::kDelete}, "abc"},
      {"left at the start", std::vector<int>{key::kLeft} + keys_of("abc"), "abc"},
      {"right at the end", keys_of("ab") + std::vector<int>{key::kRight} + keys_of("c"), "abc"},
      {"right", keys_of("ac") + std::vector<int>{key::kHome, key::kRight} + keys_of("b"), "abc"},
      {"escape clears", keys_of("xyz") + std::vector<int>{key::kEscape} + keys_of("abc"), "abc"},
      {"enter in the middle", keys_of("abc") + std::vector<int>{key::kHome}, "abc"},
      {"other keys ignored", keys_of("a") + std::vector<int>{1, 9, 31, 0x100, 0x1ff} + keys_of("bc"), "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console for each case, so row 1 and the transcript start empty.
    TestConsole console;
    console.type_keys(c.keys + std::vector<int>{key::kEnter});
    EXPECT_EQ(whole_line_answer(console, "> "), c.line);
    // The screen shows the line as it ended, with nothing left of the edits.
    EXPECT_EQ(console.row(1), std::string("> ") + c.line);
    EXPECT_EQ(console.transcript(), std::string("> ") + c.line + "\n");
    // Enter ends the line below it even when pressed with the cursor at its start, as in the case
    // of Home after abc.
    EXPECT_EQ(console.screen().cursor_row(), 2);
    EXPECT_EQ(console.cursor_column(), 1);
  }
}

// The code page 437 bytes are typed like ASCII, one column each; the
// transcript shows them in UTF-8.
TEST(LineEditorTest, CodePage437BytesAreTypedAsCharacters) {
  TestConsole console;
  // The two lefts stop before O, the backspace takes out 0xA5 and 0xA4 goes in at the same place.
  console.type_keys(keys_of("JOS") + std::vector<int>{0x90, ' ', 'M', 'U', 0xA5, 'O', 'Z', key::kLeft,
                                                      key::kLeft, key::kBackspace, 0xA4, key::kEnter});
  EXPECT_EQ(whole_line_answer(console, "> "), "JOS\x90 MU\xA4OZ");
  EXPECT_EQ(console.row(1), "> JOS\x90 MU\xA4OZ");
  EXPECT_EQ(console.transcript(), "> JOS\xC3\x89 MU\xC3\xB1OZ\n");
}

TEST(LineEditorTest, LineFeedIsEnterToo) {
  TestConsole console;
  console.type_keys(keys_of("ab") + std::vector<int>{key::kLineFeed});
  EXPECT_EQ(whole_line_answer(console, ""), "ab");
}

TEST(LineEditorTest, CharactersBeyond255AreRefusedWithABeep) {
  TestConsole console;
  // 255 of the 258 are taken and three beep; the y at the start makes the fourth beep. The
  // backspace after it has nothing to delete and stays silent, and the one at the end makes room
  // for z: 254 + 1 = 255.
  console.type_keys(keys_of(std::string(258, 'x')) +
                    std::vector<int>{key::kHome} + keys_of("y") +     // full: refused inside too
                    std::vector<int>{key::kBackspace, key::kEnd, key::kBackspace} +  // nothing before Home
                    keys_of("z") + std::vector<int>{key::kEnter});
  const std::string line = whole_line_answer(console, "");
  EXPECT_EQ(line, std::string(254, 'x') + "z");
  EXPECT_EQ(console.beeps(), 4);
}

TEST(LineEditorTest, LongLineWrapsAndEditsAcrossTheRowBoundary) {
  TestConsole console;
  // The prompt and 78 a's fill row 1, so bcd starts row 2. Three lefts put the cursor before b,
  // and the backspace takes the last a from the row above: b moves up into column 80 and cd stays.
  console.type_keys(keys_of(std::string(78, 'a') + "bcd") +
                    std::vector<int>{key::kLeft, key::kLeft, key::kLeft, key::kBackspace} +
                    std::vector<int>{key::kEnter});
  EXPECT_EQ(whole_line_answer(console, "? "), std::string(77, 'a') + "bcd");
  EXPECT_EQ(console.row(1), "? " + std::string(77, 'a') + "b");
  EXPECT_EQ(console.row(2), "cd");
  EXPECT_EQ(console.screen().cursor_row(), 3);
  EXPECT_EQ(console.transcript(), "? " + std::string(77, 'a') + "b\ncd\n");
}

TEST(LineEditorTest, EscapeBlanksEveryRowTheLineUsed) {
  TestConsole console;
  // 2 + 100 columns put 22 characters on row 2, which Escape has to blank as well as row 1.
  console.type_keys(keys_of(std::string(100, 'w')) + std::vector<int>{key::kEscape} + keys_of("ok") +
                    std::vector<int>{key::kEnter});
  EXPECT_EQ(whole_line_answer(console, "? "), "ok");
  EXPECT_EQ(console.row(1), "? ok");
  EXPECT_EQ(console.row(2), "");
}

// A line that ends in column 80 leaves the cursor wrap pending, like written
// text: the line end after it moves one row, leaving no empty row.
TEST(LineEditorTest, LineEndingInColumn80LeavesNoEmptyRow) {
  TestConsole console;
  console.type_lines({std::string(78, 'e'), "next"});
  EXPECT_EQ(whole_line_answer(console, "? "), std::string(78, 'e'));
  EXPECT_EQ(console.screen().cursor_row(), 2);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(whole_line_answer(console, ""), "next");
  EXPECT_EQ(console.row(2), "next");
  EXPECT_EQ(console.transcript(), "? " + std::string(78, 'e') + "\nnext\n");
}

TEST(LineEditorTest, PromptEndingInColumn80StartsTheLineOnTheNextRow) {
  TestConsole console;
  // The full row pushes the answer to row 2, and two backspaces lead back to column 1 there, not
  // into the prompt.
  console.type_keys(keys_of("ab") + std::vector<int>{key::kBackspace, key::kBackspace} +
                    keys_of("cd") + std::vector<int>{key::kEnter});
  EXPECT_EQ(whole_line_answer(console, std::string(80, 'p')), "cd");
  EXPECT_EQ(console.row(1), std::string(80, 'p'));
  EXPECT_EQ(console.row(2), "cd");
  EXPECT_EQ(console.transcript(), std::string(80, 'p') + "\ncd\n");
}

TEST(LineEditorTest, LineOnTheLastRowScrollsTheWindow) {
  TestConsole console;
  console.clear_screen();
  console.write_text("top");
  console.move_cursor(24, 1);
  // The prompt and 78 characters fill row 24; the other 22 wrap and scroll it to row 23, and Enter
  // scrolls it to row 22.
  console.type_line(std::string(100, 's'));
  EXPECT_EQ(whole_line_answer(console, "? "), std::string(100, 's'));
  EXPECT_EQ(console.screen().scroll_count(), 2);  // one for the wrap, one for the line end
  EXPECT_EQ(console.row(22), "? " + std::string(78, 's'));
  EXPECT_EQ(console.row(23), std::string(22, 's'));
  EXPECT_EQ(console.row(24), "");
  EXPECT_EQ(console.row(25), "");
  EXPECT_EQ(console.row(1), "");  // "top" scrolled away
}

TEST(LineEditorTest, CtrlCIsAStopRequestAndDropsTypedAheadKeys) {
  TestConsole console;
  console.type_keys(keys_of("ab") + std::vector<int>{key::kCtrlC} + keys_of("more") +
                    std::vector<int>{key::kEnter});
  EXPECT_THROW(ask_text(console), StopRequest);
  EXPECT_EQ(console.row(1), "? ab");
  // Had the keys after Ctrl-C been kept, this read would return "more" instead of finding the
  // script empty.
  EXPECT_RUN_TIME_ERROR(console.read_line(), "input ended");
}

TEST(LineEditorTest, EndOfScriptIsInputEnded) {
  TestConsole console;
  // Characters without an Enter are not handed over as a line, unlike the last line of piped input
  // in line mode.
  console.type_keys(keys_of("no enter"));
  EXPECT_RUN_TIME_ERROR(ask_text(console), "input ended");
}

}  // namespace
}  // namespace amortize
