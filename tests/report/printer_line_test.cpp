// The printer's line rules on their own: what reaches the printer for the
// bytes written, and the column after them.
#include "report/printer_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/byte_string.h"

namespace amortize {
namespace {

TEST(PrinterLineTest, WhatReachesThePrinterAndTheColumn) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // one put() each, on one line
    std::string printed;
    int column;
  };
  const Case cases[] = {
      {"printable text", {"ABC"}, "ABC", 3},
      {"CR sets 0 and gains LF", {"ABC\r"}, "ABC\r\n", 0},
      {"CR in the middle", {"AB\rCD"}, "AB\r\nCD", 2},
      {"CR at column 0", {"\r"}, "\r\n", 0},
      {"BS takes one off", {"AB\bC"}, "AB\bC", 2},
      {"BS at column 0 stays 0", {"\b"}, "\b", 0},
      {"two BS", {"A\b\b"}, "A\b\b", 0},
      {"LF alone counts nothing, gains nothing", {"AB\n"}, "AB\n", 2},
      {"other control bytes count nothing", {bytes_of({27, 18, 0, 1, 5, 6, 12, 9, 31})},
       bytes_of({27, 18, 0, 1, 5, 6, 12, 9, 31}), 0},
      {"DEL and bytes above 127 count", {bytes_of({127, 128, 200, 255})},
       bytes_of({127, 128, 200, 255}), 4},
      {"79 characters stay on the line", {std::string(79, 'X')}, std::string(79, 'X'), 79},
      {"the 80th character ends the line", {std::string(80, 'X')},
       std::string(80, 'X') + "\r\n", 0},
      {"the 81st starts the next", {std::string(81, 'X')}, std::string(80, 'X') + "\r\nX", 1},
      {"160 characters: two lines ended", {std::string(160, 'X')},
       std::string(80, 'X') + "\r\n" + std::string(80, 'X') + "\r\n", 0},
      {"the 80th in a write of its own", {std::string(79, 'X'), "Y"},
       std::string(79, 'X') + "Y\r\n", 0},
      {"a line end after 80 characters prints an empty line", {std::string(80, 'X'), "\r"},
       std::string(80, 'X') + "\r\n\r\n", 0},
      {"a BS makes room for one more", {std::string(79, 'X') + "\bYZ"},
       std::string(79, 'X') + "\bYZ\r\n", 0},
      {"a control byte at column 79 does not end the line", {std::string(79, 'X') + "\x1b"},
       std::string(79, 'X') + "\x1b", 79},
      // The printable bytes of a command count: ESC - 1 at column 78 ends
      // the line after its "1".
      {"a command's printable bytes end the line", {std::string(78, 'X'), bytes_of({27, 45, 49})},
       std::string(78, 'X') + bytes_of({27, 45, 49, 13, 10}), 0},
      // ReportEnd: 27 79 13 12 reaches the printer as 27 79 13 10 12.
      {"a CR inside a command", {bytes_of({27, 79, 13, 12})}, bytes_of({27, 79, 13, 10, 12}), 0},
      // Epson HeadingSetup: "P" and "l" count, then "E", then the line end.
      {"Epson HeadingSetup", {bytes_of({27, 80, 27, 108, 5}), bytes_of({27, 69}), "\r"},
       bytes_of({27, 80, 27, 108, 5, 27, 69, 13, 10}), 0},
      {"many control bytes and then text", {std::string(1000, '\x1b') + "A"},
       std::string(1000, '\x1b') + "A", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterLine line;
    std::string printed;
    for (const std::string& bytes : c.writes)
      line.put(bytes, [&](std::string_view piece) { printed.append(piece); });
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(line.column(), c.column);
  }
}

TEST(PrinterLineTest, ARunOfTextShortOfColumn80IsOnePiece) {
  PrinterLine line;
  std::vector<std::string> pieces;
  line.put("AB\x1b" "CD" + std::string(76, 'X') + "Y",
           [&](std::string_view piece) { pieces.emplace_back(piece); });
  // "AB", ESC, the 77 printable bytes up to column 79, the 80th and CR LF.
  const std::vector<std::string> expected = {"AB", "\x1b", "CD" + std::string(75, 'X'), "X",
                                             "\r\n", "Y"};
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(line.column(), 1);
}

TEST(PrinterLineTest, RestartIsColumnZero) {
  PrinterLine line;
  line.put("ABC", [](std::string_view) {});
  line.restart();
  EXPECT_EQ(line.column(), 0);
  std::string printed;
  line.put(std::string(80, 'X'), [&](std::string_view piece) { printed.append(piece); });
  EXPECT_EQ(printed, std::string(80, 'X') + "\r\n");
}

}  // namespace
}  // namespace amortize
