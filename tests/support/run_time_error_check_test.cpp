// EXPECT_RUN_TIME_ERROR passes only for the error with the very text, and
// fails for a call that raises none or raises another.
#include "tests/support/run_time_error_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace amortize {
namespace {

void raise_overflow() { raise_run_time_error(ErrorKind::kOverflow); }
void return_quietly() {}

TEST(RunTimeErrorCheckTest, PassesForTheErrorWithItsText) {
  EXPECT_RUN_TIME_ERROR(raise_overflow(), "Overflow");
  EXPECT_NO_RUN_TIME_ERROR(return_quietly());
}

TEST(RunTimeErrorCheckTest, FailsForNoErrorOrAnotherText) {
  // Each inner failure is intercepted, and there must be exactly one, with the given text in its
  // message.
  EXPECT_NONFATAL_FAILURE(EXPECT_RUN_TIME_ERROR(return_quietly(), "Overflow"),
                          "no run-time error");
  // Only the comparison of texts may fail here: the prefix check in run_time_error_of goes by the
  // error's own kind, and a second failure from it would fail this test.
  EXPECT_NONFATAL_FAILURE(EXPECT_RUN_TIME_ERROR(raise_overflow(), "Division by zero"),
                          "raised by: raise_overflow()");
  EXPECT_NONFATAL_FAILURE(EXPECT_NO_RUN_TIME_ERROR(raise_overflow()), "Overflow");
}

void raise_overflow_of_choice() {
  raise_run_time_error(ErrorKind::kOverflow, "change-menu choice 70000 is beyond -32768 to 32767");
}

TEST(RunTimeErrorCheckTest, ReasonIsTheTextThenTheDetail) {
  EXPECT_RUN_TIME_REASON(raise_overflow_of_choice(),
                         "Overflow: change-menu choice 70000 is beyond -32768 to 32767");
  // Without a detail the reason is the bare text, with no colon after it.
  EXPECT_RUN_TIME_REASON(raise_overflow(), "Overflow");
  // The text alone still names the error.
  EXPECT_RUN_TIME_ERROR(raise_overflow_of_choice(), "Overflow");
  // The whole reason is compared, so the right text without its detail is not enough.
  EXPECT_NONFATAL_FAILURE(EXPECT_RUN_TIME_REASON(raise_overflow_of_choice(), "Overflow"),
                          "change-menu choice 70000");
  EXPECT_NONFATAL_FAILURE(EXPECT_RUN_TIME_REASON(raise_overflow(), "Overflow: something"),
                          "raised by: raise_overflow()");
  EXPECT_NONFATAL_FAILURE(EXPECT_RUN_TIME_REASON(return_quietly(), "Overflow"), "no run-time error");
}

TEST(RunTimeErrorCheckTest, OtherExceptionsPassThrough) {
  // run_time_error_of catches RunTimeError alone, so this exception leaves it.
  EXPECT_THROW(run_time_error_of([] { throw std::logic_error("not a run-time error"); }),
               std::logic_error);
}

TEST(RunTimeErrorCheckTest, StatementSeesTheLocalsOfTheTest) {
  int calls = 0;
  // Both statements become the body of one lambda that captures by reference, so ++calls changes
  // the local itself; a count of 1 shows the body ran once.
  EXPECT_RUN_TIME_ERROR(++calls; raise_overflow(), "Overflow");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace amortize
