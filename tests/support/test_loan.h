// A loan for the tests: its answers and its figures in one object, handed to
// the steps as either part; the loan builder that makes one from the answers
// that matter to a test (make_loan, make_variable_loan); and the figuring of
// it with a progress of its own.
#ifndef AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_
#define AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_

#include <string>
#include <vector>

#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

struct TestLoan : LoanAnswers, LoanFigures {};

/// The answers of a loan as a test gives them, by name; what it leaves out
/// is as the start-up leaves it (the names empty), or the usual HOME loan of
/// 30 days to its first payment in January 90.
struct LoanTerms {
  std::string printer_kind = "";
  std::string borrower_name = "";
  std::string borrower_street = "";
  std::string borrower_city_state = "";
  std::string loan_type = "HOME";
  std::string interest_method = "S";
  float years = 0;
  float months = 0;
  double principal = 0;
  float rate_percent = 0;
  float first_period_days = 30;
  float first_due_month = 1;
  float first_due_year = 90;
  double specified_payment = 0;
  std::string full_schedule = "Y";
};

/// A fixed-rate loan as the run start leaves it, ready for figuring.
inline TestLoan make_loan(const LoanTerms& terms) {
  TestLoan loan;
  loan.printer_kind = terms.printer_kind;
  loan.borrower_name = terms.borrower_name;
  loan.borrower_street = terms.borrower_street;
  loan.borrower_city_state = terms.borrower_city_state;
  loan.loan_type = terms.loan_type;
  loan.interest_method = terms.interest_method;
  loan.term_years = terms.years;
  loan.term_extra_months = terms.months;
  loan.term_months = terms.years * 12 + terms.months;
  loan.start_term_years = terms.years;
  loan.principal = terms.principal;
  loan.rate_percent = terms.rate_percent;
  loan.first_period_days = terms.first_period_days;
  loan.first_due_month = terms.first_due_month;
  loan.first_due_year = terms.first_due_year;
  loan.specified_payment = terms.specified_payment;
  loan.full_schedule = terms.full_schedule;
  loan.fixed_rate_flag = 1;
  return loan;
}

/// One rate change of a variable-rate loan: the month index it takes effect
/// from (as effective_month makes it of the typed month), the days at the
/// old rate, the new rate, and the month and year as typed. A test gives
/// what its step reads: the figuring the effective month, the report the
/// typed month and year.
struct RateChangeTerms {
  float effective_month = 0;
  float days = 0;
  float rate = 0;
  float month = 0;
  float year = 0;
};

/// make_loan's loan as a variable-rate run has it once its changes are
/// typed: fixed_rate_flag 0 and the changes in typing order.
inline TestLoan make_variable_loan(const LoanTerms& terms, const std::vector<RateChangeTerms>& changes) {
  TestLoan loan = make_loan(terms);
  loan.fixed_rate_flag = 0;
  float j = 0;
  for (const RateChangeTerms& c : changes) {
    j += 1;
    loan.rate_changes.effective_month[j] = c.effective_month;
    loan.rate_changes.days_at_old_rate[j] = c.days;
    loan.rate_changes.new_rate_percent[j] = c.rate;
    loan.rate_changes.change_month[j] = c.month;
    loan.rate_changes.change_year[j] = c.year;
  }
  loan.rate_change_count = j;
  return loan;
}

/// figure_loan on the loan's answers and figures.
inline WalkEnd figure(TestLoan& loan, ScheduleSink& sink) {
  FiguringProgress progress;
  return figure_loan(loan, loan, sink, progress);
}

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_
