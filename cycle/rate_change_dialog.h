// The rate-change dialog of a variable-rate run: the initial rate, then each
// change's month and year, days at the old rate and new rate, until the
// operator answers anything but "Y" to another change.
#ifndef AMORTIZE_CYCLE_RATE_CHANGE_DIALOG_H_
#define AMORTIZE_CYCLE_RATE_CHANGE_DIALOG_H_

#include "console/console.h"
#include "engine/loan_record.h"
#include "text/run_progress.h"

namespace amortize {

/// Asks the rate changes of a run that starts with rate_percent exactly 100.
/// Called by begin_run once its step (start_run) has set rate_change_count 0
/// and fixed_rate_flag 0, with the cursor in column 1 (after the entry dialog's
/// rate answer, or after the change menu's prompt when item 11 was set to
/// 100); on return the run goes on at report_run.
///
/// Writes into the answers (its questions go to the screen only):
///  - rate_percent: the initial rate, any number (100 too: an ordinary rate
///    for this run, and a later run from the menu is a fixed-rate run at it);
///  - rate_change_count: the changes entered, 1..10, in typing order;
///  - for each change j: change_month[j] and change_year[j] as typed on one
///    line, days_at_old_rate[j] (asked again without a message above 29;
///    29, 0, negative and fractional days are taken), new_rate_percent[j],
///    and effective_month[j] (effective_month of engine/rate_change.h);
/// and asks for another change after each one as long as the answer to
/// "another change?" is "Y".
/// Entries above rate_change_count keep older values. Raises
/// "Subscript out of range" right after an eleventh change's month and year
/// are typed (the table holds 10; its detail says so), and what the console
/// raises ("input ended"). Each question is recorded in `progress` as it is
/// asked.
void run_rate_change_dialog(LoanAnswers& answers, Console& console, RunProgress& progress);

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_RATE_CHANGE_DIALOG_H_
