// The loan entry dialog: every question of a new loan, once per program
// start, with its refusals; opens the report channel after the output
// question.
#ifndef AMORTIZE_CYCLE_ENTRY_DIALOG_H_
#define AMORTIZE_CYCLE_ENTRY_DIALOG_H_

#include "console/console.h"
#include "cycle/run_progress.h"
#include "engine/loan_record.h"
#include "report/report_channel.h"

namespace amortize {

/// Asks every question and fills the record; on return the run starts at
/// begin_run. Opening the channel can raise a printer fault.
/// Each question is recorded in `progress` as it is asked.
void run_entry_dialog(LoanRecord& loan, Console& console, ReportChannel& channel,
                      RunProgress& progress);

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_ENTRY_DIALOG_H_
