// The figuring of one loan from its answers, by the steps of a run of the
// run cycle in their order, without the screen: begin_run's figures, the
// rate changes stored as the rate-change dialog stores them, settle_term and
// settle_first_due_month, then figure_loan over a sink.
#ifndef AMORTIZE_BATCH_FIGURE_ANSWERS_H_
#define AMORTIZE_BATCH_FIGURE_ANSWERS_H_

#include <array>
#include <string>

#include "batch/loan_book.h"
#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

/// One rate change as the rate-change dialog reads it, singles as typed.
struct BookChange {
  float month = 0;
  float year = 0;  ///< two-digit year, as the dialog takes it
  float days_at_old_rate = 0;
  float new_rate_percent = 0;
};

/// The answers of a variable-rate loan's rate-change dialog.
struct BookChanges {
  float initial_rate = 0;
  int count = 0;  ///< 1..kBookRateChanges for a rate of 100
  std::array<BookChange, kBookRateChanges> entries{};
};

/// Figures `loan` (its answers filled as the entry dialog stores them) to
/// `sink`. Returns "" when the walk ended, or the line amortize writes on
/// standard error for a run that ends through the error trap with the same
/// answers, without the program's name.
std::string figure_from_answers(LoanRecord& loan, const BookChanges& changes, ScheduleSink& sink);

}  // namespace amortize

#endif  // AMORTIZE_BATCH_FIGURE_ANSWERS_H_
