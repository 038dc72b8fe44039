// The one error type of the program. Every run-time error (a table index out
// of range, an arithmetic fault, a printer fault, a console fault, a program
// error in a picture template) is raised as a RunTimeError carrying its text;
// only the error trap of the run cycle catches it.
#ifndef AMORTIZE_ENGINE_RUN_TIME_ERROR_H_
#define AMORTIZE_ENGINE_RUN_TIME_ERROR_H_

#include <stdexcept>
#include <string>

namespace amortize {

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(const std::string& text) : std::runtime_error(text) {}
  /// The error's text, as shown when the error cannot be trapped.
  std::string text() const { return what(); }
};

/// The texts of the run-time errors.
namespace error_text {
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kDeviceTimeout = "Device timeout";
inline constexpr const char* kDeviceFault = "Device fault";
inline constexpr const char* kOutOfPaper = "Out of paper";
inline constexpr const char* kDeviceIoError = "Device I/O error";
inline constexpr const char* kInputEnded = "input ended";
inline constexpr const char* kOutputFailed = "output failed";
}  // namespace error_text

/// Raises the run-time error with this text.
[[noreturn]] void raise_run_time_error(const std::string& text);

/// The text of a failed standard output, with the system's reason for
/// `error_number`: "output failed: No space left on device".
std::string output_failed_text(int error_number);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_RUN_TIME_ERROR_H_
