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

void write_title(const LoanAnswers& answers, ReportChannel& channel) {
  if (is_home_loan(answers)) {
    write_plain_statement(channel, {"AMORTIZATION SCHEDULE FOR ", Item(answers.loan_type), " LOAN"});
    return;
  }
  write_plain_statement(channel, {"PAYMENT SCHEDULE FOR ", Item(answers.loan_type), " LOAN"});
  if (answers.interest_method == "R") {
    write_plain_statement(channel, {"      BY RULE OF 78's"});
  } else {
    write_plain_statement(channel, {"       SIMPLE INTEREST"});
  }
}

void write_principal_line(const LoanAnswers& answers, ReportChannel& channel) {
  write_plain_statement(channel, {"LOAN PRINCIPAL IS $"}, false);
  const std::string_view amount =
      wide(answers.principal) < kWidePrincipal ? picture::kYearTotal : picture::kLifeTotal;
  write_templated_statement(channel, amount, {answers.principal});
}

void write_term_line(const LoanAnswers& answers, ReportChannel& channel) {
  if (term_form(answers) != TermForm::kMonths) {
    // Figured as a single payment of first_period_days days.
    write_plain_statement(channel, {"TERM OF LOAN IS", answers.first_period_days, "DAYS"});
  } else if (answers.term_extra_months == 0) {
    write_plain_statement(channel, {"TERM OF LOAN IS", answers.term_years, "YEARS"});
  } else {
    write_plain_statement(channel, {"TERM OF LOAN IS", answers.term_years, "YEARS,",
                                    answers.term_extra_months, "MONTHS"});
  }
}

// A variable-rate loan's initial rate is effective from the month before the
// first payment, and its first payment in month 13 is shown as January of
// the next year (as settle_first_due_month then makes it).
void write_first_payment_numeric_year(const LoanAnswers& answers, bool fixed_rate,
                                      ReportChannel& channel) {
  DueMonth shown = first_due(answers);
  if (!fixed_rate) {
    const DueMonth before = month_before(shown);
    write_templated_statement(channel, picture::kRateLine,
                              {"INITIAL INTEREST IS", answers.rate_percent, "% EFFECTIVE",
                               before.month, "/", before.year});
    shown = without_month_thirteen(shown);
  }
  write_plain_statement(channel, {"FIRST PAYMENT DUE", shown.month, "/", shown.year});
}

// Years below 10 are written as two-digit texts. A variable-rate loan's
// initial rate is effective from the month before the first payment (a
// January's from December of the year before, and the year before a year
// below 1 is 99, whose next year is 00), and its first payment in month 13
// is shown as January of the next year: month 13 of year 9 becomes January
// of year 10, written as a number.
void write_first_payment_text_year(const LoanAnswers& answers, bool fixed_rate,
                                   ShortYearText& year_text, ReportChannel& channel) {
  const DueMonth due = first_due(answers);
  if (fixed_rate) {
    write_plain_statement(channel, {"FIRST PAYMENT DUE", due.month, "/", year_text.item(due.year)});
    return;
  }
  const DueMonth before = month_before(due);
  const bool before_year_zero = due.month == 1 && before.year < 0;
  write_templated_statement(
      channel, picture::kRateLineTextYear,
      {"INITIAL INTEREST IS", answers.rate_percent, "% EFFECTIVE", before.month, "/",
       before_year_zero ? Item(ShortYearText::kYearBeforeZero) : year_text.item(before.year)});
  const DueMonth shown = without_month_thirteen(due);
  write_plain_statement(channel, {"FIRST PAYMENT DUE", shown.month, "/",
                                  year_text.item(before_year_zero ? 0.0f : shown.year)});
}

void write_rate_changes(const LoanAnswers& answers, ShortYearText& year_text,
                        ReportChannel& channel) {
  end_line(channel);
  const long double count = wide(answers.rate_change_count);
  const RateChangeTable& changes = answers.rate_changes;
  for (long double j = 1; j <= count; j += 1) {
    const float change_year = changes.change_year[j];
    write_templated_statement(
        channel,
        ShortYearText::is_text_year(change_year) ? picture::kRateLineTextYear : picture::kRateLine,
        {"INTEREST CHANGED TO", changes.new_rate_percent[j], "% EFFECTIVE",
         changes.change_month[j], "/", year_text.item(change_year)});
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

void write_report_heading(const LoanAnswers& answers, const LoanFigures& figures,
                          ShortYearText& year_text, ReportChannel& channel) {
  const bool fixed_rate = figures.fixed_rate_flag != 0;
  channel.write_printer_sequence(PrinterSequence::kHeadingSetup);

  write_plain_statement(channel, {Item(answers.borrower_name)});
  write_plain_statement(channel, {Item(answers.borrower_street)});
  write_plain_statement(channel, {Item(answers.borrower_city_state)});
  end_line(channel);
  write_title(answers, channel);
  end_line(channel);
  write_principal_line(answers, channel);
  write_term_line(answers, channel);
  if (fixed_rate) {
    write_plain_statement(channel, {"INTEREST RATE IS", answers.rate_percent, "%"});
  }
  if (ShortYearText::is_text_year(answers.first_due_year)) {
    write_first_payment_text_year(answers, fixed_rate, year_text, channel);
  } else {
    write_first_payment_numeric_year(answers, fixed_rate, channel);
  }

  // A loan of days has no days to its first payment and no rate changes.
  if (term_form(answers) == TermForm::kDays) return;
  const float whole_days =
      to_single(std::floor(wide(answers.first_period_days) + kHalfDouble));
  write_plain_statement(channel, {"DAYS TO 1ST PAYMENT ARE", whole_days});
  if (!fixed_rate) write_rate_changes(answers, year_text, channel);
}

}  // namespace amortize
