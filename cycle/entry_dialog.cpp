#include "cycle/entry_dialog.h"

#include <string>
#include <string_view>

#include "cycle/questions.h"
#include "engine/arithmetic.h"

namespace amortize {

namespace {

bool is_asked(const Question& question, const LoanRecord& loan) {
  switch (question.asked) {
    case Asked::kAlways: return true;
    case Asked::kHomeLoans: return is_home_loan(loan);
    case Asked::kOtherLoans: return !is_home_loan(loan);
    case Asked::kPaymentSpecified:
      return is_home_loan(loan) && loan.payment_choice == "Y";
  }
  return false;
}

// The question as written: the text for a loan of days when the row has one
// and the term is 0 months, then the padding and the tail.
std::string question_text(const Question& question, const LoanRecord& loan) {
  std::string text(!question.single_payment_question.empty() && term_in_months(loan) == kZeroSingle
                       ? question.single_payment_question
                       : question.question);
  text.append(question.question_padding, ' ');
  text.append(question.question_tail);
  return text;
}

// Asks the row until its check accepts the answer.
void ask(const Question& question, LoanRecord& loan, Console& console, RunProgress& progress) {
  bool with_intro = !question.intro.empty();
  for (;;) {
    if (with_intro) {
      console.end_line();
      console.write_line(question.intro);
      console.end_line();
    }
    if (question.empty_line_before) console.end_line();
    const std::string text = question_text(question, loan);
    // The question without the padding and the tail behind it.
    progress.asking(std::string_view(text).substr(0, text.size() - question.question_padding -
                                                         question.question_tail.size()));
    if (question.reader == Reader::kWholeLine) {
      read_and_store(question, loan, console, text, false);
    } else {
      console.write_line(text);
      if (question.empty_line_after_question) console.end_line();
      read_and_store(question, loan, console, "", false);
    }
    if (question.empty_line_after_answer) console.end_line();
    const Verdict verdict = check_answer(question, loan, false);
    if (verdict == Verdict::kAccepted) return;
    if (!question.refusal_message.empty()) console.write_line(question.refusal_message);
    with_intro = verdict == Verdict::kRefusedWithIntro;
  }
}

}  // namespace

void run_entry_dialog(LoanRecord& loan, Console& console, ReportChannel& channel,
                      RunProgress& progress) {
  for (const Question& question : questions()) {
    if (!is_asked(question, loan)) continue;
    ask(question, loan, console, progress);
    if (question.names_channel) channel.open(loan.output_device, loan.printer_kind);
  }
}

}  // namespace amortize
