#include "engine/rate_change.h"

#include <string>

#include "engine/fills.h"

namespace amortize {

namespace {

// Constants of the recomputation at the precision the figures give them: the
// 30 that the days are taken from is a single, the divisor 30 a double.
constexpr long double kThirtySingle = wide(30.0f);

// The term grows a year at a time from the agreed last month on, while the
// balance before the current last month still covers a payment; it ends at
// the payoff month or when a pass reaches its last month with less owing.
void extend_term(Figuring& f, long double agreed_last) {
  const long double payment = wide(f.figures.monthly_payment);
  for (;;) {
    const long double last = wide(last_month_of_term(f.answers));
    bool another_year = false;
    for (f.current_month = to_single(agreed_last); wide(f.current_month) <= last;
         advance_month(f)) {
      const long double k = wide(f.current_month);
      charge_interest(f, k);
      take_payment(f.figures, k, f.figures.monthly_payment);
      if (k == last && balance_before(f.answers, f.figures, k) >= payment) {
        extend_term_by_a_year(f.answers);
        another_year = true;
        break;
      }
      if (repaid_by(f, k)) return;
    }
    if (!another_year) return;
  }
}

void apply_change(Figuring& f, long double j) {
  const LoanAnswers& answers = f.answers;
  LoanFigures& figures = f.figures;
  ScheduleTables& t = figures.tables;
  const RateChangeTable& changes = answers.rate_changes;
  const long double e = wide(changes.effective_month[j]);
  const long double d = wide(changes.days_at_old_rate[j]);
  const long double payment = wide(figures.monthly_payment);
  const long double agreed_last = agreed_last_month(answers, figures);

  // Month e's interest at the old rate, from the fill or the change before.
  figures.interest_adjustment[j] = to_double(d * wide(t.interest_for[e]) / kThirtyDouble);
  const long double adjustment = wide(figures.interest_adjustment[j]);
  t.principal_repaid[e - kOneSingle] =
      to_double(wide(t.principal_repaid[e - kOneSingle]) - adjustment);
  figures.monthly_rate = to_single(wide(changes.new_rate_percent[j]) / kTwelveHundredSingle);

  const long double last = wide(last_month_of_term(answers));
  for (f.current_month = changes.effective_month[j]; wide(f.current_month) <= last;
       advance_month(f)) {
    const long double k = wide(f.current_month);
    charge_interest(f, k);
    if (k == e) {
      // The new rate for the rest of the month, the old one for its first
      // d days: the adjustment is charged here as well as carried.
      t.interest_for[k] = to_double((kThirtySingle - d) * wide(t.interest_for[k]) /
                                        kThirtyDouble + adjustment);
    }
    take_payment(figures, k, figures.monthly_payment);
    // Strictly above the payment here; the extension itself goes on while
    // the balance is at least the payment.
    if (k == agreed_last && balance_before(answers, figures, k) > payment) {
      extend_term_by_a_year(f.answers);
      extend_term(f, agreed_last);
      return;
    }
  }
}

}  // namespace

void recompute_rate_changes(Figuring& f) {
  const long double count = wide(f.answers.rate_change_count);
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    f.progress.rate_change = static_cast<int>(j);
    apply_change(f, j);
  }
}

void store_change_date(LoanAnswers& answers, long double j, float month, float year) {
  if (j > RateChangeTable::kLastChange)
    raise_run_time_error(ErrorKind::kSubscriptOutOfRange,
                         "at most " + std::to_string(RateChangeTable::kLastChange) + " rate changes");
  answers.rate_changes.change_month[j] = month;
  answers.rate_changes.change_year[j] = year;
}

float effective_month(float change_month, float change_year, float first_due_year) {
  const float months = to_single((wide(change_year) - wide(first_due_year)) * kTwelveSingle +
                                 wide(change_month) + kOneSingle);
  if (wide(months) > kZeroSingle) return months;
  return to_single(((kHundredSingle - wide(first_due_year)) + wide(change_year)) * kTwelveSingle +
                   wide(change_month) + kOneSingle);
}

void refigure_effective_months(LoanAnswers& answers) {
  RateChangeTable& changes = answers.rate_changes;
  const long double count = wide(answers.rate_change_count);
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    changes.effective_month[j] = effective_month(changes.change_month[j], changes.change_year[j],
                                                 answers.first_due_year);
  }
}

void settle_first_due_month(LoanAnswers& answers, const LoanFigures& figures) {
  if (figures.fixed_rate_flag != 0 || answers.first_due_month != kThirteenthMonth) return;
  const DueMonth january = without_month_thirteen(first_due(answers));
  answers.first_due_month = january.month;
  answers.first_due_year = january.year;
  refigure_effective_months(answers);
}

float rate_in_force(const LoanAnswers& answers, long double k) {
  const RateChangeTable& changes = answers.rate_changes;
  float rate = answers.rate_percent;
  const long double count = wide(answers.rate_change_count);
  // Each change figures its months again from its effective month on, so a
  // later change wins over an earlier one from its own month.
  for (long double j = kOneSingle; j <= count; j += kOneSingle) {
    if (k >= wide(changes.effective_month[j])) rate = changes.new_rate_percent[j];
  }
  return rate;
}

}  // namespace amortize
