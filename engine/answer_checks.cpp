/*
 * Each function judges an answer already stored in LoanAnswers and returns a Verdict; asking again
 * is left to the caller. The device and method checks also rewrite an accepted letter, so later
 * code compares against one settled spelling. The others leave the field untouched, and a refused
 * value stays there until it is overwritten.
 */
#include "engine/answer_checks.h"

namespace amortize {

namespace {

Verdict refused_when(bool refused) { return refused ? Verdict::kRefused : Verdict::kAccepted; }

}  // namespace

Verdict check_printer_kind(LoanAnswers& answers, const LoanFigures&) {
  if (answers.printer_kind == "E" || answers.printer_kind == "I") return Verdict::kAccepted;
  // A lower-case letter means Caps Lock is off, so the reminder comes back.
  if (answers.printer_kind == "e" || answers.printer_kind == "i") return Verdict::kRefusedWithIntro;
  return Verdict::kRefused;
}

// Meant for a freshly typed answer: once accepted, the field holds the device name, and checking
// it a second time would refuse it.
Verdict check_output_device(LoanAnswers& answers, const LoanFigures&) {
  if (answers.output_device == "S") {
    answers.output_device = kScreenDevice;
    return Verdict::kAccepted;
  }
  if (answers.output_device == "P") {
    answers.output_device = kPrinterDevice;
    return Verdict::kAccepted;
  }
  return Verdict::kRefused;
}

Verdict check_interest_method(LoanAnswers& answers, const LoanFigures&) {
  // Only this answer forgives lower case.
  if (answers.interest_method == "s") answers.interest_method.assign(1, 'S');
  // fill_add_on compares with exactly "R", so an "r" left as typed would be figured as simple
  // interest.
  if (answers.interest_method == "r") answers.interest_method.assign(1, 'R');
  if (answers.interest_method == "S" || answers.interest_method == "R") return Verdict::kAccepted;
  return Verdict::kRefused;
}

// 0,0 passes: it is the single-payment loan, whatever the message says.
Verdict check_term(LoanAnswers& answers, const LoanFigures&) {
  return refused_when(answers.term_years < 0 || answers.term_extra_months < 0 ||
                      answers.term_extra_months > 11);
}

Verdict check_first_due_year(LoanAnswers& answers, const LoanFigures&) {
  // Keeps the year inside the window full_year splits: 59 becomes 2059, 60 becomes 1960.
  return refused_when(answers.first_due_year >= 100 || answers.first_due_year < 0);
}

Verdict check_first_due_month(LoanAnswers& answers, const LoanFigures&) {
  return refused_when(answers.first_due_month == 0 || answers.first_due_month > 12);
}

Verdict check_menu_first_due_month(LoanAnswers& answers, const LoanFigures&) {
  return refused_when(answers.first_due_month == 0);
}

Verdict check_principal(LoanAnswers& answers, const LoanFigures&) {
  return refused_when(answers.principal <= 0);
}

Verdict check_rate(LoanAnswers& answers, const LoanFigures&) {
  return refused_when(answers.rate_percent < 0);
}

Verdict check_menu_payment(LoanAnswers& answers, const LoanFigures& figures) {
  const long double payment = wide(answers.specified_payment);
  const long double at_least = wide(0.95f) * wide(figures.computed_payment);
  // The 95% floor matters only below 1, since larger payments pass anyway: with computed_payment
  // 0.80 it is about 0.76, so 0.78 passes and 0.50 is refused.
  return refused_when(!(payment == kZeroDouble || payment >= wide(1.0) || payment >= at_least));
}

}  // namespace amortize
