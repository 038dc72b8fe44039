// Test helpers of the engine: the properties every completed schedule has,
// as one assertion (the loans come from test_loan.h's builder).
#ifndef AMORTIZE_TESTS_SUPPORT_SCHEDULE_CHECKS_H_
#define AMORTIZE_TESTS_SUPPORT_SCHEDULE_CHECKS_H_

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/loan_record.h"
#include "tests/support/recording_sink.h"
#include "tests/support/test_loan.h"

namespace amortize {

/// Holds for the record of a completed walk: rows numbered 1, 2, ... in
/// consecutive month order; every year total right after a December row of
/// its year and none after the final row; each row's payment = interest +
/// principal and its balance = principal - principal repaid, the repaid total
/// growing by each row's principal; one closing call right after the final
/// row, with the final row's year as the last year and the interest of the
/// rows since the last year total as its interest, a life-of-loan interest
/// equal to the year totals with the last year's interest and to the
/// interest of all rows, and
/// a total of payments of that plus the principal; the final balance is 0 to
/// within double rounding.
inline ::testing::AssertionResult is_completed_schedule(const LoanAnswers& loan,
                                                        const RecordingSink& sink) {
  // Amounts are sums and differences of cents in double: only their last
  // bits may differ from the exact decimal sums, far below a cent.
  const auto near = [](double a, double b) {
    return std::fabs(a - b) <= 1e-6 + 1e-12 * (std::fabs(a) + std::fabs(b));
  };
  const auto fail = [](std::size_t at, const std::string& what) {
    std::ostringstream text;
    text << "event " << at << ": " << what;
    return ::testing::AssertionFailure() << text.str();
  };
  const SinkEvent* previous_row = nullptr;
  const SinkEvent* closing = nullptr;
  bool last_was_row = false;
  double year_totals = 0;
  double row_interest = 0;
  double interest_since_year_total = 0;
  for (std::size_t i = 0; i < sink.events.size(); ++i) {
    const SinkEvent& event = sink.events[i];
    if (closing != nullptr) return fail(i, "a call after the closing call");
    if (event.kind == SinkEvent::kClosing) {
      if (!last_was_row) return fail(i, "closing call not right after the final row");
      closing = &event;
      continue;
    }
    if (event.kind == SinkEvent::kYearTotal) {
      if (!last_was_row || previous_row->row.month != 12 || previous_row->row.year != event.year)
        return fail(i, "year total " + std::to_string(static_cast<int>(event.year)) + " not after its December");
      year_totals += event.amount;
      interest_since_year_total = 0;
      last_was_row = false;
      continue;
    }
    const ScheduleRow& row = event.row;
    if (previous_row != nullptr && row.month_index != previous_row->row.month_index + 1)
      return fail(i, "row of month " + std::to_string(static_cast<int>(row.month_index)) + " out of order");
    const int number = previous_row == nullptr ? 1 : previous_row->row.number + 1;
    if (row.number != number)
      return fail(i, "row numbered " + std::to_string(row.number) + " for payment " + std::to_string(number));
    const double repaid_before = previous_row == nullptr ? 0 : previous_row->row.principal_repaid;
    if (!near(row.payment, row.interest + row.principal))
      return fail(i, "payment is not interest + principal");
    if (!near(row.balance, loan.principal - row.principal_repaid))
      return fail(i, "balance is not principal - principal repaid");
    if (!near(row.principal_repaid, repaid_before + row.principal))
      return fail(i, "principal repaid does not grow by the row's principal");
    row_interest += row.interest;
    interest_since_year_total += row.interest;
    previous_row = &event;
    last_was_row = true;
  }
  if (previous_row == nullptr) return ::testing::AssertionFailure() << "no row";
  if (closing == nullptr) return ::testing::AssertionFailure() << "no closing call after the final row";
  const ClosingValues& totals = closing->closing;
  if (totals.last_year != previous_row->row.year ||
      !near(totals.last_year_interest, interest_since_year_total))
    return ::testing::AssertionFailure() << "last year " << totals.last_year << " with "
                                         << totals.last_year_interest << " is not the final row's";
  if (!near(totals.life_interest, year_totals + totals.last_year_interest) ||
      !near(totals.life_interest, row_interest))
    return ::testing::AssertionFailure() << "life-of-loan interest " << totals.life_interest
                                         << " != interest of the rows " << row_interest;
  if (!near(totals.total_of_payments, totals.life_interest + loan.principal))
    return ::testing::AssertionFailure() << "total of payments " << totals.total_of_payments
                                         << " is not the life-of-loan interest + principal";
  if (std::fabs(previous_row->row.balance) > 1e-9 * loan.principal)
    return ::testing::AssertionFailure() << "final balance " << previous_row->row.balance;
  return ::testing::AssertionSuccess();
}

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_SCHEDULE_CHECKS_H_
