// The schedule table: column headings, one detail line per month, and the
// block after each closed calendar year.
#include <string_view>

#include "text/format_template.h"
#include "text/line_placement.h"
#include "report/report_writer.h"

namespace amortize {

namespace {

// Month, year, then payment, interest, principal, total principal paid and
// balance; the second template takes the year as a two-character text.
constexpr std::string_view kDetailTemplate =
    "## ## #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";
constexpr std::string_view kDetailTemplateTextYear =
    "## \\\\ #######,.##   #######,.##   #######,.##   #########,.##   #########,.##";
static_assert(kDetailTemplate.size() == 77);
static_assert(kDetailTemplateTextYear.size() == 77);

}  // namespace

void write_column_headings(LoanRecord& loan, ReportChannel& channel, Console& screen) {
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

  loan.detail_template = kDetailTemplate;
  loan.detail_template_text_year = kDetailTemplateTextYear;
}

void ScheduleTableWriter::detail_row(const ScheduleRow& row) {
  const long double year = wide(row.year);
  const std::string* picture = &loan_.detail_template;
  Item year_value(0.0f);
  if (year < 2000.0L) {
    year_value = Item(to_single(year - 1900.0L));
  } else if (year - 2000.0L < 10.0L) {
    loan_.short_year = to_single(year - 2000.0L);
    make_short_year_text(loan_);
    picture = &loan_.detail_template_text_year;
    year_value = Item(std::string_view(loan_.short_year_text).substr(0, 2));
  } else {
    year_value = Item(to_single(year - 2000.0L));
  }
  write_templated_statement(channel_, *picture,
                            {row.month, year_value, row.payment, row.interest, row.principal,
                             row.principal_repaid, row.balance});
}

void ScheduleTableWriter::year_total(float year, double amount) {
  end_line(channel_);
  write_plain_statement(channel_, {"TOTAL INTEREST FOR", year, "IS $"}, false);
  write_templated_statement(channel_, loan_.year_total_template, {amount});
  end_line(channel_);
}

}  // namespace amortize
