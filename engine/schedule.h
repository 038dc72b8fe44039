// The figuring of a fixed-rate loan: the payment and the choice of path, the
// table fills, and the schedule walk that hands rows and year totals to the
// report in walk order. No I/O.
#ifndef AMORTIZE_ENGINE_SCHEDULE_H_
#define AMORTIZE_ENGINE_SCHEDULE_H_

#include "engine/loan_record.h"

namespace amortize {

/// One detail row of the schedule. A regular row carries current_payment and
/// principal_for[k]; the final row final_payment and final_principal.
struct ScheduleRow {
  float month_index = 0;        ///< k
  float month = 0;              ///< month_of[k], 1..12
  float year = 0;               ///< year_of[k], four digits
  double payment = 0;           ///< the row's payment
  double interest = 0;          ///< interest_for[k]
  double principal = 0;         ///< the row's principal
  double principal_repaid = 0;  ///< principal_repaid[k]
  double balance = 0;           ///< principal - principal_repaid[k]
};

/// Receives the walk's output in report order: the rows of the first calendar
/// year, its total (unless the schedule ends within it), then each later
/// month's row with a total after every December but the final row's. The
/// last year's total is left to the closing lines. May raise a RunTimeError
/// (a printer fault), which ends the walk.
class ScheduleSink {
 public:
  virtual ~ScheduleSink();
  /// A regular row, or the final row as the last call of a completed walk.
  virtual void detail_row(const ScheduleRow& row) = 0;
  /// A closed calendar year (four digits) and its interest, year_interest.
  virtual void year_total(float year, double amount) = 0;
};

enum class PaymentPath { kSinglePayment, kLevel, kAddOn };

/// The payment computation: sets term_months, and unless the term is at most
/// six months (kSinglePayment, nothing else set) monthly_rate,
/// first_period_extra_interest (cents, a single), computed_payment (cents)
/// and monthly_payment (a specified payment as typed, level path only).
/// Path: a zero rate, a home loan, a consumer loan over 72 months or one with
/// a specified payment is kLevel; other consumer loans kAddOn. Raises
/// "Division by zero" for a rate so small that (1 + rate)^term is 1, and
/// "Overflow" for a result beyond its field.
PaymentPath compute_payment(LoanRecord& loan);

enum class WalkEnd {
  kCompleted,  ///< the final row was produced; the closing lines follow
  kCutOff,     ///< first-year cut-off: nothing after the first year's total
};

/// Figures the loan after the column headings: compute_payment, the fill of
/// its path, then the walk, which hands rows and year totals to `sink`. A
/// variable-rate loan (fixed_rate_flag 0) has its rate changes recomputed
/// between fill and walk by `recompute_rate_changes` when it is given; it may
/// raise term_years to extend the loan. A single-payment loan skips fill,
/// recomputation and monthly loop and produces only its final row, at
/// month index 1. Afterwards current_month is the final row's k, year_interest
/// the interest of its calendar year (not yet in total_interest).
/// Raises "Subscript out of range" when the months pass index 435 (before
/// any row, since the fill comes first) or first_due_month - 1 rounds below 0,
/// and the errors of compute_payment.
WalkEnd figure_loan(LoanRecord& loan, ScheduleSink& sink,
                    void (*recompute_rate_changes)(LoanRecord&) = nullptr);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_SCHEDULE_H_
