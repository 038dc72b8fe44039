/*
 * Runs one loan through the steps of a run with its answers given in advance, storing in the loan
 * what those steps work from. RunProgress is told of a step or question before its values are
 * used, so that a RunTimeError caught at the end can be explained by how far the run had come.
 */
#include "batch/figure_answers.h"

#include <string_view>

#include "cycle/run_progress.h"
#include "engine/rate_change.h"
#include "text/number_text.h"

namespace amortize {

namespace {

constexpr std::string_view kNewRateQuestion = "WHAT IS THE REVISED INTEREST RATE EFFECTIVE";
constexpr std::string_view kNewRateQuestionTail = "IN PERCENT (11.50,ETC)";

}  // namespace

std::string figure_from_answers(LoanRecord& loan, const BookChanges& changes, ScheduleSink& sink) {
  RunProgress progress;
  try {
    progress.enter(CycleStep::kBeginRun);
    loan.term_months = to_single(term_in_months(loan));
    loan.start_term_years = loan.term_years;
    loan.rate_change_count = 0;
    loan.fixed_rate_flag = 1;
    // The mark is overwritten by the initial rate here, so from now on fixed_rate_flag is what
    // tells a variable-rate loan.
    if (loan.rate_percent == kVariableRateMark) {
      loan.fixed_rate_flag = 0;
      loan.rate_percent = changes.initial_rate;
      for (int k = 1; k <= changes.count; ++k) {
        // k counts from 1 and the entries from 0; count has to stay within kBookRateChanges, the
        // size of the array.
        const BookChange& change = changes.entries[static_cast<std::size_t>(k - 1)];
        loan.rate_change_count = to_single(wide(loan.rate_change_count) + kOneSingle);
        const long double j = wide(loan.rate_change_count);
        loan.rate_changes.change_month[j] = change.month;
        loan.rate_changes.change_year[j] = change.year;
        loan.rate_changes.days_at_old_rate[j] = change.days_at_old_rate;
        progress.asking(std::string(kNewRateQuestion) + std::string(format_plain_number(change.month).view()) +
                        "/" + std::string(format_plain_number(change.year).view()) +
                        std::string(kNewRateQuestionTail));
        loan.rate_changes.new_rate_percent[j] = change.new_rate_percent;
        loan.rate_changes.effective_month[j] = effective_month(change.month, change.year, loan.first_due_year);
      }
    }
    progress.enter(CycleStep::kHeading);
    settle_term(loan);
    settle_first_due_month(loan);
    figure_loan(loan, sink, recompute_rate_changes, &progress.start_figuring());
  } catch (const RunTimeError& error) {
    return progress.explain(error, loan);
  }
  return "";
}

}  // namespace amortize
