// The figuring of a fixed-rate loan: the payment and the choice of path, the
// table fills, and the schedule walk that hands rows and year totals to the
// report in walk order. No I/O.
#ifndef AMORTIZE_ENGINE_SCHEDULE_H_
#define AMORTIZE_ENGINE_SCHEDULE_H_

#include "engine/loan_record.h"

namespace amortize {

/// One detail row of the schedule.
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

/// Receives the walk's output in report order.
class ScheduleSink {
 public:
  virtual ~ScheduleSink();
  virtual void detail_row(const ScheduleRow& row) = 0;
  /// A closed calendar year (four digits) and its interest.
  virtual void year_total(float year, double amount) = 0;
};

enum class PaymentPath { kSinglePayment, kLevel, kAddOn };

/// The payment computation: term_months, monthly_rate,
/// first_period_extra_interest, computed_payment, monthly_payment; returns
/// the loan's path. Raises an arithmetic run-time error for a zero divisor or
/// a non-finite result.
PaymentPath compute_payment(LoanRecord& loan);

enum class WalkEnd {
  kCompleted,  ///< the final row was produced; the closing lines follow
  kCutOff,     ///< first-year cut-off: nothing after the first year's total
};

/// Figures the loan after the column headings: payment, fill, walk. A
/// variable-rate loan (fixed_rate_flag 0) has its rate changes recomputed
/// before the walk by `recompute_rate_changes` when it is given.
WalkEnd figure_loan(LoanRecord& loan, ScheduleSink& sink,
                    void (*recompute_rate_changes)(LoanRecord&) = nullptr);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_SCHEDULE_H_
