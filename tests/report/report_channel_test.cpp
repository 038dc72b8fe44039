// The report channel on the printer (a memory printer) and on the screen (a
// test console): the bytes of the seven sequences for both printers, the
// printer column, the line ends, when bytes reach the printer, opening and
// closing, and faults.
#include "report/report_channel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/byte_string.h"
#include "tests/support/memory_printer.h"
#include "tests/support/run_time_error_check.h"

namespace amortize {
namespace {

// What each sequence puts on the paper, as the printer receives it: every
// CR with its LF.
const std::string kEpsonHeadingSetup = bytes_of({
    27, 80,      // ESC P: 10 characters per inch
    27, 108, 5,  // ESC l 5: left margin at column 5
    27, 69,      // ESC E: emphasized print on
    13, 10,      // CR LF: line end
});
const std::string kProprinterHeadingSetup = bytes_of({
    18,             // DC2: 10 characters per inch, condensed print off
    27, 88, 5, 75,  // ESC X 5 75: left margin 5, right margin 75
    27, 69,         // ESC E: emphasized print on
    13, 10,         // CR LF: line end
});
const std::string kEpsonTableSetup = bytes_of({
    27, 70,      // ESC F: emphasized print off
    27, 77,      // ESC M: 12 characters per inch
    13, 10,      // CR LF: line end
    27, 108, 8,  // ESC l 8: left margin at column 8
    13, 10,      // CR LF: line end
    27, 78, 6,   // ESC N 6: skip 6 lines over the perforation
    13, 10,      // CR LF: line end
});
const std::string kProprinterTableSetup = bytes_of({
    27, 70,         // ESC F: emphasized print off
    27, 58,         // ESC ':': 12 characters per inch
    13, 10,         // CR LF: line end
    27, 88, 8, 96,  // ESC X 8 96: left margin 8, right margin 96
    13, 10,         // CR LF: line end
    27, 78, 6,      // ESC N 6: skip 6 lines over the perforation
    13, 10,         // CR LF: line end
});
const std::string kUnderlineOn = bytes_of({
    27, 45, 49,  // ESC - 1: underline on
});
const std::string kUnderlineOff = bytes_of({
    27, 45, 48,  // ESC - 0: underline off
    13, 10,      // CR LF: line end
});
const std::string kReportEnd = bytes_of({
    27, 79,  // ESC O: skip over the perforation off
    13, 10,  // CR, and the LF every CR gains
    12,      // FF: form feed
});
const std::string kEpsonFinalReset = bytes_of({
    27, 108, 0,  // ESC l 0: left margin at column 0
    27, 80,      // ESC P: 10 characters per inch
    13, 10,      // CR LF: line end
});
const std::string kProprinterFinalReset = bytes_of({
    18,             // DC2: 10 characters per inch, condensed print off
    27, 88, 1, 80,  // ESC X 1 80: left margin 1, right margin 80
    13, 10,         // CR LF: line end
});
const std::string kEpsonReopenReset = bytes_of({
    27, 80,  // ESC P: 10 characters per inch
    13, 10,  // CR LF: line end
});
const std::string kProprinterReopenReset = bytes_of({
    18,      // DC2: 10 characters per inch, condensed print off
    13, 10,  // CR LF: line end
});

TEST(ReportChannelPrinterTest, EachSequenceReachesThePrinterAsItsBytes) {
  struct Case {
    const char* name;
    PrinterSequence sequence;
    std::string kind;
    std::string printed;
    int column_after;
  };
  const Case cases[] = {
      {"Epson HeadingSetup", PrinterSequence::kHeadingSetup, "E", kEpsonHeadingSetup, 0},
      {"Proprinter HeadingSetup", PrinterSequence::kHeadingSetup, "I", kProprinterHeadingSetup, 0},
      {"Epson TableSetup", PrinterSequence::kTableSetup, "E", kEpsonTableSetup, 0},
      {"Proprinter TableSetup", PrinterSequence::kTableSetup, "I", kProprinterTableSetup, 0},
      // The "-" and the "1" count: the column is 2 before any visible text.
      {"Epson UnderlineOn", PrinterSequence::kUnderlineOn, "E", kUnderlineOn, 2},
      {"Proprinter UnderlineOn", PrinterSequence::kUnderlineOn, "I", kUnderlineOn, 2},
      {"Epson UnderlineOff", PrinterSequence::kUnderlineOff, "E", kUnderlineOff, 0},
      {"Proprinter UnderlineOff", PrinterSequence::kUnderlineOff, "I", kUnderlineOff, 0},
      // Written as 27 79 13 12, printed as 27 79 13 10 12.
      {"Epson ReportEnd", PrinterSequence::kReportEnd, "E", kReportEnd, 0},
      {"Proprinter ReportEnd", PrinterSequence::kReportEnd, "I", kReportEnd, 0},
      {"Epson FinalReset", PrinterSequence::kFinalReset, "E", kEpsonFinalReset, 0},
      {"Proprinter FinalReset", PrinterSequence::kFinalReset, "I", kProprinterFinalReset, 0},
      {"Epson ReopenReset", PrinterSequence::kReopenReset, "E", kEpsonReopenReset, 0},
      {"Proprinter ReopenReset", PrinterSequence::kReopenReset, "I", kProprinterReopenReset, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    rig.open_on_printer(c.kind);
    rig.channel.write_printer_sequence(c.sequence);
    rig.channel.flush();
    EXPECT_EQ(rig.printer.bytes(), c.printed);
    EXPECT_EQ(rig.channel.column(), c.column_after);
  }
}

TEST(ReportChannelPrinterTest, OnlyExactlyEChoosesTheEpson) {
  struct Case {
    std::string kind;
    std::string printed;
  };
  const Case cases[] = {
      {"E", kEpsonReopenReset},      {"I", kProprinterReopenReset},
      {"e", kProprinterReopenReset}, {"", kProprinterReopenReset},
      {"E ", kProprinterReopenReset}, {"EPSON", kProprinterReopenReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("printer_kind \"" + c.kind + "\"");
    ReportRig rig;
    rig.open_on_printer(c.kind);
    rig.channel.write_printer_sequence(PrinterSequence::kReopenReset);
    rig.channel.flush();
    EXPECT_EQ(rig.printer.bytes(), c.printed);
  }
}

// The kind is told at each opening, and holds until the channel is closed.
TEST(ReportChannelPrinterTest, TheKindIsTheOneGivenAtTheOpening) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_printer_sequence(PrinterSequence::kReopenReset);
  rig.channel.close();
  rig.open_on_printer("I");
  rig.channel.write_printer_sequence(PrinterSequence::kReopenReset);
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), kEpsonReopenReset + kProprinterReopenReset);
}

TEST(ReportChannelPrinterTest, EpsonHeadingSetupCountsItsPrintableBytes) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_text(bytes_of({27, 80, 27, 108, 5}));
  EXPECT_EQ(rig.channel.column(), 2);  // "P" and "l"
  rig.channel.write_text(bytes_of({27, 69}));
  EXPECT_EQ(rig.channel.column(), 3);  // and "E"
  rig.channel.end_line();
  EXPECT_EQ(rig.channel.column(), 0);
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), kEpsonHeadingSetup);
}

// The line rules themselves are PrinterLine's (printer_line_test.cpp); the
// channel puts text, line ends and sequences through them.
TEST(ReportChannelPrinterTest, PrintableBytesOfACommandCanEndTheLine) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_text(std::string(78, 'X'));
  rig.channel.write_printer_sequence(PrinterSequence::kUnderlineOn);
  // "-" is column 79, "1" column 80: the line ends right after the command.
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), std::string(78, 'X') + bytes_of({27, 45, 49, 13, 10}));
  EXPECT_EQ(rig.channel.column(), 0);
}

TEST(ReportChannelPrinterTest, LineEndIsCrLfAndAFullLineGetsAnEmptyOneAfter) {
  struct Case {
    const char* name;
    std::string line;
    std::string printed;
  };
  const Case cases[] = {
      {"empty line", "", "\r\n"},
      {"79 characters", std::string(79, 'X'), std::string(79, 'X') + "\r\n"},
      {"80 characters", std::string(80, 'X'), std::string(80, 'X') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    rig.open_on_printer("I");
    rig.channel.write_text(c.line);
    rig.channel.end_line();
    EXPECT_EQ(rig.channel.column(), 0);
    rig.channel.flush();
    EXPECT_EQ(rig.printer.bytes(), c.printed);
  }
}

TEST(ReportChannelPrinterTest, BytesAreHeldUntilTheScreenIsWrittenOrAKeyIsRead) {
  ReportRig rig;
  rig.open_on_printer("E");
  const std::string line = "     1  JAN 1990    537.30";
  for (char c : line) rig.channel.write_char(c);
  rig.channel.end_line();
  rig.channel.write_printer_sequence(PrinterSequence::kReportEnd);
  EXPECT_EQ(rig.printer.bytes(), "");

  // Anything on the screen, even an empty line, comes after them.
  rig.screen.end_line();
  ASSERT_EQ(rig.printer.writes().size(), 1u);
  EXPECT_EQ(rig.printer.writes()[0], line + "\r\n" + kReportEnd);

  // And so does every read from the keyboard.
  rig.channel.write_text("AB");
  rig.screen.type_line("N");
  EXPECT_EQ(rig.screen.read_line(), "N");
  ASSERT_EQ(rig.printer.writes().size(), 2u);
  EXPECT_EQ(rig.printer.writes()[1], "AB");
  // Nothing held: no empty hand-over.
  rig.screen.write_text("X");
  EXPECT_EQ(rig.printer.writes().size(), 2u);
}

TEST(ReportChannelPrinterTest, AFullBufferGoesOutInOneBlock) {
  ReportRig rig;
  rig.open_on_printer("E");
  // Lines of 78 characters and a line end: 80 bytes each.
  const std::string line(78, 'X');
  const std::size_t lines = 2 * ReportChannel::kHeldBytes / 80 + 3;
  for (std::size_t i = 0; i < lines; ++i) {
    rig.channel.write_text(line);
    rig.channel.end_line();
  }
  ASSERT_EQ(rig.printer.writes().size(), 2u);
  EXPECT_EQ(rig.printer.writes()[0].size(), ReportChannel::kHeldBytes);
  EXPECT_EQ(rig.printer.writes()[1].size(), ReportChannel::kHeldBytes);
  rig.channel.close();
  EXPECT_EQ(rig.printer.bytes().size(), lines * 80);
  EXPECT_EQ(rig.printer.bytes().substr(rig.printer.bytes().size() - 82), "\r\n" + line + "\r\n");
}

TEST(ReportChannelPrinterTest, HandOverWithoutWaitingOffersTheHeldBytesOnce) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_text("PART OF A LINE");
  rig.printer.fail_at_byte(4, EIO);
  // A stalled or failed printer: the rest is dropped, nothing raised.
  rig.channel.hand_over_without_waiting();
  EXPECT_EQ(rig.printer.offers(), 1);
  EXPECT_EQ(rig.printer.bytes(), "PART");
  EXPECT_TRUE(rig.channel.is_open());
  rig.printer.recover();
  rig.channel.flush();
  rig.channel.hand_over_without_waiting();
  EXPECT_EQ(rig.printer.offers(), 1);
  EXPECT_EQ(rig.printer.bytes(), "PART");
}

TEST(ReportChannelPrinterTest, AChannelDroppedOpenOffersItsHeldBytes) {
  TestConsole screen;
  MemoryPrinter printer;
  {
    ReportChannel channel(screen, printer.opener());
    channel.open("LPT1:", "E");
    channel.write_text("LAST");
  }
  EXPECT_EQ(printer.bytes(), "LAST");
  EXPECT_EQ(printer.offers(), 1);
  EXPECT_EQ(printer.open_ports(), 0);
  // The channel no longer hooks the screen.
  screen.write_text("X");
  EXPECT_EQ(screen.transcript(), "X");
}

TEST(ReportChannelPrinterTest, ALongRunWithoutALineEndArrivesWhole) {
  ReportRig rig;
  rig.open_on_printer("E");
  // More bytes than a printed line holds, none of them counting a column.
  const std::string escapes(1000, '\x1b');
  rig.channel.write_text(escapes + "A");
  EXPECT_EQ(rig.channel.column(), 1);
  rig.channel.end_line();
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), escapes + "A\r\n");
}

TEST(ReportChannelPrinterTest, OpenAndCloseWriteNothing) {
  ReportRig rig;
  rig.open_on_printer("E");
  EXPECT_TRUE(rig.channel.is_open());
  EXPECT_TRUE(rig.channel.on_printer());
  EXPECT_EQ(rig.printer.opens(), 1);
  EXPECT_EQ(rig.printer.bytes(), "");
  rig.channel.close();
  EXPECT_FALSE(rig.channel.is_open());
  EXPECT_FALSE(rig.channel.on_printer());
  EXPECT_EQ(rig.printer.closes(), 1);
  EXPECT_EQ(rig.printer.open_ports(), 0);
  EXPECT_EQ(rig.printer.bytes(), "");
  // A closed channel: closing again does nothing.
  rig.channel.close();
  EXPECT_EQ(rig.printer.closes(), 1);
  EXPECT_EQ(rig.screen.transcript(), "");
}

TEST(ReportChannelPrinterTest, ClosingANeverOpenedChannelDoesNothing) {
  ReportRig rig;
  rig.channel.close();
  EXPECT_FALSE(rig.channel.is_open());
  EXPECT_EQ(rig.printer.opens(), 0);
  EXPECT_EQ(rig.printer.closes(), 0);
}

TEST(ReportChannelPrinterTest, CloseHandsOverThePartLineFirst) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_text("TOTAL");
  rig.channel.close();
  EXPECT_EQ(rig.printer.bytes(), "TOTAL");
  EXPECT_EQ(rig.printer.closes(), 1);
}

TEST(ReportChannelPrinterTest, ReopeningOpensANewPortAtColumnZero) {
  ReportRig rig;
  rig.open_on_printer("I");
  rig.channel.write_text("AB");
  rig.channel.close();
  rig.open_on_printer("I");
  EXPECT_EQ(rig.printer.opens(), 2);
  EXPECT_EQ(rig.printer.open_ports(), 1);
  EXPECT_EQ(rig.channel.column(), 0);
  rig.channel.write_printer_sequence(PrinterSequence::kReopenReset);
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), "AB" + kProprinterReopenReset);
}

TEST(ReportChannelPrinterTest, PrinterThatCannotBeOpenedLeavesTheChannelClosed) {
  ReportRig rig;
  rig.printer.fail_open(ENOSPC);
  EXPECT_RUN_TIME_ERROR(rig.open_on_printer("E"), "Out of paper");
  EXPECT_FALSE(rig.channel.is_open());
  EXPECT_FALSE(rig.channel.on_printer());
  rig.channel.close();
  EXPECT_EQ(rig.printer.closes(), 0);
}

TEST(ReportChannelPrinterTest, FaultInTheMiddleOfALine) {
  ReportRig rig;
  rig.open_on_printer("E");
  rig.channel.write_text("LINE 1");
  rig.channel.end_line();
  rig.printer.fail_at_byte(12, ENOSPC);
  rig.channel.write_text("LINE 2 OF THE REPORT");
  rig.channel.end_line();
  // The fault surfaces where the bytes go out: here, the next screen write.
  EXPECT_RUN_TIME_ERROR(rig.screen.write_text("PROGRAM PRINTED"), "Out of paper");
  EXPECT_EQ(rig.screen.transcript(), "");
  EXPECT_EQ(rig.printer.bytes(), "LINE 1\r\nLINE");

  // Paper loaded again: the error path's reset follows what was printed; no
  // part of the failed line is sent twice.
  rig.printer.recover();
  rig.channel.write_printer_sequence(PrinterSequence::kFinalReset);
  rig.channel.flush();
  EXPECT_EQ(rig.printer.bytes(), "LINE 1\r\nLINE" + kEpsonFinalReset);
}

TEST(ReportChannelPrinterTest, FaultInsideASequence) {
  struct Case {
    int error_number;
    std::string text;
  };
  const Case cases[] = {
      {ENOSPC, "Out of paper"},
      {EIO, "Device I/O error"},
      {ETIMEDOUT, "Device timeout"},
      {ENXIO, "Device fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReportRig rig;
    rig.open_on_printer("E");
    rig.printer.fail_at_byte(3, c.error_number);
    EXPECT_RUN_TIME_ERROR(
        {
          rig.channel.write_printer_sequence(PrinterSequence::kHeadingSetup);
          rig.channel.flush();
        },
        c.text);
    EXPECT_EQ(rig.printer.bytes(), bytes_of({27, 80, 27}));
  }
}

TEST(ReportChannelPrinterTest, FaultAtCloseStillClosesTheChannel) {
  struct Case {
    const char* name;
    bool fail_hand_over;
  };
  const Case cases[] = {{"hand-over fails", true}, {"close fails", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    rig.open_on_printer("E");
    rig.channel.write_text("AB");
    if (c.fail_hand_over)
      rig.printer.fail_at_byte(1, EIO);
    else
      rig.printer.fail_close(EIO);
    EXPECT_RUN_TIME_ERROR(rig.channel.close(), "Device I/O error");
    EXPECT_FALSE(rig.channel.is_open());
    EXPECT_EQ(rig.printer.open_ports(), 0);
    EXPECT_EQ(rig.printer.bytes(), c.fail_hand_over ? "A" : "AB");
  }
}

TEST(ReportChannelTest, ProgramErrorsOfTheChannel) {
  struct Case {
    const char* name;
    std::string device;
    bool open_first;
    std::string text;
  };
  const Case cases[] = {
      {"write on a closed channel", "LPT1:", false, "report channel is not open"},
      {"open an open channel", "SCRN:", true, "report channel is already open"},
      {"a device neither SCRN: nor LPT1:", "LPT2:", false, "report channel: unknown device LPT2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportRig rig;
    EXPECT_RUN_TIME_ERROR(
        {
          if (c.open_first) {
            rig.channel.open(c.device, "E");
            rig.channel.open(c.device, "E");
          } else if (c.device == "LPT1:") {
            rig.channel.write_text("A");
          } else {
            rig.channel.open(c.device, "E");
          }
        },
        c.text);
    EXPECT_EQ(rig.printer.bytes(), "");
  }
}

TEST(ReportChannelScreenTest, SequencesWriteNothingOnTheScreen) {
  ReportRig rig;
  rig.open_on_screen();
  rig.channel.write_text("AB");
  for (const PrinterSequenceBytes& row : kPrinterSequences) {
    rig.channel.write_printer_sequence(row.sequence);
    EXPECT_EQ(rig.channel.column(), 2);
  }
  rig.channel.write_text("C");
  rig.channel.end_line();
  EXPECT_EQ(rig.screen.transcript(), "ABC\n");
  EXPECT_EQ(rig.printer.opens(), 0);
  EXPECT_FALSE(rig.channel.on_printer());
}

TEST(ReportChannelScreenTest, ColumnIsTheCursorColumnLessOne) {
  ReportRig rig;
  rig.open_on_screen();
  EXPECT_EQ(rig.channel.column(), 0);
  rig.channel.write_text("ABC");
  EXPECT_EQ(rig.channel.column(), 3);
  EXPECT_EQ(rig.screen.cursor_column(), 4);
  rig.channel.end_line();
  EXPECT_EQ(rig.channel.column(), 0);
}

TEST(ReportChannelScreenTest, AFullLineGetsNoEmptyLineAfter) {
  ReportRig rig;
  rig.open_on_screen();
  rig.channel.write_text(std::string(80, 'X'));
  EXPECT_EQ(rig.channel.column(), 80);
  rig.channel.end_line();
  rig.channel.write_text("NEXT");
  EXPECT_EQ(rig.screen.transcript(), std::string(80, 'X') + "\nNEXT");
  EXPECT_EQ(rig.screen.row(1), std::string(80, 'X'));
  EXPECT_EQ(rig.screen.row(2), "NEXT");
}

}  // namespace
}  // namespace amortize
