#include "engine/schedule.h"

#include <cmath>

#include "engine/fills.h"
#include "engine/rate_change.h"

namespace amortize {

ScheduleSink::~ScheduleSink() = default;

namespace {

constexpr long double kThirteenSingle = wide(13.0f);

// Where the walk's output goes, and how many rows it has had.
struct RowFeed {
  ScheduleSink& sink;
  bool rates_changed;  // the rate changes were figured: each row names its rate
  int rows = 0;
};

void produce_row(const Figuring& f, RowFeed& feed, long double k, double payment,
                 double principal_part) {
  const ScheduleTables& t = f.figures.tables;
  ScheduleRow row;
  row.number = ++feed.rows;
  row.month_index = to_single(k);
  row.month = t.month_of[k];
  row.year = t.year_of[k];
  row.rate_percent = feed.rates_changed ? rate_in_force(f.answers, k) : f.answers.rate_percent;
  row.payment = payment;
  row.interest = t.interest_for[k];
  row.principal = principal_part;
  row.principal_repaid = t.principal_repaid[k];
  row.balance = to_double(wide(f.answers.principal) - wide(t.principal_repaid[k]));
  feed.sink.detail_row(row);
}

void close_year(Figuring& f, RowFeed& feed, float year) {
  feed.sink.year_total(year, f.year_interest);
  f.total_interest = to_double(wide(f.total_interest) + wide(f.year_interest));
  f.year_interest = 0;
}

// The final month takes whatever balance is left before it, plus its
// interest: the cents lost to rounding, an early payoff, or a balloon.
void finish_final_month(Figuring& f, long double k) {
  ScheduleTables& t = f.figures.tables;
  const long double repaid_before = wide(t.principal_repaid[k - kOneSingle]);
  f.final_payment =
      to_double((wide(f.answers.principal) - repaid_before) + wide(t.interest_for[k]));
  f.final_principal = to_double(wide(f.final_payment) - wide(t.interest_for[k]));
  t.principal_repaid[k] = to_double(repaid_before + wide(f.final_principal));
}

// The final row, then straight on to the closing lines.
WalkEnd produce_final_row(const Figuring& f, RowFeed& feed) {
  produce_row(f, feed, wide(f.current_month), f.final_payment, f.final_principal);
  feed.sink.loan_closed(
      LoanClosing(f.answers, f.figures, {f.current_month, f.year_interest, f.total_interest}));
  return WalkEnd::kCompleted;
}

WalkEnd walk_schedule(Figuring& f, RowFeed& feed) {
  const LoanAnswers& answers = f.answers;
  const LoanFigures& figures = f.figures;
  ScheduleTables& t = f.figures.tables;
  const long double first_month = wide(answers.first_due_month);
  // The first year ends on the agreed term, whatever an extension did.
  const long double last_of_agreed_term = agreed_last_month(answers, figures);
  const long double first_year = full_year(wide(answers.first_due_year));

  f.total_interest = 0;
  f.year_interest = 0;
  for (f.current_month = answers.first_due_month; wide(f.current_month) <= kTwelveSingle;
       advance_month(f)) {
    const long double k = wide(f.current_month);
    f.current_payment = k == first_month ? figures.first_payment : figures.monthly_payment;
    f.year_interest = to_double(wide(f.year_interest) + wide(t.interest_for[k]));
    t.year_of[k] = to_single(first_year);
    t.month_of[k] = f.current_month;
    if (k == last_of_agreed_term || repaid_by(f, k)) {
      finish_final_month(f, k);
      return produce_final_row(f, feed);
    }
    produce_row(f, feed, k, f.current_payment, t.principal_for[k]);
  }
  close_year(f, feed, to_single(first_year));

  const long double last = wide(last_month_of_term(answers));
  for (f.current_month = to_single(kThirteenSingle); wide(f.current_month) <= last;
       advance_month(f)) {
    if (answers.full_schedule == "N") return WalkEnd::kCutOff;
    const long double k = wide(f.current_month);
    f.current_payment = figures.monthly_payment;
    f.year_interest = to_double(wide(f.year_interest) + wide(t.interest_for[k]));
    const long double whole_years = wide(to_single(std::floor(k / kTwelveSingle)));
    const long double month = k - kTwelveSingle * whole_years;
    const bool december = month == kZeroSingle;
    t.year_of[k] = to_single(first_year + whole_years - (december ? kOneSingle : kZeroSingle));
    t.month_of[k] = to_single(december ? kTwelveSingle : month);
    if (k == last || repaid_by(f, k)) {
      finish_final_month(f, k);
      return produce_final_row(f, feed);
    }
    produce_row(f, feed, k, f.current_payment, t.principal_for[k]);
    if (december) close_year(f, feed, t.year_of[k]);
  }
  // Only month answers that are not whole numbers step past the last month;
  // the loop's exit value is then the final month.
  finish_final_month(f, wide(f.current_month));
  return produce_final_row(f, feed);
}

}  // namespace

WalkEnd figure_loan(LoanAnswers& answers, LoanFigures& figures, ScheduleSink& sink,
                    FiguringProgress& progress) {
  progress = FiguringProgress{FiguringStep::kPayment, 0, 0};
  Figuring f(answers, figures, progress);
  const PaymentPath path = compute_payment(answers, figures);
  progress.step = FiguringStep::kFill;
  switch (path) {
    case PaymentPath::kSinglePayment: {
      // No fill, no rate changes, no monthly loop: straight to the final row.
      enter_single_payment(f);
      progress.step = FiguringStep::kWalk;
      RowFeed feed{sink, false};
      return produce_final_row(f, feed);
    }
    case PaymentPath::kLevel:
      fill_level(f);
      break;
    case PaymentPath::kAddOn:
      fill_add_on(f);
      break;
  }
  const bool rates_changed = wide(figures.fixed_rate_flag) == kZeroSingle;
  if (rates_changed) {
    progress.step = FiguringStep::kRateChange;
    recompute_rate_changes(f);
  }
  progress.step = FiguringStep::kWalk;
  progress.rate_change = 0;
  RowFeed feed{sink, rates_changed};
  return walk_schedule(f, feed);
}

}  // namespace amortize
