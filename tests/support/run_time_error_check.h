// The one way the tests say "this call raises the run-time error with this
// text": EXPECT_RUN_TIME_ERROR(statement, text), and with this detail of its
// cause as well: EXPECT_RUN_TIME_REASON(statement, "text: detail"). The statement runs inside a
// lambda that captures by reference; any exception other than a RunTimeError
// passes through and fails the test as an uncaught exception.
#ifndef AMORTIZE_TESTS_SUPPORT_RUN_TIME_ERROR_CHECK_H_
#define AMORTIZE_TESTS_SUPPORT_RUN_TIME_ERROR_CHECK_H_

#include <gtest/gtest.h>

#include <string>

#include "engine/run_time_error.h"

namespace amortize {

/// What run_time_error_of gives for a call that raises no run-time error.
inline constexpr const char* kNoRunTimeError = "no run-time error";

/// The text of the RunTimeError that `call` raises, or kNoRunTimeError when
/// it returns. The error's text must begin with the text of its kind.
template <typename Call>
std::string run_time_error_of(Call&& call) {
  try {
    call();
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.text().rfind(error_text_of(error.kind()), 0), 0u)
        << "\"" << error.text() << "\" raised as another kind of error";
    return error.text();
  }
  return kNoRunTimeError;
}

/// The reason of the RunTimeError that `call` raises, its text and detail
/// as standard error gives them ("Device fault: /dev/lp9: No such file or
/// directory"), or kNoRunTimeError when it returns.
template <typename Call>
std::string run_time_reason_of(Call&& call) {
  try {
    call();
  } catch (const RunTimeError& error) {
    return with_detail(error.text(), error.detail());
  }
  return kNoRunTimeError;
}

}  // namespace amortize

/// Expects `statement` to raise the RunTimeError whose text and detail are
/// `reason` ("Overflow: change-menu choice 70000 is beyond -32768 to 32767";
/// the text alone for an error without a detail).
#define EXPECT_RUN_TIME_REASON(statement, reason)                                        \
  EXPECT_EQ(::amortize::run_time_reason_of([&] { statement; }), std::string(reason)) \
      << "raised by: " #statement

/// Expects `statement` to raise the RunTimeError whose text is `text`
/// (kNoRunTimeError: to return without one).
#define EXPECT_RUN_TIME_ERROR(statement, text)                                        \
  EXPECT_EQ(::amortize::run_time_error_of([&] { statement; }), std::string(text)) \
      << "raised by: " #statement

/// Expects `statement` to return without raising a RunTimeError.
#define EXPECT_NO_RUN_TIME_ERROR(statement) \
  EXPECT_RUN_TIME_ERROR(statement, ::amortize::kNoRunTimeError)

#endif  // AMORTIZE_TESTS_SUPPORT_RUN_TIME_ERROR_CHECK_H_
