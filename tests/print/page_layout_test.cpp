// The page layout of printer streams: where each character lands on which
// sheet and in what print, for the commands of both printer kinds, the line
// and page movements, wrapping at the right margin, and skipped commands.
#include "print/page_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/byte_string.h"

namespace amortize {
namespace {

// A sheet as runs of characters side by side in one print, in the order they
// were printed: "line x pitch [B][U] text", x in 1/60 inch.
std::vector<std::string> runs_of(const PrintedPage& page) {
  std::vector<std::string> runs;
  const PrintedCell* last = nullptr;
  for (const PrintedCell& cell : page.cells) {
    bool joins = last && cell.line == last->line && cell.pitch == last->pitch &&
                 cell.emphasized == last->emphasized && cell.underlined == last->underlined &&
                 cell.x == last->x + 60 / last->pitch;
    if (!joins) {
      runs.push_back(std::to_string(cell.line) + " " + std::to_string(cell.x) + " " +
                     std::to_string(cell.pitch) + (cell.emphasized ? " B" : "") +
                     (cell.underlined ? " U" : "") + " ");
    }
    runs.back().push_back(static_cast<char>(cell.code));
    last = &cell;
  }
  return runs;
}

// Keeps every sheet it is given.
class KeptPages : public PageSink {
 public:
  bool take_page(const PrintedPage& page) override {
    pages.push_back(page);
    return true;
  }
  std::vector<PrintedPage> pages;
};

struct Laid {
  std::vector<PrintedPage> pages;
  std::uint64_t skipped = 0;
  std::uint64_t dropped = 0;
  bool too_many_pages = false;
};

// The whole stream at once, or fed in pieces of `piece` bytes.
Laid lay_out(std::string_view stream, std::uint64_t max_pages = 10000, std::size_t piece = 0) {
  KeptPages kept;
  PageLayout layout(kept, max_pages);
  if (piece == 0) piece = stream.size() + 1;
  bool going = true;
  for (std::size_t at = 0; going && at < stream.size(); at += piece) going = layout.feed(stream.substr(at, piece));
  if (going) layout.finish();
  EXPECT_EQ(layout.pages(), kept.pages.size());
  return Laid{std::move(kept.pages), layout.skipped_commands(), layout.dropped_strikes(),
              layout.too_many_pages()};
}

std::vector<std::vector<std::string>> sheets_of(const std::string& stream) {
  std::vector<std::vector<std::string>> sheets;
  for (const PrintedPage& page : lay_out(stream).pages) sheets.push_back(runs_of(page));
  return sheets;
}

using Sheets = std::vector<std::vector<std::string>>;

struct LayoutCase {
  const char* name;
  std::string stream;
  Sheets sheets;
};

// Printing starts at the top of form, line 3 of the first sheet.
TEST(PageLayout, PlacesCharactersByTheMovementCommands) {
  const LayoutCase cases[] = {
      {"power-on state", "AB", {{"3 0 10 AB"}}},
      {"CR LF", "A\r\nB", {{"3 0 10 A", "4 0 10 B"}}},
      {"LF returns to the margin", "AB\nC", {{"3 0 10 AB", "4 0 10 C"}}},
      {"CR alone overprints", "AB\rC", {{"3 0 10 AB", "3 0 10 C"}}},
      {"BS steps back one character", "AB\bC", {{"3 0 10 AB", "3 6 10 C"}}},
      {"BS stops at the margin", "\bA", {{"3 0 10 A"}}},
      {"blank line", "A\r\n\r\nB", {{"3 0 10 A", "5 0 10 B"}}},
      {"12 per inch and back (ESC M, ESC P)", bytes_of({27, 77}) + "AB" + bytes_of({27, 80}) + "CD",
       {{"3 0 12 AB", "3 10 10 CD"}}},
      {"12 per inch (ESC :), 10 by DC2", bytes_of({27, 58}) + "AB" + bytes_of({18}) + "CD",
       {{"3 0 12 AB", "3 10 10 CD"}}},
      {"emphasized (ESC E, ESC F)", bytes_of({27, 69}) + "AB" + bytes_of({27, 70}) + "C",
       {{"3 0 10 B AB", "3 12 10 C"}}},
      {"underline by digit (ESC - 1, ESC - 0)",
       bytes_of({27, 45, 49}) + "A B" + bytes_of({27, 45, 48}) + "C", {{"3 0 10 U A B", "3 18 10 C"}}},
      {"underline by number (ESC - 1, ESC - 0)",
       bytes_of({27, 45, 1}) + "A" + bytes_of({27, 45, 0}) + "B", {{"3 0 10 U A", "3 6 10 B"}}},
      {"code page bytes are characters", bytes_of({0x90, 0xA5, 0xFF}),
       {{"3 0 10 " + bytes_of({0x90, 0xA5, 0xFF})}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

// The sequences the loan program sends, with the text after them: the
// heading emphasized at 10 per inch, the table at 12 per inch.
TEST(PageLayout, PlacesTheHeadingAndTableOfEitherPrinter) {
  const std::string epson_heading = bytes_of({
      27, 80,      // ESC P: 10 characters per inch
      27, 108, 5,  // ESC l 5: left margin at column 5
      27, 69,      // ESC E: emphasized print on
      13, 10,      // CR LF
  });
  const std::string epson_table = bytes_of({
      27, 70, 27, 77, 13, 10,  // ESC F ESC M: emphasized off, 12 characters per inch
      27, 108, 8, 13, 10,      // ESC l 8: left margin at column 8
      27, 78, 6, 13, 10,       // ESC N 6: skip 6 lines over the perforation
  });
  const std::string proprinter_heading = bytes_of({
      18,             // DC2: 10 characters per inch
      27, 88, 5, 75,  // ESC X 5 75: left margin 5, right margin 75
      27, 69,         // ESC E: emphasized print on
      13, 10,         // CR LF
  });
  const std::string proprinter_table = bytes_of({
      27, 70, 27, 58, 13, 10,  // ESC F ESC :: emphasized off, 12 characters per inch
      27, 88, 8, 96, 13, 10,   // ESC X 8 96: left margin 8, right margin 96
      27, 78, 6, 13, 10,       // ESC N 6: skip 6 lines over the perforation
  });
  const std::string underlined = bytes_of({27, 45, 49}) + "/YEAR  " + bytes_of({27, 45, 48, 13, 10});
  const LayoutCase cases[] = {
      // Epson: margin 5 of 1/10 inch = 30, margin 8 of 1/12 inch = 40.
      {"Epson", epson_heading + "JANE DOE\r\n" + epson_table + "MONTH\r\n" + underlined,
       {{"4 30 10 B JANE DOE", "8 40 12 MONTH", "9 40 12 U /YEAR  "}}},
      // Proprinter: column 5 of 1/10 inch starts at 24, column 8 of 1/12 at 35.
      {"Proprinter", proprinter_heading + "JANE DOE\r\n" + proprinter_table + "MONTH\r\n" + underlined,
       {{"4 24 10 B JANE DOE", "8 35 12 MONTH", "9 35 12 U /YEAR  "}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
    EXPECT_EQ(lay_out(c.stream).skipped, 0u);
  }
}

TEST(PageLayout, MarginsTakeEffectAtOnce) {
  const LayoutCase cases[] = {
      {"at the start of a line", bytes_of({27, 108, 5}) + "A", {{"3 30 10 A"}}},
      {"mid-line, right of the head", "A" + bytes_of({27, 108, 5}) + "B", {{"3 0 10 A", "3 30 10 B"}}},
      {"mid-line, left of the head", "ABCDEFGH" + bytes_of({27, 108, 2}) + "I\rJ",
       {{"3 0 10 ABCDEFGHI", "3 12 10 J"}}},
      {"the parameter is a raw byte, 13 too", bytes_of({27, 108, 13}) + "A", {{"3 78 10 A"}}},
      {"margin counted in the pitch of the moment", bytes_of({27, 77, 27, 108, 6, 27, 80}) + "A",
       {{"3 30 10 A"}}},
      {"ESC X 0 m keeps the left margin", bytes_of({27, 88, 3, 80, 27, 88, 0, 40}) + "A",
       {{"3 12 10 A"}}},
      {"ESC X 1 80 is the whole line", bytes_of({27, 88, 5, 75, 27, 88, 1, 80}) + "\rA",
       {{"3 0 10 A"}}},
      // Margin 95 of 1/12 inch leaves room for one character of 1/12, not of
      // 1/10: that one ends at 8 inches, the next goes to the next line.
      {"no room at the margin after a pitch change", bytes_of({27, 77, 27, 108, 95, 27, 80}) + "AB",
       {{"3 474 10 A", "4 474 10 B"}}},
      {"and back at the pitch of the margin", bytes_of({27, 77, 27, 108, 95, 27, 80}) + "A\r\n" +
           bytes_of({27, 77}) + "B",
       {{"3 474 10 A", "4 475 12 B"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

// A character that does not fit before the right margin goes first to the
// left margin of the next line.
TEST(PageLayout, WrapsAtTheRightMargin) {
  const std::string a80(80, 'A');
  const std::string b71(71, 'B');
  const std::string c75(75, 'C');
  const std::string d88(88, 'D');
  const LayoutCase cases[] = {
      {"80 columns fit at power-on", a80 + "Z", {{"3 0 10 " + a80, "4 0 10 Z"}}},
      {"Proprinter heading: columns 5 to 75", bytes_of({27, 88, 5, 75}) + b71 + "Z",
       {{"3 24 10 " + b71, "4 24 10 Z"}}},
      {"Epson heading: 75 columns after margin 5", bytes_of({27, 108, 5}) + c75 + "Z",
       {{"3 30 10 " + c75, "4 30 10 Z"}}},
      {"Epson table: 88 columns after margin 8 at 12 per inch",
       bytes_of({27, 77, 27, 108, 8}) + d88 + "Z", {{"3 40 12 " + d88, "4 40 12 Z"}}},
      {"a blank wraps like any character", bytes_of({27, 88, 1, 2}) + "AB CD",
       {{"3 0 10 AB", "4 0 10  C", "5 0 10 D"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

TEST(PageLayout, MovesOnToTheNextSheet) {
  const std::string lf60(60, '\n');
  const std::string lf59(59, '\n');
  const std::string lf63(63, '\n');
  const std::string skip6 = bytes_of({27, 78, 6});  // ESC N 6
  const std::string skip_off = bytes_of({27, 79});  // ESC O
  const LayoutCase cases[] = {
      {"form feed to the next top of form", "A\fB", {{"3 0 10 A"}, {"3 0 10 B"}}},
      {"form feed returns the carriage", "AB\fC", {{"3 0 10 AB"}, {"3 0 10 C"}}},
      {"blank sheet between two form feeds", "A\f\fB", {{"3 0 10 A"}, {}, {"3 0 10 B"}}},
      {"no skip: line 66 of the page is line 0 of the next sheet", lf63 + "A", {{}, {"0 0 10 A"}}},
      {"no skip: a page of 66 lines runs over the perforation", lf63 + "A\n\n\nB",
       {{}, {"0 0 10 A", "3 0 10 B"}}},
      {"skip 6: the 60th line is the last", skip6 + lf59 + "A", {{"62 0 10 A"}}},
      {"skip 6: the 61st line is on the next sheet", skip6 + lf60 + "A", {{}, {"3 0 10 A"}}},
      {"skip off again", skip6 + skip_off + lf60 + "A", {{"63 0 10 A"}}},
      {"skip set below its lines: the next line feed skips", lf63 + skip6 + "\nA",
       {{}, {"3 0 10 A"}}},
      {"a wrap is a line feed, and can skip",
       skip6 + lf59 + std::string(81, 'W'),
       {{"62 0 10 " + std::string(80, 'W')}, {"3 0 10 W"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

// Only sheets up to the last one with a mark are printed; a stream that
// marks nothing still gives one sheet.
TEST(PageLayout, DropsTheSheetsThePaperOnlyMovedOnto) {
  const LayoutCase cases[] = {
      {"empty stream", "", {{}}},
      {"only movements", "\f\r\n\f\n", {{}}},
      {"report end: form feed and a reset line", "A\r\n" + bytes_of({27, 79, 13, 10, 12, 18, 13, 10}),
       {{"3 0 10 A"}}},
      {"blanks are no mark", "A\f   ", {{"3 0 10 A"}}},
      {"underlined blanks are", "A\f" + bytes_of({27, 45, 49}) + " ", {{"3 0 10 A"}, {"3 0 10 U  "}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

struct SkipCase {
  const char* name;
  std::string stream;
  std::uint64_t skipped;
  Sheets sheets;
};

TEST(PageLayout, SkipsAndCountsWhatItDoesNotKnow) {
  const SkipCase cases[] = {
      {"unknown escape: the two bytes", bytes_of({27, 64}) + "A", 1, {{"3 0 10 A"}}},
      {"unknown control bytes", bytes_of({0, 9, 15}) + "A", 3, {{"3 0 10 A"}}},
      // As the report's line rule counts it: a column, and no mark.
      {"DEL takes a place and prints nothing", "A" + bytes_of({127}) + "B", 0,
       {{"3 0 10 A", "3 12 10 B"}}},
      {"DEL alone marks no sheet", bytes_of({127}) + "\f" + bytes_of({127}), 0, {{}}},
      {"underline parameter out of range", bytes_of({27, 45, 2}) + "A", 1, {{"3 0 10 A"}}},
      {"left margin leaving no room", bytes_of({27, 108, 80}) + "A", 1, {{"3 0 10 A"}}},
      {"left margin right of the right margin", bytes_of({27, 88, 50, 40}) + "A", 1,
       {{"3 0 10 A"}}},
      {"right margin past the line", bytes_of({27, 88, 8, 96}) + "A", 1, {{"3 0 10 A"}}},
      {"skip of 0 lines", bytes_of({27, 78, 0}) + std::string(63, '\n') + "A", 1,
       {{}, {"0 0 10 A"}}},
      {"skip of a whole page", bytes_of({27, 78, 66}), 1, {{}}},
      {"escape at the end", "A" + bytes_of({27}), 1, {{"3 0 10 A"}}},
      {"margins cut short", "A" + bytes_of({27, 88, 5}), 1, {{"3 0 10 A"}}},
      {"known commands are not counted", bytes_of({27, 69, 27, 70, 27, 79, 18, 8}), 0, {{}}},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lay_out(c.stream).skipped, c.skipped);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

// Any stream gives at least one sheet, every character inside the sheet and
// the print line, and no blank sheet at the end; fed in pieces it gives the
// same sheets as at once.
TEST(PageLayout, ArbitraryStreamsStayOnThePaper) {
  const unsigned char kAlphabet[] = {0,  1,  5,  6,  8,  10, 12, 13,  18,  27,  27,  27, 45,
                                     48, 49, 58, 69, 70, 77, 78, 79,  80,  88,  96,  108, 'A',
                                     ' ', 75, 95, 96, 120, 127, 128, 200, 255, 255, 2};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
  std::uniform_int_distribution<int> length(0, 3000);
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    for (int i = length(random); i > 0; --i) stream.push_back(static_cast<char>(kAlphabet[pick(random)]));
    SCOPED_TRACE(testing::PrintToString(stream));
    const Laid laid = lay_out(stream);
    ASSERT_GE(laid.pages.size(), 1u);
    for (const PrintedPage& page : laid.pages) {
      for (const PrintedCell& cell : page.cells) {
        ASSERT_TRUE(cell.line >= 0 && cell.line < kLinesPerPage);
        ASSERT_TRUE(cell.x >= 0 && cell.x + cell.width() <= kLineWidthUnits);
        ASSERT_TRUE(cell.pitch == 10 || cell.pitch == 12);
        ASSERT_TRUE(cell.code >= 32 && cell.code != 127);
      }
    }
    if (laid.pages.size() > 1) {
      bool marked = false;
      for (const PrintedCell& cell : laid.pages.back().cells)
        marked = marked || cell.code != ' ' || cell.underlined;
      EXPECT_TRUE(marked);
    }
    const Laid in_pieces = lay_out(stream, 10000, 1 + static_cast<std::size_t>(round % 5));
    ASSERT_EQ(in_pieces.pages.size(), laid.pages.size());
    for (std::size_t i = 0; i < laid.pages.size(); ++i)
      EXPECT_EQ(runs_of(in_pieces.pages[i]), runs_of(laid.pages[i]));
    EXPECT_EQ(in_pieces.skipped, laid.skipped);
  }
}

// A character struck again on its place in the same print adds nothing
// (an underline struck over it still shows); different ones are kept up to
// the bound, and the rest counted.
TEST(PageLayout, KeepsEachCharacterOfAPlaceOnce) {
  std::string nine_on_one_place;
  for (char c : std::string("ABCDEFGHI")) nine_on_one_place += std::string(1, c) + "\b";
  std::string a_million_times;
  for (int i = 0; i < 1000000; ++i) a_million_times += "A\b";
  const std::string underline_on = bytes_of({27, 45, 49});
  const std::string bold = bytes_of({27, 69});
  struct StrikeCase {
    const char* name;
    std::string stream;
    std::uint64_t dropped;
    Sheets sheets;
  };
  const StrikeCase cases[] = {
      {"the same character a million times", a_million_times, 0, {{"3 0 10 A"}}},
      {"over a line printed again", "AB\rAB\rAB", 0, {{"3 0 10 AB"}}},
      {"a different one is an overstrike", "0\b/", 0, {{"3 0 10 0", "3 0 10 /"}}},
      {"the same one underlined", "A\b" + underline_on + "A", 0, {{"3 0 10 U A"}}},
      {"the same one in bold", "A\b" + bold + "A", 0, {{"3 0 10 A", "3 0 10 B A"}}},
      {"at another pitch", "A" + bytes_of({27, 77}) + "\rA", 0, {{"3 0 10 A", "3 0 12 A"}}},
      {"nine on one place: eight kept", nine_on_one_place + "Z", 2,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"}}},
      {"one of the eight again adds nothing", nine_on_one_place + "A", 1,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"}}},
      // A blank leaves no mark: struck ninth, nothing of it is lost; underlined
      // it marks the paper, and is dropped as any ninth.
      {"a blank struck ninth drops nothing", nine_on_one_place.substr(0, 16) + " ", 0,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"}}},
      {"an underlined blank struck ninth is dropped",
       nine_on_one_place.substr(0, 16) + underline_on + " ", 1,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"}}},
      {"the place next to it is another", nine_on_one_place + "AJ", 1,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 HJ"}}},
      {"on the next sheet the places are free again", nine_on_one_place + "\f" + nine_on_one_place, 2,
       {{"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"},
        {"3 0 10 A", "3 0 10 B", "3 0 10 C", "3 0 10 D", "3 0 10 E", "3 0 10 F", "3 0 10 G",
         "3 0 10 H"}}},
  };
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lay_out(c.stream).dropped, c.dropped);
    EXPECT_EQ(sheets_of(c.stream), c.sheets);
  }
}

// Records when each sheet arrives: after how many bytes were fed.
class ArrivalLog : public PageSink {
 public:
  bool take_page(const PrintedPage& page) override {
    arrivals.push_back(std::to_string(fed) + ":" + std::to_string(page.cells.size()));
    return arrivals.size() < refuse_after;
  }
  std::size_t fed = 0;
  std::size_t refuse_after = SIZE_MAX;
  std::vector<std::string> arrivals;  // "bytes fed:cells"
};

// A sheet goes to the sink as soon as the paper has left it; blank sheets
// only when a later one is marked.
TEST(PageLayout, HandsOverEachSheetWhenThePaperLeavesIt) {
  ArrivalLog log;
  PageLayout layout(log, 10000);
  const char* pieces[] = {"AB\r\n", "C\f", "\f\f", "   \f", "D", "\n\f", "E\f", "\f\f"};
  for (const char* piece : pieces) {
    log.fed += std::string_view(piece).size();
    EXPECT_TRUE(layout.feed(piece));
  }
  EXPECT_TRUE(layout.finish());
  // The two blank sheets and the one of blanks go over only with D's sheet;
  // the sheets after E's never do.
  EXPECT_EQ(log.arrivals, (std::vector<std::string>{"6:3", "15:0", "15:0", "15:0", "15:1", "17:1"}));
  EXPECT_EQ(layout.pages(), 6u);
}

TEST(PageLayout, StopsWhenTheSinkFails) {
  ArrivalLog log;
  log.refuse_after = 2;
  PageLayout layout(log, 10000);
  EXPECT_TRUE(layout.feed("A\f"));
  EXPECT_FALSE(layout.feed("B\fC\fD\f"));
  EXPECT_FALSE(layout.feed("E\f"));
  EXPECT_FALSE(layout.finish());
  EXPECT_EQ(log.arrivals.size(), 2u);
  EXPECT_FALSE(layout.too_many_pages());
}

// The page limit counts sheets with a mark and the blank ones before them;
// a mark past it stops the layout with the sheets before it handed over.
TEST(PageLayout, StopsAtAMarkPastThePageLimit) {
  struct LimitCase {
    const char* name;
    std::string stream;
    bool too_many;
    std::size_t pages;
  };
  const LimitCase cases[] = {
      {"as many as the limit", "A\fB\fC", false, 3},
      {"paper moved on past the limit", "A\fB\fC\f\f\n\n", false, 3},
      {"blanks past the limit are no mark", "A\fB\fC\f   ", false, 3},
      {"a mark on the fourth sheet", "A\fB\fC\fD", true, 3},
      {"an underlined blank there", "A\fB\fC\f" + bytes_of({27, 45, 49}) + " ", true, 3},
      {"blank sheets count", "\f\f\fD", true, 0},
      {"a line wrapped onto it", "\f\f" + std::string(62, '\n') + std::string(81, 'W'), true, 3},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Laid laid = lay_out(c.stream, 3);
    EXPECT_EQ(laid.too_many_pages, c.too_many);
    EXPECT_EQ(laid.pages.size(), c.pages);
  }
}

}  // namespace
}  // namespace amortize
