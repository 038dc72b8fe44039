/*
 * Figures one loan in a fixed order of steps, telling a RunProgress local to the call which step
 * or question is under way before doing its work. When a RunTimeError breaks off the work, the
 * catch block turns that record into the reason. The answers and figures are changed in place, so
 * later steps build on what earlier ones stored.
 */
#include "text/answers_figuring.h"

#include "engine/rate_change.h"
#include "text/rate_change_questions.h"
#include "text/run_progress.h"

namespace amortize {

namespace {

namespace question = rate_change_question;

// The rate-change dialog's storing, step for step, with each question
// recorded as the dialog records it when it asks it.
void store_rate_changes(LoanAnswers& answers, float initial_rate_percent,
                        std::span<const TypedRateChange> changes, RunProgress& progress) {
  progress.asking(question::kInitialRate);
  answers.rate_percent = initial_rate_percent;
  for (const TypedRateChange& change : changes) {
    progress.asking(question::kChangeDate);
    // Counted before it is stored, so from a count of 0 the first change goes into entry 1.
    answers.rate_change_count = to_single(wide(answers.rate_change_count) + kOneSingle);
    const long double j = wide(answers.rate_change_count);
    store_change_date(answers, j, change.month, change.year);
    RateChangeTable& table = answers.rate_changes;
    // Recorded ahead of the store it covers, or an error there would be put down to the previous
    // question.
    progress.asking(question::dated(question::kDays, change.month, change.year, question::kDaysTail));
    table.days_at_old_rate[j] = change.days_at_old_rate;
    progress.asking(
        question::dated(question::kNewRate, change.month, change.year, question::kNewRateTail));
    table.new_rate_percent[j] = change.new_rate_percent;
    table.effective_month[j] = effective_month(change.month, change.year, answers.first_due_year);
    progress.asking(question::kAnotherChange);
  }
}

}  // namespace

FiguringOutcome figure_from_answers(LoanAnswers& answers, float initial_rate_percent,
                                    std::span<const TypedRateChange> changes,
                                    LoanFigures& figures, ScheduleSink& sink) {
  figures = LoanFigures{};
  RunProgress progress;
  try {
    progress.enter(CycleStep::kBeginRun);
    start_run(answers, figures);
    // The flag was cleared to 0 above, so only after start_run can it tell a fixed rate.
    if (figures.fixed_rate_flag == 0)
      store_rate_changes(answers, initial_rate_percent, changes, progress);
    // The run cycle settles the term and the month right after the heading,
    // while the heading is the step under way.
    progress.enter(CycleStep::kHeading);
    settle_term(answers);
    settle_first_due_month(answers, figures);
    FiguringOutcome outcome;
    outcome.end = figure_loan(answers, figures, sink, progress.start_figuring());
    return outcome;
  } catch (const RunTimeError& error) {
    // A fresh outcome leaves end empty, so figured() is false. The answers keep whatever was
    // stored before the error.
    FiguringOutcome outcome;
    outcome.error_text = error.text();
    outcome.reason = progress.explain(error, answers);
    return outcome;
  }
}

}  // namespace amortize
