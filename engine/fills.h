// Engine-private steps of the figuring, called in turn by figure_loan: the
// table fills of each payment path and the entry of a single-payment loan,
// with the arithmetic of one month that the fills and the rate changes share
// (the closing totals read the balance before a month too).
// Each reads the fields compute_payment settled and writes the month columns
// of ScheduleTables; none produces output.
//
// Month indexes are formed in extended precision from the single k (k - 1,
// M - 1, ...) and rounded ties-to-even by the checked columns, so a loan whose
// months pass index 435 raises "Subscript out of range" at the first access
// beyond the tables.
#ifndef AMORTIZE_ENGINE_FILLS_H_
#define AMORTIZE_ENGINE_FILLS_H_

#include "engine/loan_record.h"

namespace amortize {

/// last_month_index from the current term_years, so an extension counts.
inline float last_month_of_term(const LoanRecord& loan) {
  return to_single(term_in_months(loan) + wide(loan.first_due_month) - kOneSingle);
}

/// The next month of a fill or of the walk: the loops count k in the single
/// current_month, as the report reads it.
inline void advance_month(LoanRecord& loan) {
  loan.current_month = to_single(wide(loan.current_month) + kOneSingle);
}

/// The balance before month k, principal - principal_repaid[k - 1], unrounded.
inline long double balance_before(const LoanRecord& loan, long double k) {
  return wide(loan.principal) - wide(loan.tables.principal_repaid[k - kOneSingle]);
}

/// True when the loan is paid off by month k: principal_repaid[k] has
/// reached principal.
inline bool repaid_by(const LoanRecord& loan, long double k) {
  return wide(loan.tables.principal_repaid[k]) >= wide(loan.principal);
}

/// A month's interest, the one spelling of it for every fill and the rate
/// changes: interest_for[k] = round_to_cents(monthly_rate * the balance
/// before k), at the monthly_rate in force.
inline void charge_interest(LoanRecord& loan, long double k) {
  loan.tables.interest_for[k] =
      to_double(round_to_cents(wide(loan.monthly_rate) * balance_before(loan, k)));
}

/// How take_payment stores the running total principal_repaid.
enum class RunningTotal {
  kAsSummed,  ///< the plain sum (level fill, simple interest, rate changes)
  kInCents,   ///< brought to cents every month (the rule of 78s alone)
};

/// A month's repayment, the one spelling of it: principal_for[k] = payment -
/// interest_for[k], then principal_repaid[k] = principal_repaid[k - 1] +
/// principal_for[k], as `total` says.
inline void take_payment(LoanRecord& loan, long double k, double payment,
                         RunningTotal total = RunningTotal::kAsSummed) {
  ScheduleTables& t = loan.tables;
  t.principal_for[k] = to_double(wide(payment) - wide(t.interest_for[k]));
  const long double repaid = wide(t.principal_repaid[k - kOneSingle]) + wide(t.principal_for[k]);
  t.principal_repaid[k] =
      to_double(total == RunningTotal::kInCents ? round_to_cents(repaid) : repaid);
}

/// The level (simple-interest) fill: last_month_index, then for every month k
/// from first_due_month to last_month_index the interest brought to cents on
/// the balance before k, the principal and the running total repaid; month M
/// also carries first_period_extra_interest in its payment and its interest.
/// Sets first_payment and current_payment.
void fill_level(LoanRecord& loan);

/// The add-on fill of months first_due_month .. first_due_month - 1 +
/// term_months: simple interest when interest_method is not exactly "R", else
/// the rule of 78s (finance_charge spread by months remaining over
/// sum_of_digits, running total rounded to cents). The last month's interest
/// is set so that its payment comes to monthly_payment. Sets sum_of_digits,
/// finance_charge, first_payment, and under simple interest
/// first_month_interest and current_payment. term_months is at least 7.
void fill_add_on(LoanRecord& loan);

/// A single-payment loan: entry 1 of the tables (interest for
/// first_period_days on a 365-day year, not rounded to cents; month_of the due
/// month; year_of with 60 itself counted in the 2000s), final_payment,
/// final_principal, year_interest and total_interest (0); current_month 1.
void enter_single_payment(LoanRecord& loan);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_FILLS_H_
