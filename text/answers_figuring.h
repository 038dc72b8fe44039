// A loan figured from its answers alone, without a dialog: the steps of a
// run of the run cycle (run_cycle.h), from begin_run's step to the end of the
// figuring, in the same order and recording its progress as the run cycle
// and its rate-change dialog record it, with the report's writing left out.
// The heading between them raises no run-time error of its own for answers
// the dialogs take (only its channel can fail), so a loan ends here exactly
// where its run would.
// For programs that figure loans read from elsewhere (a loan book, another
// language); each call figures one loan on its own, so loans may be figured
// on several threads at once.
#ifndef AMORTIZE_TEXT_ANSWERS_FIGURING_H_
#define AMORTIZE_TEXT_ANSWERS_FIGURING_H_

#include <optional>
#include <span>
#include <string>

#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

/// One rate change as the rate-change dialog takes its answers.
struct TypedRateChange {
  float month = 0;             ///< the change month, as typed
  float year = 0;              ///< the two-digit year of the change, as typed
  float days_at_old_rate = 0;  ///< taken by accepts_days_at_old_rate (engine/answer_checks.h)
  float new_rate_percent = 0;
};

/// What became of a loan figured from its answers.
struct FiguringOutcome {
  /// How the walk ended, when the loan was figured.
  std::optional<WalkEnd> end;
  /// Otherwise the run-time error that ended it, as the error trap has it:
  /// its text ("Overflow") and the line for standard error that amortize
  /// gives for the same answers, without the program's name
  /// (RunProgress::explain): "Overflow: in the term of the loan in months".
  std::string error_text;
  std::string reason;

  bool figured() const { return end.has_value(); }
};

/// Figures the loan from `answers`, stored and checked as the entry dialog
/// stores and checks them (engine/answer_checks.h), as the first run after
/// start-up figures it:
///  - the figures are cleared first, the zero fill of start-up;
///  - begin_run's step (start_run);
///  - a variable-rate loan (rate_percent exactly kVariableRateMark) has its
///    rate changes stored as the rate-change dialog stores them: the initial
///    rate into rate_percent, then each of `changes` in turn, counted in
///    rate_change_count, with its effective_month figured as it is stored.
///    The dialog always asks one change, so a variable-rate loan has at least
///    one; an eleventh ends the run as the dialog's does. Ignored for a fixed
///    rate;
///  - settle_term and settle_first_due_month, which the run cycle calls after
///    the heading (under the heading's step of the progress);
///  - figure_loan, whose rows, year totals and closing call go to `sink`.
/// settle_menu_answers, which belongs to the drawing of the change menu, is
/// never called. The answers are left as the run leaves them (a term
/// extended, a settled term). A run-time error is trapped here and comes
/// back in the outcome; `sink` may have had rows of the loan before it, which
/// the run cycle would not have exported. Any other exception passes.
FiguringOutcome figure_from_answers(LoanAnswers& answers, float initial_rate_percent,
                                    std::span<const TypedRateChange> changes,
                                    LoanFigures& figures, ScheduleSink& sink);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_ANSWERS_FIGURING_H_
