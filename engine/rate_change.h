// The rate changes of a variable-rate loan: the month each takes effect in,
// and the changes applied to the tables that the fill left at the initial
// rate. No I/O.
#ifndef AMORTIZE_ENGINE_RATE_CHANGE_H_
#define AMORTIZE_ENGINE_RATE_CHANGE_H_

#include "engine/loan_record.h"
#include "engine/schedule.h"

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
/// `progress`, when given, holds the change being applied.
void recompute_rate_changes(LoanRecord& loan, FiguringProgress* progress = nullptr);

/// The month index of the first payment at a changed rate, the month after
/// the change month: (change_year - first_due_year) * 12 + change_month + 1;
/// when that is 0 or less the change year lies in the next century:
/// ((100 - first_due_year) + change_year) * 12 + change_month + 1. Evaluated
/// in extended precision from the singles and stored as a single. The
/// rate-change dialog stores it in effective_month[j] as each change is typed.
float effective_month(float change_month, float change_year, float first_due_year);

/// effective_month[j] of changes 1 .. rate_change_count figured again from
/// the current first_due_year; entries above rate_change_count are left as
/// they are. The heading turns a variable-rate loan's first payment month 13
/// into January of the next year after the dialog has figured the changes
/// from the year before; figured again, each change keeps the month it was
/// typed for.
void refigure_effective_months(LoanRecord& loan);

/// The run's step after the heading of a variable-rate loan (fixed_rate_flag
/// 0): a first payment in month 13 becomes January of the next year
/// (first_due_month 1, first_due_year one more, without_month_thirteen), and
/// effective_month of its changes is figured again from that year
/// (refigure_effective_months), so each change keeps the month it was typed
/// for. Writes nothing for a fixed-rate loan, whose walk starts at month
/// index 13, or for any other month.
void settle_first_due_month(LoanRecord& loan);

/// The nominal annual rate in percent in force in month k of a loan whose
/// changes recompute_rate_changes figured: rate_percent (the initial rate)
/// before every change's effective month, else new_rate_percent[j] of the
/// last change j in typing order with effective_month[j] <= k, as the
/// recomputation figures the months. Reads entries 1 .. rate_change_count.
float rate_in_force(const LoanRecord& loan, long double k);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_RATE_CHANGE_H_
