// The heading block of the report, and the two-digit year text that the
// heading, the detail lines and the closing lines share.
#include <cmath>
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

// The text of a whole year number 0..9 ("00".."09"); any other value leaves
// the text as it was, which is what the rate lines and the year column show.
void set_short_year_text(LoanRecord& loan, float value) {
  if (value >= 0 && value <= 9 && std::floor(value) == value) {
    const char text[2] = {'0', static_cast<char>('0' + static_cast<int>(value))};
    loan.short_year_text.assign(text, 2);
  }
}

std::string_view first_two(const std::string& text) {
  return std::string_view(text).substr(0, 2);
}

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

void write_term_line(LoanRecord& loan, ReportChannel& channel) {
  if (term_in_months(loan) <= kSixSingle) {
    // Figured as a single-payment loan of first_period_days days.
    loan.term_extra_months = 0;
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.first_period_days, "DAYS"});
  } else if (loan.term_extra_months == 0) {
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.term_years, "YEARS"});
  } else {
    write_plain_statement(channel, {"TERM OF LOAN IS", loan.term_years, "YEARS,",
                                    loan.term_extra_months, "MONTHS"});
  }
}

// The initial rate is effective from the month before the first payment; a
// January payment shifts to month 13 of the year before for the one line.
void write_first_payment_numeric_year(LoanRecord& loan, ReportChannel& channel) {
  if (loan.fixed_rate_flag == 0) {
    if (loan.first_due_month == 1) {
      loan.first_due_month = 13;
      loan.first_due_year = to_single(wide(loan.first_due_year) - kOneSingle);
    }
    const float month_before = to_single(wide(loan.first_due_month) - kOneSingle);
    write_templated_statement(channel, picture::kRateLine,
                              {"INITIAL INTEREST IS", loan.rate_percent, "% EFFECTIVE",
                               month_before, "/", loan.first_due_year});
    if (loan.first_due_month == 13) {
      loan.first_due_month = 1;
      loan.first_due_year = to_single(wide(loan.first_due_year) + kOneSingle);
    }
  }
  write_plain_statement(channel,
                        {"FIRST PAYMENT DUE", loan.first_due_month, "/", loan.first_due_year});
}

// Years 0..9 are written as two-digit texts; the year before year 0 is 99.
void write_first_payment_text_year(LoanRecord& loan, ReportChannel& channel) {
  if (loan.fixed_rate_flag == 0) {
    // A month 13 (from the change menu) leaves the line as January of the
    // next year, the numeric year raised with it as for years from 10 on.
    const bool month_thirteen = loan.first_due_month == 13;
    loan.short_year = loan.first_due_year;
    if (loan.first_due_month == 1) {
      loan.first_due_month = 13;
      loan.short_year = to_single(wide(loan.short_year) - kOneSingle);
      make_short_year_text(loan);
      if (loan.short_year < 0) {
        loan.first_due_year_text = "99";
        loan.short_year = 99;
      } else {
        loan.first_due_year_text = first_two(loan.short_year_text);
      }
    }
    const float month_before = to_single(wide(loan.first_due_month) - kOneSingle);
    write_templated_statement(channel, picture::kRateLineTextYear,
                              {"INITIAL INTEREST IS", loan.rate_percent, "% EFFECTIVE",
                               month_before, "/", Item(loan.first_due_year_text)});
    if (loan.first_due_month == 13) loan.first_due_month = 1;
    if (month_thirteen) loan.first_due_year = to_single(wide(loan.first_due_year) + kOneSingle);
    if (loan.first_due_month == 1) {
      loan.short_year = to_single(wide(loan.short_year) + kOneSingle);
      make_short_year_text(loan);
    }
    if (loan.short_year == 100) {
      loan.short_year = 0;
      make_short_year_text(loan);
    }
    loan.first_due_year_text = first_two(loan.short_year_text);
    if (loan.first_due_year >= 10) {
      // Month 13 of year 9 became January of year 10, written as a number.
      write_plain_statement(channel,
                            {"FIRST PAYMENT DUE", loan.first_due_month, "/", loan.first_due_year});
      return;
    }
  }
  write_plain_statement(channel, {"FIRST PAYMENT DUE", loan.first_due_month, "/",
                                  Item(loan.first_due_year_text)});
}

void write_rate_changes(LoanRecord& loan, ReportChannel& channel) {
  end_line(channel);
  const long double count = wide(loan.rate_change_count);
  const RateChangeTable& changes = loan.rate_changes;
  for (long double j = 1; j <= count; j += 1) {
    loan.short_year = changes.change_year[j];
    if (loan.short_year < 10) {
      make_short_year_text(loan);
      write_templated_statement(channel, picture::kRateLineTextYear,
                                {"INTEREST CHANGED TO", changes.new_rate_percent[j],
                                 "% EFFECTIVE", changes.change_month[j], "/",
                                 first_two(loan.short_year_text)});
    } else {
      write_templated_statement(channel, picture::kRateLine,
                                {"INTEREST CHANGED TO", changes.new_rate_percent[j],
                                 "% EFFECTIVE", changes.change_month[j], "/",
                                 changes.change_year[j]});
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

void make_short_year_text(LoanRecord& loan) { set_short_year_text(loan, loan.short_year); }

void write_report_heading(LoanRecord& loan, ReportChannel& channel) {
  channel.write_printer_sequence(PrinterSequence::kHeadingSetup);
  if (loan.first_due_year < 10) {
    set_short_year_text(loan, loan.first_due_year);
    loan.first_due_year_text = first_two(loan.short_year_text);
  }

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
  if (loan.first_due_year >= 10) {
    write_first_payment_numeric_year(loan, channel);
  } else {
    write_first_payment_text_year(loan, channel);
  }

  if (term_in_months(loan) == kZeroSingle) {
    // A single-payment loan is figured over the whole months of its days.
    loan.term_extra_months =
        to_single(std::floor(wide(loan.first_period_days) / kThirtyDouble));
    return;
  }
  const float whole_days =
      to_single(std::floor(wide(loan.first_period_days) + kHalfDouble));
  write_plain_statement(channel, {"DAYS TO 1ST PAYMENT ARE", whole_days});
  if (loan.fixed_rate_flag == 0) write_rate_changes(loan, channel);
}

}  // namespace amortize
