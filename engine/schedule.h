// The figuring of a fixed-rate loan: the payment and the choice of path, the
// table fills, and the schedule walk that hands rows, year totals and the
// closing totals to its sinks (the report's table, and any writer beside it)
// in walk order. No I/O.
#ifndef AMORTIZE_ENGINE_SCHEDULE_H_
#define AMORTIZE_ENGINE_SCHEDULE_H_

#include <optional>

#include "engine/loan_record.h"

namespace amortize {

/// One detail row of the schedule. A regular row carries current_payment and
/// principal_for[k]; the final row final_payment and final_principal.
struct ScheduleRow {
  int number = 0;               ///< the payment's place in the schedule: 1, 2, ...
  float month_index = 0;        ///< k
  float month = 0;              ///< month_of[k], 1..12
  float year = 0;               ///< year_of[k], four digits
  /// Nominal annual rate in percent in force that month, a single:
  /// rate_percent, or for a variable-rate loan whose changes were figured the
  /// new rate of each change from its effective month on (rate_in_force).
  float rate_percent = 0;
  double payment = 0;           ///< the row's payment
  double interest = 0;          ///< interest_for[k]
  double principal = 0;         ///< the row's principal
  double principal_repaid = 0;  ///< principal_repaid[k]
  double balance = 0;           ///< principal - principal_repaid[k]
};

/// One rate change as the closing lines give it, entry j of rate_changes.
struct ClosedRateChange {
  float month = 0;             ///< change_month[j], as typed
  float year = 0;              ///< change_year[j], the two-digit year as typed
  /// The four-digit year of the change month in the schedule's calendar:
  /// full_year(first_due_year) plus the years from the first payment's year
  /// to the change's, with the hundred more of a change the dialog took to
  /// lie in the next century (effective_month[j] - 1 - change_month[j] is
  /// twelve months a year), as a single.
  float calendar_year = 0;
  float new_rate_percent = 0;  ///< new_rate_percent[j]
  double interest_added = 0;   ///< interest_adjustment[j]: old-rate interest carried into the balance
};

/// What the closing lines print after the final row of a completed walk.
/// Each value is figured from the loan when it is asked for, so an error
/// (the raises named below) comes at the point of the report that asks for
/// it, after the lines before it; a sink that asks after the report's writer
/// has written its lines gets the same values without an error. Valid while
/// the loan is not figured again.
class LoanClosing {
 public:
  /// The walk's end: the final row's month index and the interest of its
  /// calendar year and of the years before it.
  struct WalkTotals {
    float final_month = 0;
    double year_interest = 0;
    double total_interest = 0;
  };

  LoanClosing(const LoanAnswers& answers, const LoanFigures& figures, WalkTotals totals)
      : answers_(answers), figures_(figures), totals_(totals) {}

  /// The calendar year of the final row, year_of[final_month] (four digits).
  float last_year() const;
  /// That year's interest, year_interest.
  double last_year_interest() const;
  /// Interest over the life of the loan: total_interest (the years the walk
  /// closed) + year_interest, as a double. Raises "Overflow" beyond a double.
  double life_interest() const;
  /// All payments over the life of the loan, life_interest() + principal, as
  /// a double. Raises "Overflow" beyond a double.
  double total_of_payments() const;
  /// The changes of the run, 0..10: the whole numbers j from 1 to
  /// rate_change_count.
  int rate_change_count() const;
  /// Change j, 1..rate_change_count. Raises "Subscript out of range" for a j
  /// outside the table.
  ClosedRateChange rate_change(int j) const;
  /// The balance after change j's month with the carried interest in it,
  /// principal - principal_repaid[effective_month[j] - 1], as a double.
  /// Raises "Subscript out of range" when that month lies outside the tables
  /// (a single-payment loan, whose changes are never figured, can hold such
  /// a change), "Overflow" beyond a double.
  double balance_after_change(int j) const;
  /// By how many months the schedule ran past the agreed term: the final
  /// row's month index - agreed_last_month, as a single, when that is above
  /// 0; empty otherwise, and always for a single-payment loan (term_months of
  /// at most 6), which sits at month index 1 whatever its due month.
  std::optional<float> extension_months() const;

 private:
  const LoanAnswers& answers_;
  const LoanFigures& figures_;
  WalkTotals totals_;
};

/// Receives the walk's output in report order: the rows of the first calendar
/// year, its total (unless the schedule ends within it), then each later
/// month's row with a total after every December but the final row's, and
/// after the final row the closing call. The last year's total is the
/// closing call's. May raise a RunTimeError (a printer fault), which ends the
/// walk.
class ScheduleSink {
 public:
  virtual ~ScheduleSink();
  /// A regular row, or the final row.
  virtual void detail_row(const ScheduleRow& row) = 0;
  /// A closed calendar year (four digits) and its interest, year_interest.
  virtual void year_total(float year, double amount) = 0;
  /// The last call of a completed walk, right after the final row; never
  /// under the first-year cut-off.
  virtual void loan_closed(const LoanClosing& closing) = 0;
};

/// Hands every call to `first`, then to `second`: two writers fed by one
/// walk. An error raised by `first` ends the call before `second` sees it,
/// so with the report's writer first nothing reaches the second that the
/// report did not write.
class TeeSink final : public ScheduleSink {
 public:
  TeeSink(ScheduleSink& first, ScheduleSink& second) : first_(first), second_(second) {}
  void detail_row(const ScheduleRow& row) override {
    first_.detail_row(row);
    second_.detail_row(row);
  }
  void year_total(float year, double amount) override {
    first_.year_total(year, amount);
    second_.year_total(year, amount);
  }
  void loan_closed(const LoanClosing& closing) override {
    first_.loan_closed(closing);
    second_.loan_closed(closing);
  }

 private:
  ScheduleSink& first_;
  ScheduleSink& second_;
};

/// How a run takes the term typed (term_in_months), decided before its
/// report: the heading says it, settle_term then sets term_extra_months for
/// the payment computation.
enum class TermForm {
  kMonths,    ///< more than six months
  kDays,      ///< at most six months and term_years 0: a loan of first_period_days days
  kPartYear,  ///< at most six months with term_years not 0 (a part of a year): reported in days
};
TermForm term_form(const LoanAnswers& answers);

/// The run's step after the heading: a term of at most six months loses its
/// extra months, and a loan of days takes floor(first_period_days / 30) of
/// them instead (kDays), which compute_payment figures as a single payment
/// up to 209 days and as an instalment loan of that many months from 210
/// days on. Writes term_extra_months, which keeps the value in later runs;
/// nothing for a term of kMonths. One of the steps that change an answer.
void settle_term(LoanAnswers& answers);

enum class PaymentPath { kSinglePayment, kLevel, kAddOn };

/// The payment computation, into the figures: sets term_months, and unless
/// the term is at most
/// six months (kSinglePayment, nothing else set) monthly_rate,
/// first_period_extra_interest (cents, a single), computed_payment (cents)
/// and monthly_payment (a specified payment as typed, level path only).
/// Path: a zero rate, a home loan, a consumer loan over 72 months or one with
/// a specified payment is kLevel; other consumer loans kAddOn. Raises
/// "Division by zero" for a rate so small that (1 + rate)^term is 1, and
/// "Overflow" for a result beyond its field.
PaymentPath compute_payment(const LoanAnswers& answers, LoanFigures& figures);

/// The part of the figuring under way.
enum class FiguringStep {
  kNotStarted,
  kPayment,     ///< compute_payment
  kFill,        ///< the fill of the payment path, or the single payment's entry
  kRateChange,  ///< recompute_rate_changes, with the term's extensions
  kWalk,        ///< the walk and its sink: the rows, year totals, closing call
};

/// How far figure_loan has got, kept as it goes so that the error trap can
/// say which figure of which step an error came from, and which month.
struct FiguringProgress {
  FiguringStep step = FiguringStep::kNotStarted;
  /// During kRateChange: the change 1..rate_change_count being applied.
  int rate_change = 0;
  /// The month reached: the month index k that every loop of the fills, the
  /// rate changes and the walk counts in, a single (0 before the first).
  float month = 0;
};

enum class WalkEnd {
  kCompleted,  ///< the final row was produced; the closing lines follow
  kCutOff,     ///< first-year cut-off: nothing after the first year's total
};

/// Figures the loan after the column headings: compute_payment, the fill of
/// its path, for a variable-rate loan (fixed_rate_flag 0) the rate changes
/// (recompute_rate_changes, whose extension may raise the answers'
/// term_years), then the walk, which hands rows, year totals and the closing
/// call to `sink`. A single-payment loan skips fill, rate changes and monthly
/// loop and produces only its final row, at month index 1. The working values
/// of the loops are the figuring's own; `progress` follows the steps and the
/// month reached, for the error trap.
/// Raises "Subscript out of range" when the months pass index 435 (before
/// any row, since the fill comes first) or first_due_month - 1 rounds below 0,
/// the errors of compute_payment and of the rate changes, and what the sink
/// raises.
WalkEnd figure_loan(LoanAnswers& answers, LoanFigures& figures, ScheduleSink& sink,
                    FiguringProgress& progress);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_SCHEDULE_H_
