// The loan entry dialog: every question of a new loan, once per program
// start, with its refusals; opens the report channel after the output
// question.
#ifndef AMORTIZE_CYCLE_ENTRY_DIALOG_H_
#define AMORTIZE_CYCLE_ENTRY_DIALOG_H_

#include "console/console.h"
#include "engine/loan_record.h"
#include "report/report_channel.h"
#include "text/run_progress.h"

namespace amortize {

/// Asks every question and stores the answers; on return the run starts at
/// begin_run. The figures are read by no check of the dialog's questions but
/// handed to them as to every check. Opening the channel can raise a printer
/// fault. Each question is recorded in `progress` as it is asked.
void run_entry_dialog(LoanAnswers& answers, const LoanFigures& figures, Console& console,
                      ReportChannel& channel, RunProgress& progress);

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_ENTRY_DIALOG_H_
