/*
 * Checks the exact characters the schedule table puts out: the column headings on screen and on
 * both printer kinds, then detail rows and year totals on screen. The screen tests compare
 * written(), which gives the text since the latest mark(), so a test sees its own output and not
 * the headings before it. The printer test uses a new rig for each kind and compares the raw
 * bytes. Rows and totals pass through one table writer, which shares the year text and the channel
 * with the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_writer.h"
#include "tests/support/report_fixture.h"

namespace amortize {
namespace {

// The three heading lines as the screen shows them.
constexpr const char* kFirstHeadingLine =
    "                                                      "  // 54 blanks
    "TOTAL       OUTSTANDING";
constexpr const char* kSecondHeadingLine =
    "MONTH     MONTHLY      INTEREST      PRINCIPAL      PRINCIPAL        LOAN";
// 79 characters in all, one short of the 80 at which a full line behaves differently. PAYMENT
// starts after 12 columns (5 + 7); on the printer the same 12 come from 2 counted command bytes +
// 5 + 5.
constexpr const char* kThirdHeadingLineOnScreen =
    "/YEAR"
    "       "  // 7
    "PAYMENT"
    "      "  // 6
    " PAID/MO"
    "      "  // 6
    " PAID/MO "
    "     "  // 5
    "   PAID  "
    "     "  // 5
    "   BALANCE  ";

TEST_F(ReportOnScreen, ColumnHeadingsOnTheScreen) {
  write_column_headings(channel_, console_);
  // The third line, then the screen's own empty line and the one through the channel.
  EXPECT_EQ(written(), std::string(kFirstHeadingLine) + "\n" + kSecondHeadingLine + "\n" +
                           kThirdHeadingLineOnScreen + "\n\n\n");
}

struct PrinterHeadingCase {
  const char* printer_kind;
  std::string table_setup;
};

TEST(ColumnHeadingsOnPrinter, SetupUnderlineAndTheScreensOwnEmptyLine) {
  const std::vector<PrinterHeadingCase> cases = {
      {"E", std::string("\x1b\x46\x1b\x4d\r\n"  // ESC F, ESC M
                        "\x1b\x6c\x08\r\n"      // ESC l 8
                        "\x1b\x4e\x06\r\n")},   // ESC N 6
      {"I", std::string("\x1b\x46\x1b\x3a\r\n"  // ESC F, ESC :
                        "\x1b\x58\x08\x60\r\n"  // ESC X 8 96
                        "\x1b\x4e\x06\r\n")},   // ESC N 6
  };
  // "-1" of the underline command counts two columns: two blanks fewer
  // before PAYMENT than on the screen.
  const std::string underlined_third_line =
      "\x1b\x2d\x31"  // ESC - 1
      "/YEAR"
      "     "  // 5
      "PAYMENT"
      "      "  // 6
      " PAID/MO"
      "      "  // 6
      " PAID/MO "
      "     "  // 5
      "   PAID  "
      "     "  // 5
      "   BALANCE  "
      "\r\n";
  for (const PrinterHeadingCase& c : cases) {
    SCOPED_TRACE(c.printer_kind);
    ReportRig rig;
    rig.open_on_printer(c.printer_kind);
    write_column_headings(rig.channel, rig.screen);
    // The channel holds its bytes until a screen write, a flush or a full buffer, so what follows
    // the last screen write would be missing from the comparison without this.
    rig.channel.flush();
    EXPECT_EQ(rig.printer.bytes(), c.table_setup + kFirstHeadingLine + "\r\n" + kSecondHeadingLine +
                                       "\r\n" + underlined_third_line +
                                       "\x1b\x2d\x30\r\n"  // ESC - 0
                                       "\r\n");
    // The headings themselves must not appear on the screen here; its own empty line is all it
    // gets.
    EXPECT_EQ(rig.screen.transcript(), "\n");
  }
}

class ScheduleTableTest : public ReportOnScreen {
 protected:
  // The base class is built first, so the year text and the channel exist when the writer takes
  // them. The closing mark() keeps the headings out of what each test compares.
  ScheduleTableTest() : table_(year_text_, channel_) {
    write_column_headings(channel_, console_);
    mark();
  }

  // Five doubles in a row convert silently if swapped: the order is payment, interest, principal
  // of the month, principal repaid so far, balance. Nothing is computed or checked, so a case may
  // hold figures that don't add up.
  static ScheduleRow row(float month, float year, double payment, double interest,
                         double principal, double repaid, double balance) {
    ScheduleRow r;
    r.month = month;
    r.year = year;
    r.payment = payment;
    r.interest = interest;
    r.principal = principal;
    r.principal_repaid = repaid;
    r.balance = balance;
    return r;
  }

  ScheduleTableWriter table_;
};

struct DetailCase {
  const char* name;
  ScheduleRow row;
  const char* expected;
};

TEST_F(ScheduleTableTest, DetailLines) {
  const std::vector<DetailCase> cases = {
      {"March 1995", row(3, 1995, 877.57, 750.00, 127.57, 127.57, 99872.43),
       " 3 95      877.57        750.00        127.57          127.57       99,872.43"},
      {"December 2005 takes the text year", row(12, 2005, 877.57, 750.00, 127.57, 127.57, 99872.43),
       "12 05      877.57        750.00        127.57          127.57       99,872.43"},
      {"1999", row(1, 1999, 877.57, 750.00, 127.57, 127.57, 99872.43),
       " 1 99      877.57        750.00        127.57          127.57       99,872.43"},
      {"2000", row(1, 2000, 877.57, 750.00, 127.57, 127.57, 99872.43),
       " 1 00      877.57        750.00        127.57          127.57       99,872.43"},
      {"2009", row(1, 2009, 877.57, 750.00, 127.57, 127.57, 99872.43),
       " 1 09      877.57        750.00        127.57          127.57       99,872.43"},
      {"2010 is a number again", row(1, 2010, 877.57, 750.00, 127.57, 127.57, 99872.43),
       " 1 10      877.57        750.00        127.57          127.57       99,872.43"},
      {"growing balance", row(7, 1996, 500, 750.00, -250, -250, 100250),
       " 7 96      500.00        750.00       -250.00         -250.00      100,250.00"},
      {"the balance is shown as handed over", row(8, 1996, 0.5, 0.004, 0.496, 1234567.894, 0.005),
       " 8 96        0.50          0.00          0.50    1,234,567.89            0.01"},
      {"payment too wide for its field", row(2, 1997, 1000000, 0, 0, 1000000, 0),
       " 2 97 %1,000,000.00          0.00          0.00    1,000,000.00            0.00"},
  };
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks again for each case, so that written() holds this one row.
    mark();
    table_.detail_row(c.row);
    EXPECT_EQ(written(), std::string(c.expected) + "\n");
  }
}

TEST_F(ScheduleTableTest, TextYearIsMadeAfreshForEachRow) {
  // A stale two-digit text would repeat "09" on the 2003 row.
  table_.detail_row(row(12, 2009, 10, 1, 9, 9, 91));
  // This row needs no text year, so it stands between two that do and would expose text left over
  // from 2009.
  table_.detail_row(row(1, 2010, 10, 1, 9, 18, 82));
  table_.detail_row(row(1, 2003, 10, 1, 9, 27, 73));
  const std::vector<std::string> lines = lines_of(written());
  // Stops the test here if a row is missing, since the indexing below would read past the end.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 6), "12 09 ");
  EXPECT_EQ(lines[1].substr(0, 6), " 1 10 ");
  EXPECT_EQ(lines[2].substr(0, 6), " 1 03 ");
}

// No row comes first, yet the total appears: the amount is the one handed in, not a sum kept by
// the writer.
TEST_F(ScheduleTableTest, YearTotalBlock) {
  table_.year_total(1995, 8975.12);
  EXPECT_EQ(written(),
            "\n"
            "TOTAL INTEREST FOR 1995 IS $    8,975.12\n"
            "\n");
}

// The December row does not start the block itself; the caller asks for it. One empty line on each
// side shows that neither row adds its own.
TEST_F(ScheduleTableTest, DecemberRowIsFollowedByItsYearBlock) {
  table_.detail_row(row(12, 1995, 877.57, 748.23, 129.34, 1426.10, 98573.90));
  table_.year_total(1995, 8975.12);
  table_.detail_row(row(1, 1996, 877.57, 747.30, 130.27, 1556.37, 98443.63));
  EXPECT_EQ(written(),
            "12 95      877.57        748.23        129.34        1,426.10       98,573.90\n"
            "\n"
            "TOTAL INTEREST FOR 1995 IS $    8,975.12\n"
            "\n"
            " 1 96      877.57        747.30        130.27        1,556.37       98,443.63\n");
}

}  // namespace
}  // namespace amortize
