// The rate changes of a variable-rate loan, applied to the tables that the
// fill left at the initial rate. No I/O.
#ifndef AMORTIZE_ENGINE_RATE_CHANGE_H_
#define AMORTIZE_ENGINE_RATE_CHANGE_H_

#include "engine/loan_record.h"

namespace amortize {

/// Applies the changes 1 .. rate_change_count of rate_changes in typing
/// order; figure_loan calls it between the fill and the walk of a
/// variable-rate loan (fixed_rate_flag 0), never for a single-payment loan.
/// For change j, with e = effective_month[j] and d = days_at_old_rate[j]:
///  - interest_adjustment[j] = d * interest_for[e] / 30 (old-rate interest of
///    the first d days, a double, not rounded) is carried into the balance:
///    principal_repaid[e - 1] drops by it;
///  - monthly_rate becomes new_rate_percent[j] / 1200 (a single);
///  - months e .. last_month_index (from the current term_years) are figured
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
/// term_years stays raised (the next run starts from it); term_months is not
/// changed. current_month and last_month_index are left as the loops end.
/// Raises "Subscript out of range" when a month index (an effective month,
/// or a last month carried past 435 by extensions: a rate whose interest is
/// at least the payment never pays off) lies outside the tables, or a change
/// number outside 1 .. 10; "Overflow" for a figure beyond its field.
void recompute_rate_changes(LoanRecord& loan);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_RATE_CHANGE_H_
