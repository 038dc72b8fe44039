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

void produce_row(const LoanRecord& loan, RowFeed& feed, long double k, double payment,
                 double principal_part) {
  const ScheduleTables& t = loan.tables;
  ScheduleRow row;
  row.number = ++feed.rows;
  row.month_index = to_single(k);
  row.month = t.month_of[k];
  row.year = t.year_of[k];
  row.rate_percent = feed.rates_changed ? rate_in_force(loan, k) : loan.rate_percent;
  row.payment = payment;
  row.interest = t.interest_for[k];
  row.principal = principal_part;
  row.principal_repaid = t.principal_repaid[k];
  row.balance = to_double(wide(loan.principal) - wide(t.principal_repaid[k]));
  feed.sink.detail_row(row);
}

void close_year(LoanRecord& loan, RowFeed& feed, float year) {
  feed.sink.year_total(year, loan.year_interest);
  loan.total_interest = to_double(wide(loan.total_interest) + wide(loan.year_interest));
  loan.year_interest = 0;
}

// The final month takes whatever balance is left before it, plus its
// interest: the cents lost to rounding, an early payoff, or a balloon.
void finish_final_month(LoanRecord& loan, long double k) {
  ScheduleTables& t = loan.tables;
  const long double repaid_before = wide(t.principal_repaid[k - kOneSingle]);
  loan.final_payment =
      to_double((wide(loan.principal) - repaid_before) + wide(t.interest_for[k]));
  loan.final_principal = to_double(wide(loan.final_payment) - wide(t.interest_for[k]));
  t.principal_repaid[k] = to_double(repaid_before + wide(loan.final_principal));
}

// The final row, then straight on to the closing lines.
WalkEnd produce_final_row(const LoanRecord& loan, RowFeed& feed) {
  produce_row(loan, feed, wide(loan.current_month), loan.final_payment, loan.final_principal);
  feed.sink.loan_closed(LoanClosing(loan));
  return WalkEnd::kCompleted;
}

WalkEnd walk_schedule(LoanRecord& loan, RowFeed& feed) {
  ScheduleTables& t = loan.tables;
  const long double first_month = wide(loan.first_due_month);
  // The first year ends on the agreed term, whatever an extension did.
  const long double last_of_agreed_term = agreed_last_month(loan);
  const long double first_year = full_year(wide(loan.first_due_year));

  loan.total_interest = 0;
  loan.year_interest = 0;
  for (loan.current_month = loan.first_due_month; wide(loan.current_month) <= kTwelveSingle;
       advance_month(loan)) {
    const long double k = wide(loan.current_month);
    loan.current_payment = k == first_month ? loan.first_payment : loan.monthly_payment;
    loan.year_interest = to_double(wide(loan.year_interest) + wide(t.interest_for[k]));
    t.year_of[k] = to_single(first_year);
    t.month_of[k] = loan.current_month;
    if (k == last_of_agreed_term || repaid_by(loan, k)) {
      finish_final_month(loan, k);
      return produce_final_row(loan, feed);
    }
    produce_row(loan, feed, k, loan.current_payment, t.principal_for[k]);
  }
  close_year(loan, feed, to_single(first_year));

  loan.last_month_index = last_month_of_term(loan);
  const long double last = wide(loan.last_month_index);
  for (loan.current_month = to_single(kThirteenSingle); wide(loan.current_month) <= last;
       advance_month(loan)) {
    if (loan.full_schedule == "N") return WalkEnd::kCutOff;
    const long double k = wide(loan.current_month);
    loan.current_payment = loan.monthly_payment;
    loan.year_interest = to_double(wide(loan.year_interest) + wide(t.interest_for[k]));
    const long double whole_years = wide(to_single(std::floor(k / kTwelveSingle)));
    const long double month = k - kTwelveSingle * whole_years;
    const bool december = month == kZeroSingle;
    t.year_of[k] = to_single(first_year + whole_years - (december ? kOneSingle : kZeroSingle));
    t.month_of[k] = to_single(december ? kTwelveSingle : month);
    if (k == last || repaid_by(loan, k)) {
      finish_final_month(loan, k);
      return produce_final_row(loan, feed);
    }
    produce_row(loan, feed, k, loan.current_payment, t.principal_for[k]);
    if (december) close_year(loan, feed, t.year_of[k]);
  }
  // Only month answers that are not whole numbers step past the last month;
  // the loop's exit value is then the final month.
  finish_final_month(loan, wide(loan.current_month));
  return produce_final_row(loan, feed);
}

}  // namespace

WalkEnd figure_loan(LoanRecord& loan, ScheduleSink& sink,
                    void (*recompute_rate_changes)(LoanRecord&, FiguringProgress*),
                    FiguringProgress* progress) {
  FiguringProgress untracked;
  FiguringProgress& at = progress != nullptr ? *progress : untracked;
  at = FiguringProgress{FiguringStep::kPayment, 0};
  const PaymentPath path = compute_payment(loan);
  at.step = FiguringStep::kFill;
  switch (path) {
    case PaymentPath::kSinglePayment: {
      // No fill, no rate changes, no monthly loop: straight to the final row.
      enter_single_payment(loan);
      at.step = FiguringStep::kWalk;
      RowFeed feed{sink, false};
      return produce_final_row(loan, feed);
    }
    case PaymentPath::kLevel:
      fill_level(loan);
      break;
    case PaymentPath::kAddOn:
      fill_add_on(loan);
      break;
  }
  const bool rates_changed =
      wide(loan.fixed_rate_flag) == kZeroSingle && recompute_rate_changes != nullptr;
  if (rates_changed) {
    at.step = FiguringStep::kRateChange;
    recompute_rate_changes(loan, &at);
  }
  at = FiguringProgress{FiguringStep::kWalk, 0};
  RowFeed feed{sink, rates_changed};
  return walk_schedule(loan, feed);
}

}  // namespace amortize
