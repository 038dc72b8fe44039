// The one loan in memory, in two parts by who writes them: its answers
// (LoanAnswers, with the rate changes as typed) and its figures with the
// fixed-size tables of the schedule (LoanFigures). The run cycle holds one
// of each, created zero-filled at start-up and never cleared between runs;
// the working values of a figuring are its own (engine/schedule.h). Float
// fields are singles and double fields doubles, figured as
// engine/arithmetic.h describes.
#ifndef AMORTIZE_ENGINE_LOAN_RECORD_H_
#define AMORTIZE_ENGINE_LOAN_RECORD_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/arithmetic.h"
#include "engine/run_time_error.h"

namespace amortize {

/// The whole number an index expression rounds to (nearest, ties to even),
/// or none when the value is not finite or lies outside the range of a table
/// index. Never raises: an error's explanation asks it where table_index
/// would raise again.
std::optional<std::ptrdiff_t> rounded_table_index(long double index);

/// rounded_table_index, raising "Subscript out of range" where it gives none.
std::ptrdiff_t table_index(long double index);

/// One column of a table: entries 0 .. kSize-1, every access checked.
template <typename T, std::size_t kSize>
class CheckedColumn {
 public:
  static constexpr std::ptrdiff_t kLastIndex = static_cast<std::ptrdiff_t>(kSize) - 1;

  /// Entry `index`, rounded to nearest (ties to even). Raises
  /// "Subscript out of range" outside 0 .. kLastIndex.
  T& operator[](long double index) { return entries_[checked(index)]; }
  const T& operator[](long double index) const { return entries_[checked(index)]; }

 private:
  static std::size_t checked(long double index) {
    std::ptrdiff_t i = table_index(index);
    if (i < 0 || i > kLastIndex) raise_run_time_error(ErrorKind::kSubscriptOutOfRange);
    return static_cast<std::size_t>(i);
  }
  std::array<T, kSize> entries_{};
};

/// The per-month columns, indexed 0 .. 435 by the month index k, which counts
/// calendar months from January of the first payment's year (k = 1 is that
/// January). Index first_due_month - 1 is the slot before the first payment.
/// The balance after month k is principal - principal_repaid[k]; it is never
/// stored.
struct ScheduleTables {
  static constexpr std::ptrdiff_t kLastMonthIndex = 435;
  static constexpr std::size_t kEntries = kLastMonthIndex + 1;

  CheckedColumn<double, kEntries> principal_repaid;  ///< running total repaid through month k
  CheckedColumn<double, kEntries> interest_for;      ///< interest of month k, in cents as a rule
  CheckedColumn<double, kEntries> principal_for;     ///< principal part of month k's payment
  CheckedColumn<float, kEntries> year_of;            ///< four-digit calendar year of month k
  CheckedColumn<float, kEntries> month_of;           ///< calendar month 1..12 of month k
};

/// Up to 10 rate changes as the rate-change dialog stores them, entries 1 ..
/// rate_change_count; entry 0 is never used.
struct RateChangeTable {
  static constexpr std::ptrdiff_t kLastChange = 10;           ///< typed columns: 0..10
  static constexpr std::ptrdiff_t kLastEffectiveEntry = 12;   ///< effective_month: 0..12

  /// Calendar month of the change, as typed.
  CheckedColumn<float, kLastChange + 1> change_month;
  /// Two-digit year of the change, as typed.
  CheckedColumn<float, kLastChange + 1> change_year;
  /// Days 0..29 of the change month at the old rate.
  CheckedColumn<float, kLastChange + 1> days_at_old_rate;
  /// Revised annual rate in percent.
  CheckedColumn<float, kLastChange + 1> new_rate_percent;
  /// Month index of the first payment at the new rate (effective_month of
  /// engine/rate_change.h), figured as each change is typed.
  CheckedColumn<float, kLastEffectiveEntry + 1> effective_month;
};

/// The rate_percent that marks a variable-rate loan at the start of a run.
inline constexpr float kVariableRateMark = 100.0f;

/// The loan's answers: what the entry dialog, the rate-change dialog and the
/// change menu store, kept from run to run. Besides those, only the steps
/// that say so in their names and headers change an answer, each at its
/// moment of the run (run_cycle.h):
///  - start_run (begin_run's step): start_term_years, rate_change_count;
///  - settle_term: term_extra_months of a term of at most six months;
///  - settle_first_due_month: a variable-rate first payment in month 13 as
///    January of the next year, with effective_month figured again;
///  - extend_term_by_a_year (the rate changes' extension): term_years;
///  - settle_menu_answers, before each drawing of the change menu:
///    interest_method, and specified_payment of 1 or less.
/// Everything else reads the answers through const references, but for the
/// checks of engine/answer_checks.h, which share one type: two settle the
/// text they accept, the others write nothing. A loan
/// figured from its answers alone (text/answers_figuring.h) stores them as
/// the dialogs do. Texts are code page 437 bytes.
struct LoanAnswers {
  std::string printer_kind;         ///< "E" Epson, "I" (or anything else) Proprinter
  std::string output_device;        ///< "SCRN:" or "LPT1:" once answered
  std::string loan_type;            ///< free text; three texts select the home-loan treatment
  std::string interest_method;      ///< "S" simple interest or "R" rule of 78s
  std::string borrower_name;
  std::string borrower_street;
  std::string borrower_city_state;
  float term_years = 0;             ///< whole years of the term; grows at each extension
  float term_extra_months = 0;      ///< months beyond the years, 0..11
  /// term_years as the run started (start_run), or as typed again on the
  /// change menu: what the menu shows.
  float start_term_years = 0;
  double specified_payment = 0;     ///< monthly payment typed by the operator; 0 means none
  std::string full_schedule;        ///< "N" limits the report to the first calendar year
  float first_due_year = 0;         ///< two-digit year of the first payment, 0..99
  float first_due_month = 0;        ///< calendar month of the first payment
  float first_period_days = 0;      ///< days of interest in the first payment (loan length for a single payment)
  double principal = 0;             ///< amount lent, dollars
  float rate_percent = 0;           ///< nominal annual rate in percent; kVariableRateMark marks a variable rate
  float rate_change_count = 0;      ///< rate changes entered in this run, 0..10
  RateChangeTable rate_changes;
};

/// The loan's figures and tables: written by the engine's steps only
/// (start_run, and figure_loan with its payment, fills and rate changes),
/// read by the report and the change menu. Kept from run to run and never
/// cleared between them.
struct LoanFigures {
  static constexpr std::ptrdiff_t kLastAdjustmentEntry = 25;  ///< interest_adjustment: 0..25

  float term_months = 0;            ///< term_years * 12 + term_extra_months, before any extension
  float fixed_rate_flag = 0;        ///< 1 fixed rate, 0 variable rate
  float monthly_rate = 0;           ///< rate_percent / 1200
  float first_period_extra_interest = 0;  ///< interest of the first period beyond 30 days, cents
  double computed_payment = 0;      ///< the payment formula's payment, cents; kept across runs
  double monthly_payment = 0;       ///< the regular payment in force
  double first_payment = 0;         ///< amount of the first month's payment

  ScheduleTables tables;
  /// Old-rate interest carried into the balance at rate change j.
  CheckedColumn<double, kLastAdjustmentEntry + 1> interest_adjustment;
};

/// begin_run's step, at the start of every run: term_months (term_in_months,
/// stored as a single: "Overflow" beyond it, before anything else is
/// written) and fixed_rate_flag (0 for a rate_percent of exactly
/// kVariableRateMark, else 1) into the figures; into the answers,
/// start_term_years (term_years) and rate_change_count 0, which the
/// rate-change dialog of a variable-rate run then counts up.
void start_run(LoanAnswers& answers, LoanFigures& figures);

/// The extension of the term by a whole year, the rate changes' one change
/// to an answer: term_years one more, kept in later runs.
void extend_term_by_a_year(LoanAnswers& answers);

/// True when loan_type is exactly "HOME", "HOME EQUITY" or "2ND MORTGAGE".
bool is_home_loan(const LoanAnswers& answers);

/// A term of `years` and `extra_months` in months, years * 12 +
/// extra_months, unrounded.
long double term_in_months(float years, float extra_months);

/// The term in months from its current parts, term_years and
/// term_extra_months; start_run and compute_payment store it in term_months.
long double term_in_months(const LoanAnswers& answers);

/// A month of the loan's calendar as the answers give it: the month 1..12, or
/// 13 (kThirteenthMonth, which the change menu takes and which is January of
/// the next year), and the two-digit year. Both singles.
struct DueMonth {
  float month = 0;
  float year = 0;
};

/// The month number the change menu takes for January of the next year.
inline constexpr float kThirteenthMonth = 13.0f;

/// The first payment's month, first_due_month of first_due_year.
inline DueMonth first_due(const LoanAnswers& answers) {
  return {answers.first_due_month, answers.first_due_year};
}

/// Month 13 as January of the next year (the year one more); any other
/// month as it is.
DueMonth without_month_thirteen(DueMonth due);

/// The month before `due`: December of the year before for a January (the
/// year one less); otherwise the month number one less in the same year, so
/// December of the same year for a month 13.
DueMonth month_before(DueMonth due);

/// The month index of the last month of the term agreed for the run,
/// first_due_month - 1 + term_months, unrounded: where an add-on fill ends,
/// where a variable-rate loan is extended from, and what the report counts
/// an extension from.
long double agreed_last_month(const LoanAnswers& answers, const LoanFigures& figures);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_LOAN_RECORD_H_
