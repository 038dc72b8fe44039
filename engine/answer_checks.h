// The checks of the answers the dialogs store: each compares the stored
// answer exactly with its bound and says whether the question is asked
// again. Two settle the text they accept (an "S" for output becomes "SCRN:",
// an "s" for the method "S"). The question rows (cycle/questions.h) name
// them; a loan read from elsewhere meets the same checks. No I/O.
#ifndef AMORTIZE_ENGINE_ANSWER_CHECKS_H_
#define AMORTIZE_ENGINE_ANSWER_CHECKS_H_

#include <string_view>

#include "engine/loan_record.h"

namespace amortize {

/// The report channel's two devices, as the output answer settles them in
/// output_device.
inline constexpr std::string_view kScreenDevice = "SCRN:";
inline constexpr std::string_view kPrinterDevice = "LPT1:";

/// What a check makes of a stored answer.
enum class Verdict {
  kAccepted,
  kRefused,           ///< the question is asked again
  kRefusedWithIntro,  ///< the question is asked again, its intro first
};

/// A check of the stored answer. The figures are read by the change menu's
/// payment check alone (computed_payment).
using AnswerCheck = Verdict (*)(LoanAnswers& answers, const LoanFigures& figures);

/// printer_kind "E" or "I"; "e" or "i" is refused with the Caps Lock intro
/// again; anything else refused.
Verdict check_printer_kind(LoanAnswers& answers, const LoanFigures& figures);
/// output_device "S" (stored as kScreenDevice) or "P" (kPrinterDevice).
Verdict check_output_device(LoanAnswers& answers, const LoanFigures& figures);
/// interest_method "S" or "R"; "s" and "r", the one answer that forgives
/// lower case, are stored as "S" and "R".
Verdict check_interest_method(LoanAnswers& answers, const LoanFigures& figures);
/// Refuses a term_years below 0 or a term_extra_months below 0 or above 11;
/// 0,0 passes (a loan of days).
Verdict check_term(LoanAnswers& answers, const LoanFigures& figures);
/// Refuses a first_due_year of 100 or more or below 0.
Verdict check_first_due_year(LoanAnswers& answers, const LoanFigures& figures);
/// Refuses a first_due_month of 0 or above 12; negative months pass (the
/// schedule's tables refuse them later).
Verdict check_first_due_month(LoanAnswers& answers, const LoanFigures& figures);
/// The change menu's: refuses a first_due_month of 0 only (13 is January of
/// the following year).
Verdict check_menu_first_due_month(LoanAnswers& answers, const LoanFigures& figures);
/// Refuses a principal of 0 or less.
Verdict check_principal(LoanAnswers& answers, const LoanFigures& figures);
/// Refuses a rate_percent below 0.
Verdict check_rate(LoanAnswers& answers, const LoanFigures& figures);
/// The change menu's: a specified_payment of 0 (no payment), 1 or more (a
/// payment; 1 itself fixes computed_payment when the menu is drawn), or at
/// least 95% of computed_payment with 0.95 as the nearest single.
Verdict check_menu_payment(LoanAnswers& answers, const LoanFigures& figures);

/// The most days of a change month at the old rate; the rate-change dialog
/// asks again, without a message, for more.
inline constexpr float kMostDaysAtOldRate = 29;

/// True for days_at_old_rate the rate-change dialog takes: 29 or less,
/// negative and fractional days included.
inline bool accepts_days_at_old_rate(float days) { return !(days > kMostDaysAtOldRate); }

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_ANSWER_CHECKS_H_
