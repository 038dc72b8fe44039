// The questions of a loan asked on the console: the rows of
// text/question_rows.h read by their readers and stored into the answers.
#ifndef AMORTIZE_CYCLE_QUESTIONS_H_
#define AMORTIZE_CYCLE_QUESTIONS_H_

#include <string_view>

#include "console/console.h"
#include "engine/loan_record.h"
#include "text/question_rows.h"

namespace amortize {

/// Reads an answer to `question` and stores it into the row's fields of the
/// answers; on the menu (`on_menu`) into its menu fields. `prompt` is the
/// prompt of a kWholeLine reading; the typed answers of the other readers
/// have an empty prompt text (ask_text and its kin). Not for the payment
/// choice, which has no field. Raises what the console raises. A text the
/// report prints has its control bytes stored as blanks.
void read_and_store(const Question& question, LoanAnswers& answers, Console& console,
                    std::string_view prompt, bool on_menu);

}  // namespace amortize

#endif  // AMORTIZE_CYCLE_QUESTIONS_H_
