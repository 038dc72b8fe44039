#include "cycle/entry_dialog.h"

#include <string>
#include <string_view>

#include "cycle/questions.h"
#include "engine/arithmetic.h"

namespace amortize {

namespace {

void write_line(Console& console, std::string_view text) {
  console.write_text(text);
  console.end_line();
}

void empty_line(Console& console) { console.end_line(); }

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
void ask(const Question& question, LoanRecord& loan, Console& console) {
  bool with_intro = !question.intro.empty();
  for (;;) {
    if (with_intro) {
      empty_line(console);
      write_line(console, question.intro);
      empty_line(console);
    }
    if (question.empty_line_before) empty_line(console);
    const std::string text = question_text(question, loan);
    if (question.reader == Reader::kWholeLine) {
      read_and_store(question, loan, console, text, false);
    } else {
      write_line(console, text);
      if (question.empty_line_after_question) empty_line(console);
      read_and_store(question, loan, console, "", false);
    }
    if (question.empty_line_after_answer) empty_line(console);
    const Verdict verdict = check_answer(question, loan, false);
    if (verdict == Verdict::kAccepted) return;
    if (!question.refusal_message.empty()) write_line(console, question.refusal_message);
    with_intro = verdict == Verdict::kRefusedWithIntro;
  }
}

}  // namespace

void run_entry_dialog(LoanRecord& loan, Console& console, ReportChannel& channel) {
  for (const Question& question : questions()) {
    if (!is_asked(question, loan)) continue;
    ask(question, loan, console);
    if (question.names_channel) channel.open();
  }
}

}  // namespace amortize
