// The closing section after the final row of the schedule.
#include <optional>
#include <string_view>

#include "text/format_template.h"
#include "text/line_placement.h"
#include "report/picture_templates.h"
#include "report/report_writer.h"

namespace amortize {

namespace {

void empty_lines(ReportChannel& channel, int count) {
  for (int i = 0; i < count; ++i) end_line(channel);
}

// The interest carried into the balance at one change, and the balance after
// its change month. A year below 10 is shown as a two-digit text.
void write_rate_change(ShortYearText& year_text, ReportChannel& channel,
                       const LoanClosing& closing, int j) {
  const ClosedRateChange change = closing.rate_change(j);
  const Item year = year_text.item(change.year);
  empty_lines(channel, 2);

  write_plain_statement(channel, {"INTEREST ADDED TO BALANCE ", change.month, "/", year, "  = $"},
                        false);
  write_templated_statement(channel, picture::kYearTotal, {change.interest_added});

  const double balance = closing.balance_after_change(j);
  write_plain_statement(channel, {"NEW LOAN BALANCE EFFECTIVE", change.month, "/", year, "  = $"},
                        false);
  write_templated_statement(channel, picture::kYearTotal, {balance});
}

}  // namespace

void ScheduleTableWriter::loan_closed(const LoanClosing& closing) {
  // Each figure is asked for right before the line that needs it, so an error
  // of a figure ends the report after the lines before it.
  end_line(channel_);
  write_plain_statement(channel_, {"TOTAL INTEREST FOR", closing.last_year(), "IS $"}, false);
  write_templated_statement(channel_, picture::kYearTotal, {closing.last_year_interest()});
  const double life_interest = closing.life_interest();

  empty_lines(channel_, 2);
  write_plain_statement(channel_, {"TOTAL INTEREST PAID IN LIFE OF LOAN = $"}, false);
  write_templated_statement(channel_, picture::kLifeTotal, {life_interest});

  empty_lines(channel_, 2);
  const double total_of_payments = closing.total_of_payments();
  write_plain_statement(channel_, {"TOTAL OF PAYMENTS IN LIFE OF LOAN   = $"}, false);
  write_templated_statement(channel_, picture::kLifeTotal, {total_of_payments});

  const int change_count = closing.rate_change_count();
  for (int j = 1; j <= change_count; ++j) write_rate_change(year_text_, channel_, closing, j);

  empty_lines(channel_, 2);

  if (const std::optional<float> extension = closing.extension_months()) {
    write_plain_statement(channel_, {"LOAN EXTENDED BY", *extension, "MONTHS"});
  }
}

}  // namespace amortize
