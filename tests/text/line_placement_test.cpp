// The placement of plain items on a line: the line-fit rule, tab_to_column
// and plain statements.
#include "text/line_placement.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/string_stream.h"

namespace amortize {
namespace {

// A stream with `column` positions already used by "x".
StringStream stream_at(int column) {
  // The filler is a single write, so the column equals its length; 80 stands for a full line that
  // has not been ended.
  StringStream out;
  out.write_text(std::string(static_cast<std::size_t>(column), 'x'));
  return out;
}

// What was written after the filler of stream_at.
std::string written_after(const StringStream& out, int column) {
  // Cutting by position works because the stream keeps the filler in its text. The column must be
  // the one given to stream_at, as substr throws when the start is past the end.
  return out.text().substr(static_cast<std::size_t>(column));
}

TEST(PlainItemTest, LineFitRule) {
  struct Case {
    const char* name;
    int column;
    Item item;
    const char* expected;
  };
  // An item fits when column plus length is at most 80. " 123 " is five long, so it fits at 75 and
  // not at 76; "-12.5 " is six long and already fails at 75.
  const Case cases[] = {
      {"five characters fit exactly at 75", 75, Item(123.0f), " 123 "},
      {"at 76 the line is ended first", 76, Item(123.0f), "\n 123 "},
      {"text that fits exactly", 77, Item("ABC"), "ABC"},
      {"text one too long", 78, Item("ABC"), "\nABC"},
      {"an empty text never ends the line", 80, Item(""), ""},
      {"a full line ends before any item", 80, Item("A"), "\nA"},
      {"a negative number counts its sign", 75, Item(-12.5), "\n-12.5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringStream out = stream_at(c.column);
    write_plain_item(out, c.item);
    EXPECT_EQ(written_after(out, c.column), c.expected);
  }
}

TEST(PlainItemTest, ItemLongerThanALineAtColumnZeroIsWrittenWhole) {
  const std::string long_text(100, 'y');
  StringStream out;
  // No line end comes first here, although 100 exceeds the width, because the line is still empty.
  write_plain_item(out, Item(long_text));
  EXPECT_EQ(out.text(), long_text);
}

TEST(PlainItemTest, TabToColumn) {
  struct Case {
    const char* name;
    int column;
    int n;
    const char* expected;
  };
  // Targets count from 1 and columns from 0, so going to 11 from column 3 writes 10 - 3 = 7
  // blanks. Targets past 80 wrap: 84 becomes 4, and 81 becomes 1, which lies behind column 5 and
  // so costs a line end.
  const Case cases[] = {
      {"0 at column 0 writes nothing", 0, 0, ""},
      {"1 at column 0 writes nothing", 0, 1, ""},
      {"negative is taken as 1", 0, -3, ""},
      {"to 11 from 3", 3, 11, "       "},
      {"at the target nothing is written", 10, 11, ""},
      {"past the target: line end first", 60, 55,
       "\n                                                      "},  // 54 blanks
      {"81 is the first position again", 5, 81, "\n"},
      {"84 is position 4", 0, 84, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringStream out = stream_at(c.column);
    tab_to_column(out, c.n);
    EXPECT_EQ(written_after(out, c.column), c.expected);
  }
}

TEST(PlainItemTest, BlanksOfAnyCount) {
  struct Case {
    int count;
    std::size_t blanks;
  };
  // A line's width of blanks at most per write: 85 and 170 take more than one.
  const Case cases[] = {{-4, 0}, {0, 0}, {1, 1}, {79, 79}, {80, 80}, {85, 85}, {170, 170}};
  // Starting at column 3, the larger counts pass the width, yet only blanks are expected and no
  // line end. Negative counts write nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    StringStream out = stream_at(3);
    write_blanks(out, c.count);
    EXPECT_EQ(written_after(out, 3), std::string(c.blanks, ' '));
  }
}

TEST(PlainItemTest, PlainStatements) {
  StringStream out;
  write_plain_statement(out, {"TERM OF LOAN IS", 30.0f, "YEARS"});
  write_plain_statement(out, {"DAYS TO 1ST PAYMENT ARE", 30.0f}, false);
  // Numbers bring a blank on each side and texts bring none, so " 30 " followed by " 0 " leaves
  // two blanks between 30 and 0.
  write_plain_statement(out, {Item::integer(0), "=", 0.5});
  end_line(out);
  EXPECT_EQ(out.text(),
            "TERM OF LOAN IS 30 YEARS\n"
            "DAYS TO 1ST PAYMENT ARE 30  0 = .5 \n"
            "\n");
  EXPECT_EQ(out.column(), 0);
}

}  // namespace
}  // namespace amortize
