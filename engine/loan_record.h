// The one loan in memory: every answer of the dialogs, every derived and
// working value, and the fixed-size tables of the schedule and the rate
// changes. Created zero-filled at start-up, shared by the whole program and
// never cleared between runs. Its float fields are singles and its double
// fields doubles, figured as engine/arithmetic.h describes.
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
    if (i < 0 || i > kLastIndex) raise_run_time_error(error_text::kSubscriptOutOfRange);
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

/// Up to 10 rate changes, entries 1 .. rate_change_count; entry 0 is never used.
struct RateChangeTable {
  static constexpr std::ptrdiff_t kLastChange = 10;           ///< typed columns: 0..10
  static constexpr std::ptrdiff_t kLastEffectiveEntry = 12;   ///< effective_month: 0..12
  static constexpr std::ptrdiff_t kLastAdjustmentEntry = 25;  ///< interest_adjustment: 0..25

  /// Calendar month of the change, as typed.
  CheckedColumn<float, kLastChange + 1> change_month;
  /// Two-digit year of the change, as typed.
  CheckedColumn<float, kLastChange + 1> change_year;
  /// Days 0..29 of the change month at the old rate.
  CheckedColumn<float, kLastChange + 1> days_at_old_rate;
  /// Revised annual rate in percent.
  CheckedColumn<float, kLastChange + 1> new_rate_percent;
  /// Month index of the first payment at the new rate.
  CheckedColumn<float, kLastEffectiveEntry + 1> effective_month;
  /// Old-rate interest carried into the balance.
  CheckedColumn<double, kLastAdjustmentEntry + 1> interest_adjustment;
};

/// The rate_percent that marks a variable-rate loan at the start of a run.
inline constexpr float kVariableRateMark = 100.0f;

/// The loan flows one way: the report and the drawing of the change menu read
/// it through const references, and every change to it is one of these named
/// steps, called at its moment of the run (run_cycle.h):
///  - run_entry_dialog: the answers, printer_kind to rate_percent;
///  - begin_run: term_months, start_term_years, rate_change_count,
///    fixed_rate_flag;
///  - run_rate_change_dialog (a rate of kVariableRateMark): rate_percent,
///    rate_change_count, payment_choice and the typed columns of rate_changes
///    with effective_month;
///  - after the heading, settle_term: term_extra_months of a term of at most
///    six months; settle_first_due_month: a variable-rate first payment in
///    month 13 as January of the next year (first_due_month, first_due_year)
///    and effective_month figured again;
///  - figure_loan: the derived values from term_months to first_payment, the
///    working values from current_month to final_principal, the tables,
///    interest_adjustment, and term_years when a rate change extends the
///    loan;
///  - finish_run: payment_choice;
///  - before each drawing of the change menu, settle_menu_answers:
///    interest_method, and specified_payment of 1 or less;
///  - run_change_menu's items: the answer typed again (the term into
///    start_term_years, term_years and term_extra_months), menu_choice.
/// The report keeps its own lasting state, the two-digit year text, apart
/// from the record.
struct LoanRecord {
  // Answers typed by the operator.
  std::string printer_kind;         ///< "E" Epson, "I" (or anything else) Proprinter
  std::string output_device;        ///< "SCRN:" or "LPT1:" once answered
  std::string loan_type;            ///< free text; three texts select the home-loan treatment
  std::string interest_method;      ///< "S" simple interest or "R" rule of 78s
  std::string borrower_name;
  std::string borrower_street;
  std::string borrower_city_state;
  float term_years = 0;             ///< whole years of the term; grows at each extension
  float term_extra_months = 0;      ///< months beyond the years, 0..11
  std::string payment_choice;       ///< the last Y/N answer given anywhere
  double specified_payment = 0;     ///< monthly payment typed by the operator; 0 means none
  std::string full_schedule;        ///< "N" limits the report to the first calendar year
  float first_due_year = 0;         ///< two-digit year of the first payment, 0..99
  float first_due_month = 0;        ///< calendar month of the first payment
  float first_period_days = 0;      ///< days of interest in the first payment (loan length for a single payment)
  double principal = 0;             ///< amount lent, dollars
  float rate_percent = 0;           ///< nominal annual rate in percent; kVariableRateMark marks a variable rate

  // Derived values.
  float term_months = 0;            ///< term_years * 12 + term_extra_months, before any extension
  float start_term_years = 0;       ///< term_years at the start of the run
  float rate_change_count = 0;      ///< rate changes entered, 0..10
  float fixed_rate_flag = 0;        ///< 1 fixed rate, 0 variable rate
  float monthly_rate = 0;           ///< rate_percent / 1200
  float first_period_extra_interest = 0;  ///< interest of the first period beyond 30 days, cents
  double computed_payment = 0;      ///< the payment formula's payment, cents; kept across runs
  double monthly_payment = 0;       ///< the regular payment in force
  double first_payment = 0;         ///< amount of the first month's payment

  // Working values of the figuring and the report.
  float current_month = 0;          ///< month index k of the loops
  float last_month_index = 0;       ///< month index of the last payment of the current term
  double current_payment = 0;
  double first_month_interest = 0;
  double finance_charge = 0;        ///< rule of 78s: term_months * monthly_payment - principal
  float sum_of_digits = 0;          ///< rule of 78s: 1 + 2 + ... + term_months
  double year_interest = 0;         ///< interest of the calendar year being reported
  double total_interest = 0;        ///< interest of the calendar years the walk closed (the life of the loan adds year_interest)
  double final_payment = 0;
  double final_principal = 0;
  float menu_choice = 0;

  ScheduleTables tables;
  RateChangeTable rate_changes;
};

/// True when loan_type is exactly "HOME", "HOME EQUITY" or "2ND MORTGAGE".
bool is_home_loan(const LoanRecord& loan);

/// A term of `years` and `extra_months` in months, years * 12 +
/// extra_months, unrounded.
long double term_in_months(float years, float extra_months);

/// The term in months from its current parts, term_years and
/// term_extra_months; begin_run and compute_payment store it in term_months.
long double term_in_months(const LoanRecord& loan);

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
inline DueMonth first_due(const LoanRecord& loan) {
  return {loan.first_due_month, loan.first_due_year};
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
long double agreed_last_month(const LoanRecord& loan);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_LOAN_RECORD_H_
