#include "engine/rate_change.h"

#include "engine/fills.h"

namespace amortize {

namespace {

// Constants of the recomputation at the precision the figures give them: the
// 30 that the days are taken from is a single, the divisor 30 a double.
constexpr long double kThirtySingle = wide(30.0f);

// The term grows a year at a time from the agreed last month on, while the
// balance before the current last month still covers a payment; it ends at
// the payoff month or when a pass reaches its last month with less owing.
void extend_term(LoanRecord& loan, long double agreed_last) {
  const long double payment = wide(loan.monthly_payment);
  for (;;) {
    loan.last_month_index = last_month_of_term(loan);
    const long double last = wide(loan.last_month_index);
    bool another_year = false;
    for (loan.current_month = to_single(agreed_last); wide(loan.current_month) <= last;
         advance_month(loan)) {
      const long double k = wide(loan.current_month);
      charge_interest(loan, k);
      take_payment(loan, k, loan.monthly_payment);
      if (k == last && balance_before(loan, k) >= payment) {
        loan.term_years = to_single(wide(loan.term_years) + kOneSingle);
        another_year = true;
        break;
      }
      if (repaid_by(loan, k)) return;
    }
    if (!another_year) return;
  }
}

void apply_change(LoanRecord& loan, long double j) {
  ScheduleTables& t = loan.tables;
  RateChangeTable& changes = loan.rate_changes;
  const long double e = wide(changes.effective_month[j]);
  const long double d = wide(changes.days_at_old_rate[j]);
  const long double payment = wide(loan.monthly_payment);
  const long double agreed_last = agreed_last_month(loan);

  // Month e's interest at the old rate, from the fill or the change before.
  changes.interest_adjustment[j] = to_double(d * wide(t.interest_for[e]) / kThirtyDouble);
  const long double adjustment = wide(changes.interest_adjustment[j]);
  t.principal_repaid[e - kOneSingle] =
      to_double(wide(t.principal_repaid[e - kOneSingle]) - adjustment);
  loan.monthly_rate = to_single(wide(changes.new_rate_percent[j]) / kTwelveHundredSingle);

  loan.last_month_index = last_month_of_term(loan);
  const long double last = wide(loan.last_month_index);
  for (loan.current_month = changes.effective_month[j]; wide(loan.current_month) <= last;
       advance_month(loan)) {
    const long double k = wide(loan.current_month);
    charge_interest(loan, k);
    if (k == e) {
      // The new rate for the rest of the month, the old one for its first
      // d days: the adjustment is charged here as well as carried.
      t.interest_for[k] = to_double((kThirtySingle - d) * wide(t.interest_for[k]) /
                                        kThirtyDouble + adjustment);
    }
    take_payment(loan, k, loan.monthly_payment);
    // Strictly above the payment here; the extension itself goes on while
    // the balance is at least the payment.
    if (k == agreed_last && balance_before(loan, k) > payment) {
      loan.term_years = to_single(wide(loan.term_years) + kOneSingle);
      extend_term(loan, agreed_last);
      return;
    }
  }
}

}  // namespace

void recompute_rate_changes(LoanRecord& loan, FiguringProgress* progress) {
  const long double count = wide(loan.rate_change_count);
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    if (progress != nullptr) progress->rate_change = static_cast<int>(j);
    apply_change(loan, j);
  }
}

float effective_month(float change_month, float change_year, float first_due_year) {
  const float months = to_single((wide(change_year) - wide(first_due_year)) * kTwelveSingle +
                                 wide(change_month) + kOneSingle);
  if (wide(months) > kZeroSingle) return months;
  return to_single(((kHundredSingle - wide(first_due_year)) + wide(change_year)) * kTwelveSingle +
                   wide(change_month) + kOneSingle);
}

void refigure_effective_months(LoanRecord& loan) {
  RateChangeTable& changes = loan.rate_changes;
  const long double count = wide(loan.rate_change_count);
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    changes.effective_month[j] =
        effective_month(changes.change_month[j], changes.change_year[j], loan.first_due_year);
  }
}

void settle_first_due_month(LoanRecord& loan) {
  if (loan.fixed_rate_flag != 0 || loan.first_due_month != kThirteenthMonth) return;
  const DueMonth january = without_month_thirteen(first_due(loan));
  loan.first_due_month = january.month;
  loan.first_due_year = january.year;
  refigure_effective_months(loan);
}

float rate_in_force(const LoanRecord& loan, long double k) {
  const RateChangeTable& changes = loan.rate_changes;
  float rate = loan.rate_percent;
  const long double count = wide(loan.rate_change_count);
  // Each change figures its months again from its effective month on, so a
  // later change wins over an earlier one from its own month.
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    if (k >= wide(changes.effective_month[j])) rate = changes.new_rate_percent[j];
  }
  return rate;
}

}  // namespace amortize
