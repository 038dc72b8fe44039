/*
 * Builds, raises and words the program's run-time errors. An error keeps its kind, its text and
 * the detail of its cause apart, and the helpers join text and cause into one line only when it is
 * reported.
 */
#include "engine/run_time_error.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <utility>

namespace amortize {

namespace {

// In the order of ErrorKind.
constexpr std::array<const char*, 14> kTexts = {
    error_text::kSubscriptOutOfRange, error_text::kOverflow,       error_text::kDivisionByZero,
    error_text::kIllegalFunctionCall, error_text::kTypeMismatch,   error_text::kDeviceTimeout,
    error_text::kDeviceFault,         error_text::kOutOfPaper,     error_text::kDeviceIoError,
    error_text::kInputEnded,          error_text::kOutputFailed,   error_text::kChannelNotOpen,
    error_text::kChannelAlreadyOpen,  error_text::kUnknownDevice,
};
// Compares the declared array size with the last kind's number, so a new kind belongs before
// kUnknownDevice, with its text at the same position; the order itself is not checked.
static_assert(kTexts.size() == static_cast<std::size_t>(ErrorKind::kUnknownDevice) + 1,
              "one text for each kind");

}  // namespace

const char* error_text_of(ErrorKind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

RunTimeError::RunTimeError(ErrorKind kind, std::string detail)
    : RunTimeError(kind, error_text_of(kind), std::move(detail)) {}

RunTimeError::RunTimeError(ErrorKind kind, const std::string& text, std::string detail)
    : std::runtime_error(text), kind_(kind), detail_(std::move(detail)) {}

// The cause is already in the text, so the detail stays empty and with_detail adds nothing to it.
RunTimeError RunTimeError::with_text(ErrorKind kind, const std::string& text) {
  return RunTimeError(kind, text, {});
}

void raise_run_time_error(ErrorKind kind, std::string detail) {
  throw RunTimeError(kind, std::move(detail));
}

// For example, "Subscript out of range" with its detail becomes "Subscript out of range: at most
// 10 rate changes".
std::string with_detail(const std::string& text, const std::string& detail) {
  return detail.empty() ? text : text + ": " + detail;
}

std::string output_failed_text(int error_number) {
  return std::string(error_text::kOutputFailed) + ": " + std::strerror(error_number);
}

std::string internal_error_reason() {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight, this would end
    // the program through std::terminate.
    throw;
  } catch (const std::exception& error) {
    return std::string(error_text::kInternalError) + ": " + error.what();
  } catch (...) {
    return std::string(error_text::kInternalError) + ": an exception of unknown type";
  }
}

}  // namespace amortize
