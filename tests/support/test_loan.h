// A loan for the tests: its answers and its figures in one object, handed to
// the steps as either part, and the figuring of it with a progress of its
// own.
#ifndef AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_
#define AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_

#include "engine/loan_record.h"
#include "engine/schedule.h"

namespace amortize {

struct TestLoan : LoanAnswers, LoanFigures {};

/// figure_loan on the loan's answers and figures.
inline WalkEnd figure(TestLoan& loan, ScheduleSink& sink) {
  FiguringProgress progress;
  return figure_loan(loan, loan, sink, progress);
}

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_TEST_LOAN_H_
