// The schedule table: column headings, one detail line per month, and the
// block after each closed calendar year.
#include <string_view>

#include "text/format_template.h"
#include "text/line_placement.h"
#include "report/picture_templates.h"
#include "report/report_writer.h"

namespace amortize {

void write_column_headings(ReportChannel& channel, Console& screen) {
  channel.write_printer_sequence(PrinterSequence::kTableSetup);

  tab_to_column(channel, 55);
  write_plain_item(channel, "TOTAL       OUTSTANDING");
  end_line(channel);

  tab_to_column(channel, 1);
  write_plain_item(channel, "MONTH");
  tab_to_column(channel, 11);
  write_plain_item(channel, "MONTHLY      INTEREST      PRINCIPAL      PRINCIPAL        LOAN");
  end_line(channel);

  // On the printer the underline command's "-1" counts two columns, so the
  // tabs of this line stop two positions earlier on paper than on the screen.
  tab_to_column(channel, 1);
  channel.write_printer_sequence(PrinterSequence::kUnderlineOn);
  write_plain_item(channel, "/YEAR");
  tab_to_column(channel, 13);
  write_plain_item(channel, "PAYMENT");
  tab_to_column(channel, 26);
  write_plain_item(channel, " PAID/MO");
  tab_to_column(channel, 40);
  write_plain_item(channel, " PAID/MO ");
  tab_to_column(channel, 54);
  write_plain_item(channel, "   PAID  ");
  tab_to_column(channel, 68);
  write_plain_item(channel, "   BALANCE  ");
  end_line(channel);
  channel.write_printer_sequence(PrinterSequence::kUnderlineOff);

  // This one empty line is the screen's own, also when the report is printed.
  screen.end_line();
  end_line(channel);
}

void ScheduleTableWriter::detail_row(const ScheduleRow& row) {
  const long double year = wide(row.year);
  std::string_view detail = picture::kDetail;
  Item year_value(0.0f);
  if (year < kYearBase2000) {
    year_value = Item(to_single(year - kYearBase1900));
  } else {
    const long double short_year = year - kYearBase2000;
    if (ShortYearText::is_text_year(short_year)) detail = picture::kDetailTextYear;
    year_value = year_text_.item(to_single(short_year));
  }
  write_templated_statement(channel_, detail,
                            {row.month, year_value, row.payment, row.interest, row.principal,
                             row.principal_repaid, row.balance});
}

void ScheduleTableWriter::year_total(float year, double amount) {
  end_line(channel_);
  write_plain_statement(channel_, {"TOTAL INTEREST FOR", year, "IS $"}, false);
  write_templated_statement(channel_, picture::kYearTotal, {amount});
  end_line(channel_);
}

}  // namespace amortize
