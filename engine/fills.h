// Engine-private steps of the figuring, called in turn by figure_loan: the
// table fills of each payment path and the entry of a single-payment loan,
// then the rate changes applied to the filled tables, with the working values
// of one figuring and the arithmetic of one month that the fills and the rate
// changes share (the closing totals read the balance before a month too).
// Each reads the figures compute_payment settled and writes the month columns
// of ScheduleTables and the working values of the figuring; none produces
// output.
//
// Month indexes are formed in extended precision from the single k (k - 1,
// M - 1, ...) and rounded ties-to-even by the checked columns, so a loan whose
// months pass index 435 raises "Subscript out of range" at the first access
// beyond the tables.
#ifndef AMORTIZE_ENGINE_FILLS_H_
#define AMORTIZE_ENGINE_FILLS_H_

#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

/// One figuring of a loan: its answers and figures, and the working values
/// of its loops, which last as long as the figuring. The month the loops
/// count in is the progress's, so the error trap knows it after an error.
struct Figuring {
  Figuring(LoanAnswers& loan_answers, LoanFigures& loan_figures, FiguringProgress& at)
      : answers(loan_answers), figures(loan_figures), progress(at), current_month(at.month) {}
  Figuring(const Figuring&) = delete;
  Figuring& operator=(const Figuring&) = delete;

  /// Read only, but for the rate changes' extension (extend_term_by_a_year).
  LoanAnswers& answers;
  LoanFigures& figures;
  FiguringProgress& progress;
  float& current_month;             ///< month index k of the loops, progress.month
  double current_payment = 0;
  double year_interest = 0;         ///< interest of the calendar year being walked
  double total_interest = 0;        ///< interest of the calendar years the walk closed
  double final_payment = 0;
  double final_principal = 0;
};

/// The month index of the last payment of the current term, from the current
/// term_years, so an extension counts: a single.
inline float last_month_of_term(const LoanAnswers& answers) {
  return to_single(term_in_months(answers) + wide(answers.first_due_month) - kOneSingle);
}

/// The next month of a fill or of the walk: the loops count k in the single
/// current_month.
inline void advance_month(Figuring& f) {
  f.current_month = to_single(wide(f.current_month) + kOneSingle);
}

/// The balance before month k, principal - principal_repaid[k - 1], unrounded.
inline long double balance_before(const LoanAnswers& answers, const LoanFigures& figures,
                                  long double k) {
  return wide(answers.principal) - wide(figures.tables.principal_repaid[k - kOneSingle]);
}

/// True when the loan is paid off by month k: principal_repaid[k] has
/// reached principal.
inline bool repaid_by(const Figuring& f, long double k) {
  return wide(f.figures.tables.principal_repaid[k]) >= wide(f.answers.principal);
}

/// A month's interest, the one spelling of it for every fill and the rate
/// changes: interest_for[k] = round_to_cents(monthly_rate * the balance
/// before k), at the monthly_rate in force.
inline void charge_interest(Figuring& f, long double k) {
  f.figures.tables.interest_for[k] = to_double(
      round_to_cents(wide(f.figures.monthly_rate) * balance_before(f.answers, f.figures, k)));
}

/// How take_payment stores the running total principal_repaid.
enum class RunningTotal {
  kAsSummed,  ///< the plain sum (level fill, simple interest, rate changes)
  kInCents,   ///< brought to cents every month (the rule of 78s alone)
};

/// A month's repayment, the one spelling of it: principal_for[k] = payment -
/// interest_for[k], then principal_repaid[k] = principal_repaid[k - 1] +
/// principal_for[k], as `total` says.
inline void take_payment(LoanFigures& figures, long double k, double payment,
                         RunningTotal total = RunningTotal::kAsSummed) {
  ScheduleTables& t = figures.tables;
  t.principal_for[k] = to_double(wide(payment) - wide(t.interest_for[k]));
  const long double repaid = wide(t.principal_repaid[k - kOneSingle]) + wide(t.principal_for[k]);
  t.principal_repaid[k] =
      to_double(total == RunningTotal::kInCents ? round_to_cents(repaid) : repaid);
}

/// The level (simple-interest) fill: for every month k from first_due_month
/// to the last month of the term (last_month_of_term) the interest brought to cents on
/// the balance before k, the principal and the running total repaid; month M
/// also carries first_period_extra_interest in its payment and its interest.
/// Sets first_payment and current_payment.
void fill_level(Figuring& f);

/// The add-on fill of months first_due_month .. first_due_month - 1 +
/// term_months: simple interest when interest_method is not exactly "R", else
/// the rule of 78s (finance_charge spread by months remaining over
/// sum_of_digits, running total rounded to cents). The last month's interest
/// is set so that its payment comes to monthly_payment. Sets first_payment,
/// and under simple interest current_payment. term_months is at least 7.
void fill_add_on(Figuring& f);

/// A single-payment loan: entry 1 of the tables (interest for
/// first_period_days on a 365-day year, not rounded to cents; month_of the due
/// month; year_of with 60 itself counted in the 2000s), final_payment,
/// final_principal, year_interest and total_interest (0); current_month 1.
void enter_single_payment(Figuring& f);

/// Applies the changes 1 .. rate_change_count of rate_changes in typing
/// order; figure_loan calls it between the fill and the walk of a
/// variable-rate loan (fixed_rate_flag 0), never for a single-payment loan.
/// For change j, with e = effective_month[j] and d = days_at_old_rate[j]:
///  - interest_adjustment[j] = d * interest_for[e] / 30 (old-rate interest
///    of the first d days, a double, not rounded) is carried into the
///    balance: principal_repaid[e - 1] drops by it;
///  - monthly_rate becomes new_rate_percent[j] / 1200 (a single);
///  - months e .. last_month_of_term (from the current term_years) are figured
///    again with the unchanged monthly_payment, interest brought to cents on
///    the balance before each month; month e is charged (30 - d) / 30 of it
///    plus the adjustment, not rounded. The loop runs to the last month even
///    past a payoff, so entries beyond it may show a negative balance;
///  - when that reaches the agreed last month first_due_month - 1 +
///    term_months with a balance before it above the payment, the loan is
///    extended: term_years grows by 1 and the months from the agreed last
///    month on are figured again to the new last month, a year at a time
///    while the balance before the last month is still at least the payment,
///    until the loan is paid off.
/// term_years stays raised (extend_term_by_a_year: the next run starts from
/// it); term_months is not changed. current_month is left as the loops end
/// it.
/// Raises "Subscript out of range" when a month index (an effective month,
/// or a last month carried past 435 by extensions: a rate whose interest is
/// at least the payment never pays off) lies outside the tables, or a change
/// number outside 1 .. 10; "Overflow" for a figure beyond its field.
/// The progress holds the change being applied.
void recompute_rate_changes(Figuring& f);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_FILLS_H_
