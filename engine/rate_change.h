// The rate changes of a variable-rate loan: the month each takes effect in,
// the steps of a run that settle them, and the rate in force in a month (the
// changes applied to the tables are engine/fills.h's recompute_rate_changes).
// No I/O.
#ifndef AMORTIZE_ENGINE_RATE_CHANGE_H_
#define AMORTIZE_ENGINE_RATE_CHANGE_H_

#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

/// Stores change j's month and year as the rate-change dialog takes them,
/// once rate_change_count has been counted up to j: change_month[j] and
/// change_year[j]. An eleventh change has no entry: raises "Subscript out of
/// range" with the detail "at most 10 rate changes" for j above 10.
void store_change_date(LoanAnswers& answers, long double j, float month, float year);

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
void refigure_effective_months(LoanAnswers& answers);

/// The run's step after the heading of a variable-rate loan (fixed_rate_flag
/// 0), one of the steps that change an answer: a first payment in month 13 becomes January of the next year
/// (first_due_month 1, first_due_year one more, without_month_thirteen), and
/// effective_month of its changes is figured again from that year
/// (refigure_effective_months), so each change keeps the month it was typed
/// for. Writes nothing for a fixed-rate loan, whose walk starts at month
/// index 13, or for any other month.
void settle_first_due_month(LoanAnswers& answers, const LoanFigures& figures);

/// The nominal annual rate in percent in force in month k of a loan whose
/// changes recompute_rate_changes figured: rate_percent (the initial rate)
/// before every change's effective month, else new_rate_percent[j] of the
/// last change j in typing order with effective_month[j] <= k, as the
/// recomputation figures the months. Reads entries 1 .. rate_change_count.
float rate_in_force(const LoanAnswers& answers, long double k);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_RATE_CHANGE_H_
