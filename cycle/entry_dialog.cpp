#include "cycle/entry_dialog.h"

#include <string>
#include <string_view>

#include "console/typed_answer.h"
#include "cycle/questions.h"
#include "engine/arithmetic.h"

namespace amortize {

namespace {

// The answers so far, and the payment choice, which only decides whether the
// payment question is asked.
struct DialogAnswers {
  LoanAnswers& loan;
  const LoanFigures& figures;
  std::string payment_choice;
};

bool is_asked(const Question& question, const DialogAnswers& answers) {
  switch (question.asked) {
    case Asked::kAlways: return true;
    case Asked::kHomeLoans: return is_home_loan(answers.loan);
    case Asked::kOtherLoans: return !is_home_loan(answers.loan);
    case Asked::kPaymentSpecified:
      return is_home_loan(answers.loan) && answers.payment_choice == "Y";
  }
  return false;
}

// The question as written: the text for a loan of days when the row has one
// and the term is 0 months, then the padding and the tail.
std::string question_text(const Question& question, const LoanAnswers& answers) {
  std::string text(!question.single_payment_question.empty() && term_in_months(answers) == kZeroSingle
                       ? question.single_payment_question
                       : question.question);
  text.append(question.question_padding, ' ');
  text.append(question.question_tail);
  return text;
}

// Asks the row until its check accepts the answer.
void ask(const Question& question, DialogAnswers& answers, Console& console,
         RunProgress& progress) {
  bool with_intro = !question.intro.empty();
  for (;;) {
    if (with_intro) {
      console.end_line();
      console.write_line(question.intro);
      console.end_line();
    }
    if (question.empty_line_before) console.end_line();
    const std::string text = question_text(question, answers.loan);
    // The question without the padding and the tail behind it.
    progress.asking(std::string_view(text).substr(0, text.size() - question.question_padding -
                                                         question.question_tail.size()));
    if (question.reader == Reader::kWholeLine) {
      read_and_store(question, answers.loan, console, text, false);
    } else {
      console.write_line(text);
      if (question.empty_line_after_question) console.end_line();
      if (question.payment_choice) {
        answers.payment_choice = ask_text(console);
      } else {
        read_and_store(question, answers.loan, console, "", false);
      }
    }
    if (question.empty_line_after_answer) console.end_line();
    const Verdict verdict = check_answer(question, answers.loan, answers.figures, false);
    if (verdict == Verdict::kAccepted) return;
    if (!question.refusal_message.empty()) console.write_line(question.refusal_message);
    with_intro = verdict == Verdict::kRefusedWithIntro;
  }
}

}  // namespace

void run_entry_dialog(LoanAnswers& answers, const LoanFigures& figures, Console& console,
                      ReportChannel& channel, RunProgress& progress) {
  DialogAnswers dialog{answers, figures, {}};
  for (const Question& question : questions()) {
    if (!is_asked(question, dialog)) continue;
    ask(question, dialog, console, progress);
    if (question.names_channel) channel.open(answers.output_device, answers.printer_kind);
  }
}

}  // namespace amortize
