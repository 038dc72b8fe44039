#include <cmath>

#include "engine/fills.h"
#include "engine/schedule.h"

namespace amortize {
namespace {

constexpr long double kSeventyTwoSingle = wide(72.0f);

// 1 + 1 / ((1 + r)^n - 1), the annuity factor shared by the level and the
// add-on payment. A rate so small that the power comes to exactly 1 leaves a
// zero divisor; a power beyond the extended range is an overflow.
long double annuity_factor(float monthly_rate, float term_months) {
  const long double power = std::pow(kOneSingle + wide(monthly_rate), wide(term_months));
  if (!std::isfinite(power)) raise_run_time_error(ErrorKind::kOverflow);
  return kOneSingle + divide(kOneSingle, power - kOneSingle);
}

}  // namespace

TermForm term_form(const LoanAnswers& answers) {
  if (!(term_in_months(answers) <= kSixSingle)) return TermForm::kMonths;
  // The years alone, with the extra months dropped.
  return wide(answers.term_years) * kTwelveSingle == kZeroSingle ? TermForm::kDays
                                                                 : TermForm::kPartYear;
}

void settle_term(LoanAnswers& answers) {
  switch (term_form(answers)) {
    case TermForm::kMonths: return;
    case TermForm::kPartYear: answers.term_extra_months = 0; return;
    case TermForm::kDays:
      answers.term_extra_months =
          to_single(std::floor(wide(answers.first_period_days) / kThirtyDouble));
      return;
  }
}

PaymentPath compute_payment(const LoanAnswers& answers, LoanFigures& figures) {
  // settle_term may have replaced term_extra_months since the run started.
  figures.term_months = to_single(term_in_months(answers));
  // The single-payment test comes before every other, whatever the rate or type.
  if (wide(figures.term_months) <= kSixSingle) return PaymentPath::kSinglePayment;

  figures.monthly_rate = to_single(wide(answers.rate_percent) / kTwelveHundredSingle);
  // Later interest sees the stored single rate, not the exact quotient.
  const long double rate = wide(figures.monthly_rate);
  const long double principal = wide(answers.principal);
  const long double term = wide(figures.term_months);
  figures.first_period_extra_interest = to_single(round_to_cents(
      rate * principal * wide(answers.first_period_days) / kThirtyDouble - rate * principal));

  const bool has_specified_payment = wide(answers.specified_payment) != kZeroDouble;
  if (rate == kZeroSingle) {
    figures.computed_payment = to_double(round_to_cents(divide(principal, term)));
    figures.monthly_payment = figures.computed_payment;
  } else if (is_home_loan(answers) || term > kSeventyTwoSingle || has_specified_payment) {
    figures.computed_payment = to_double(round_to_cents(
        rate * principal * annuity_factor(figures.monthly_rate, figures.term_months)));
    figures.monthly_payment = figures.computed_payment;
  } else {
    // The add-on payment finances the first period's extra interest over the
    // term and adds extra / term_months as cents (not dollars) before the
    // rounding.
    const long double extra = wide(figures.first_period_extra_interest);
    const long double payment_dollars =
        rate * (extra + principal) * annuity_factor(figures.monthly_rate, figures.term_months);
    figures.computed_payment = to_double(
        std::floor(kHundredDouble * payment_dollars + divide(extra, term) + kHalfDouble) /
        kHundredDouble);
    figures.monthly_payment = figures.computed_payment;
    return PaymentPath::kAddOn;
  }
  // A typed payment is kept exactly as typed; computed_payment keeps the
  // formula's value for the change menu.
  if (has_specified_payment) figures.monthly_payment = answers.specified_payment;
  return PaymentPath::kLevel;
}

}  // namespace amortize
