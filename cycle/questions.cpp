/*
 * Picks the reader a question row names, stores its result through the row's member pointers, then
 * brings the stored fields into line with each other. No check of the value happens here, so a
 * caller that refuses an answer has already had it stored.
 */
#include "cycle/questions.h"

#include <tuple>

#include "console/typed_answer.h"
#include "text/code_page_437.h"

namespace amortize {

void read_and_store(const Question& question, LoanAnswers& answers, Console& console,
                    std::string_view prompt, bool on_menu) {
  // The menu types some answers into fields of its own and copies them on.
  float LoanAnswers::*const single =
      on_menu && question.menu_single != nullptr ? question.menu_single : question.single;
  switch (question.reader) {
    case Reader::kText:
      answers.*question.text = ask_text(console);
      break;
    case Reader::kWholeLine:
      answers.*question.text = whole_line_answer(console, prompt);
      break;
    case Reader::kSingle:
      answers.*single = ask_single(console);
      break;
    case Reader::kDouble:
      answers.*question.number = ask_double(console);
      break;
    case Reader::kTwoSingles:
      std::tie(answers.*single, answers.*question.second) = ask_two_singles(console);
      break;
  }
  // The pointers differ only when the menu field was used. For a pair, just the first value takes
  // this detour; the second goes straight to its own field.
  if (single != question.single) answers.*question.single = answers.*single;
  if (question.printed_text && has_control_byte(answers.*question.text))
    answers.*question.text = control_bytes_as_blanks(answers.*question.text);
}

}  // namespace amortize
