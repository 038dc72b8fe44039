// The heading block of the report.
#include <cmath>
#include <string>
#include <string_view>

#include "text/format_template.h"
#include "text/line_placement.h"
#include "report/picture_templates.h"
#include "report/report_writer.h"

namespace amortize {

namespace {

// Principals from here on need the template with one more position for the
// third comma.
constexpr long double kWidePrincipal = 10000000.0L;

void write_title(const LoanRecord& loan, ReportChannel& channel) {
  if (is_home_loan(loan)) {
    write_plain_statement(channel, {"AMORTIZATION SCHEDULE FOR ", Item(loan.loan_type), " LOAN"});
    return;
  }
  write_plain_statement(channel, {"PAYMENT SCHEDULE FOR ", Item(loan.loan_type), " LOAN"});
  if (loan.interest_method == "R") {
    write_plain_statement(channel, {"      BY RULE OF 78's"});
  } else {
    write_plain_statement(channel, {"       SIMPLE INTEREST"});
  }
}

void write_principal_line(const LoanRecord& loan, ReportChannel& channel) {
  write_plain_statement(channel, {"LOAN PRINCIPAL IS $"}, false);
  const std::string_view amount =
      wide(loan.principal) < kWidePrincipal ? picture::kYearTotal : picture::kLifeTotal;
  write_templated_statement(channel, amount, {loan.principal});
}

void write_term_line(const LoanRecord& loan, ReportChannel& channel) {
  if (term_form(loan) != TermForm::kMonths) {
    // Figured as a single payment of first_period_days days.
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.first_period_days, "DAYS"});
  } else if (loan.term_extra_months == 0) {
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.term_years, "YEARS"});
  } else {
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.term_years, "YEARS,",
                                    loan.term_extra_months, "MONTHS"});
  }
}

// A variable-rate loan's initial rate is effective from the month before the
// first payment, and its first payment in month 13 is shown as January of
// the next year (as settle_first_due_month then makes it).
void write_first_payment_numeric_year(const LoanRecord& loan, ReportChannel& channel) {
  DueMonth shown = first_due(loan);
  if (loan.fixed_rate_flag == 0) {
    const DueMonth before = month_before(shown);
    write_templated_statement(channel, picture::kRateLine,
                              {"INITIAL INTEREST IS", loan.rate_percent, "% EFFECTIVE",
                               before.month, "/", before.year});
    shown = without_month_thirteen(shown);
  }
  write_plain_statement(channel, {"FIRST PAYMENT DUE", shown.month, "/", shown.year});
}

// Years 0..9 are written as two-digit texts; the year before year 0 is 99.
void write_first_payment_text_year(const LoanRecord& loan, ShortYearText& year_text,
                                   ReportChannel& channel) {
  const DueMonth due = first_due(loan);
  year_text.make(due.year);
  std::string text(year_text.text());
  if (loan.fixed_rate_flag != 0) {
    write_plain_statement(channel, {"FIRST PAYMENT DUE", due.month, "/", Item(text)});
    return;
  }
  float short_year = due.year;
  if (due.month == 1) {
    short_year = to_single(wide(short_year) - kOneSingle);
    year_text.make(short_year);
    if (short_year < 0) {
      text = "99";
      short_year = 99;
    } else {
      text = year_text.text();
    }
  }
  write_templated_statement(channel, picture::kRateLineTextYear,
                            {"INITIAL INTEREST IS", loan.rate_percent, "% EFFECTIVE",
                             month_before(due).month, "/", Item(text)});
  // A month 13 (from the change menu) leaves the line as January of the
  // next year, the numeric year raised with it as for years from 10 on.
  const DueMonth shown = without_month_thirteen(due);
  if (shown.month == 1) {
    short_year = to_single(wide(short_year) + kOneSingle);
    year_text.make(short_year);
  }
  if (short_year == 100) year_text.make(0);
  if (shown.year >= 10) {
    // Month 13 of year 9 became January of year 10, written as a number.
    write_plain_statement(channel, {"FIRST PAYMENT DUE", shown.month, "/", shown.year});
    return;
  }
  write_plain_statement(channel, {"FIRST PAYMENT DUE", shown.month, "/", year_text.text()});
}

void write_rate_changes(const LoanRecord& loan, ShortYearText& year_text,
                        ReportChannel& channel) {
  end_line(channel);
  const long double count = wide(loan.rate_change_count);
  const RateChangeTable& changes = loan.rate_changes;
  for (long double j = 1; j <= count; j += 1) {
    const float change_year = changes.change_year[j];
    if (change_year < 10) {
      year_text.make(change_year);
      write_templated_statement(channel, picture::kRateLineTextYear,
                                {"INTEREST CHANGED TO", changes.new_rate_percent[j],
                                 "% EFFECTIVE", changes.change_month[j], "/",
                                 year_text.text()});
    } else {
      write_templated_statement(channel, picture::kRateLine,
                                {"INTEREST CHANGED TO", changes.new_rate_percent[j],
                                 "% EFFECTIVE", changes.change_month[j], "/", change_year});
    }
    const float days = changes.days_at_old_rate[j];
    if (days != 0) {
      const float whole_days = to_single(std::floor(wide(days) + kHalfDouble));
      write_templated_statement(channel, picture::kDaysAdded,
                                {whole_days, "DAYS INTEREST ADDED TO LOAN BALANCE"});
    } else {
      write_plain_statement(channel, {"      NO INTEREST ADDED TO LOAN BALANCE"});
    }
  }
}

}  // namespace

void write_report_heading(const LoanRecord& loan, ShortYearText& year_text,
                          ReportChannel& channel) {
  channel.write_printer_sequence(PrinterSequence::kHeadingSetup);

  write_plain_statement(channel, {Item(loan.borrower_name)});
  write_plain_statement(channel, {Item(loan.borrower_street)});
  write_plain_statement(channel, {Item(loan.borrower_city_state)});
  end_line(channel);
  write_title(loan, channel);
  end_line(channel);
  write_principal_line(loan, channel);
  write_term_line(loan, channel);
  if (loan.fixed_rate_flag != 0) {
    write_plain_statement(channel, {"INTEREST RATE IS", loan.rate_percent, "%"});
  }
  if (loan.first_due_year < 10) {
    write_first_payment_text_year(loan, year_text, channel);
  } else {
    write_first_payment_numeric_year(loan, channel);
  }

  // A loan of days has no days to its first payment and no rate changes.
  if (term_form(loan) == TermForm::kDays) return;
  const float whole_days =
      to_single(std::floor(wide(loan.first_period_days) + kHalfDouble));
  write_plain_statement(channel, {"DAYS TO 1ST PAYMENT ARE", whole_days});
  if (loan.fixed_rate_flag == 0) write_rate_changes(loan, year_text, channel);
}

}  // namespace amortize
