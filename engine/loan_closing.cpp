/*
 * Works out the closing figures of a loan from its answers, figures and totals at each call, and
 * changes none of them. The tables and totals must therefore be complete before anything here is
 * asked.
 */
#include "engine/schedule.h"

#include "engine/fills.h"

namespace amortize {

float LoanClosing::last_year() const { return figures_.tables.year_of[wide(totals_.final_month)]; }

double LoanClosing::last_year_interest() const { return totals_.year_interest; }

// The last year's interest is held apart from total_interest, so both are added here.
double LoanClosing::life_interest() const {
  return to_double(wide(totals_.total_interest) + wide(totals_.year_interest));
}

double LoanClosing::total_of_payments() const {
  return to_double(wide(life_interest()) + wide(answers_.principal));
}

int LoanClosing::rate_change_count() const {
  // The count is a single, but the rate-change dialog only ever adds 1 to it.
  int count = 0;
  // Counts whole changes only: a stored 2 gives 2, and the loop bound keeps the result at 11 or
  // less.
  const long double last = wide(answers_.rate_change_count);
  while (count <= RateChangeTable::kLastChange && count + 1 <= last) ++count;
  return count;
}

ClosedRateChange LoanClosing::rate_change(int j) const {
  const RateChangeTable& changes = answers_.rate_changes;
  const long double entry = j;
  ClosedRateChange change;
  change.year = changes.change_year[entry];
  change.month = changes.change_month[entry];
  // Undoes effective_month to get whole years since the first payment's year. With a first year of
  // 95, a change in month 3 of year 2 has index 88, and (88 - 1 - 3) / 12 = 7, so a change past
  // the century still gets the right year.
  const long double years_on =
      (wide(changes.effective_month[entry]) - kOneSingle - wide(change.month)) / kTwelveSingle;
  change.calendar_year = to_single(full_year(wide(answers_.first_due_year)) + years_on);
  change.new_rate_percent = changes.new_rate_percent[entry];
  change.interest_added = figures_.interest_adjustment[entry];
  return change;
}

double LoanClosing::balance_after_change(int j) const {
  return to_double(
      balance_before(answers_, figures_, wide(answers_.rate_changes.effective_month[j])));
}

std::optional<float> LoanClosing::extension_months() const {
  if (wide(figures_.term_months) <= kSixSingle) return std::nullopt;
  // A first due month of 3 and a term of 120 agree on month 122, so a final month of 134 gives 12.
  // An earlier payoff gives none.
  const long double extension = wide(totals_.final_month) - agreed_last_month(answers_, figures_);
  if (extension > 0) return to_single(extension);
  return std::nullopt;
}

}  // namespace amortize
