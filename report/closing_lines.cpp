// The closing section after the final row of the schedule.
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
void write_rate_change(LoanRecord& loan, ReportChannel& channel, long double j) {
  RateChangeTable& changes = loan.rate_changes;
  const float change_year = changes.change_year[j];
  const bool text_year = change_year < 10;
  if (text_year) {
    loan.short_year = change_year;
    make_short_year_text(loan);
  }
  const Item year = text_year ? Item(std::string_view(loan.short_year_text).substr(0, 2))
                              : Item(change_year);
  const float change_month = changes.change_month[j];
  empty_lines(channel, 2);

  write_plain_statement(channel, {"INTEREST ADDED TO BALANCE ", change_month, "/", year, "  = $"},
                        false);
  write_templated_statement(channel, picture::kYearTotal,
                            {changes.interest_adjustment[j]});

  const long double before_change = wide(changes.effective_month[j]) - kOneSingle;
  const double balance = to_double(wide(loan.principal) - wide(loan.tables.principal_repaid[before_change]));
  write_plain_statement(channel, {"NEW LOAN BALANCE EFFECTIVE", change_month, "/", year, "  = $"},
                        false);
  write_templated_statement(channel, picture::kYearTotal, {balance});
}

}  // namespace

void write_closing_lines(LoanRecord& loan, ReportChannel& channel) {
  const long double final_month = wide(loan.current_month);

  end_line(channel);
  write_plain_statement(channel, {"TOTAL INTEREST FOR", loan.tables.year_of[final_month], "IS $"},
                        false);
  write_templated_statement(channel, picture::kYearTotal, {loan.year_interest});
  loan.total_interest = to_double(wide(loan.total_interest) + wide(loan.year_interest));

  empty_lines(channel, 2);
  write_plain_statement(channel, {"TOTAL INTEREST PAID IN LIFE OF LOAN = $"}, false);
  write_templated_statement(channel, picture::kLifeTotal, {loan.total_interest});

  empty_lines(channel, 2);
  const double total_of_payments = to_double(wide(loan.total_interest) + wide(loan.principal));
  write_plain_statement(channel, {"TOTAL OF PAYMENTS IN LIFE OF LOAN   = $"}, false);
  write_templated_statement(channel, picture::kLifeTotal, {total_of_payments});

  const long double change_count = wide(loan.rate_change_count);
  for (long double j = 1; j <= change_count; j += 1) write_rate_change(loan, channel, j);

  empty_lines(channel, 2);

  // A single-payment loan (a term of at most six months) sits at month index
  // 1 whatever its due month and is never extended, so the comparison with
  // the term says nothing about it.
  if (wide(loan.term_months) <= kSixSingle) return;
  const long double extension = final_month - agreed_last_month(loan);
  if (extension > 0) {
    write_plain_statement(channel, {"LOAN EXTENDED BY", to_single(extension), "MONTHS"});
  }
}

}  // namespace amortize
