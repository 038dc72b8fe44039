// The kinds of run-time error: one text each, the kind kept beside the text
// and the detail, and the two texts that carry their cause.
#include "engine/run_time_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace amortize {
namespace {

// Each row checks two routes to the same text: error_text_of for the bare kind, and a RunTimeError
// built from kind and detail. The detail must stay out of text(), so "the cause" comes back from
// detail() alone.
TEST(RunTimeErrorTest, EachKindHasItsOwnText) {
  struct Case {
    ErrorKind kind;
    const char* text;
  };
  const Case cases[] = {
      {ErrorKind::kSubscriptOutOfRange, "Subscript out of range"},
      {ErrorKind::kOverflow, "Overflow"},
      {ErrorKind::kDivisionByZero, "Division by zero"},
      {ErrorKind::kIllegalFunctionCall, "Illegal function call"},
      {ErrorKind::kTypeMismatch, "Type mismatch"},
      {ErrorKind::kDeviceTimeout, "Device timeout"},
      {ErrorKind::kDeviceFault, "Device fault"},
      {ErrorKind::kOutOfPaper, "Out of paper"},
      {ErrorKind::kDeviceIoError, "Device I/O error"},
      {ErrorKind::kInputEnded, "input ended"},
      {ErrorKind::kOutputFailed, "output failed"},
      {ErrorKind::kChannelNotOpen, "report channel is not open"},
      {ErrorKind::kChannelAlreadyOpen, "report channel is already open"},
      {ErrorKind::kUnknownDevice, "report channel: unknown device"},
  };
  std::set<std::string> texts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_text_of(c.kind), std::string(c.text));
    // insert gives second as false when the set already holds the string, so two kinds sharing a
    // text fail here even if each matches its own row.
    EXPECT_TRUE(texts.insert(c.text).second) << "a second kind with this text";
    const RunTimeError error(c.kind, "the cause");
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.text(), c.text);
    EXPECT_EQ(error.detail(), "the cause");
  }
}

TEST(RunTimeErrorTest, ATextCarryingItsCauseKeepsItsKind) {
  // 28 is ENOSPC on Linux, whose system message is the part after the colon. with_text takes the
  // finished text as it stands, so the cause is already inside it and detail() stays empty.
  const RunTimeError failed = RunTimeError::with_text(ErrorKind::kOutputFailed, output_failed_text(28));
  EXPECT_EQ(failed.kind(), ErrorKind::kOutputFailed);
  EXPECT_EQ(failed.text(), "output failed: No space left on device");
  EXPECT_EQ(failed.detail(), "");
  try {
    raise_run_time_error(ErrorKind::kDeviceFault, "/dev/lp9: No such file or directory");
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kDeviceFault);
    // Text and detail travel separately in the exception, and with_detail joins them with a colon
    // and a space.
    EXPECT_EQ(with_detail(error.text(), error.detail()), "Device fault: /dev/lp9: No such file or directory");
  }
}

}  // namespace
}  // namespace amortize
