// The one error type of the program and the texts of every run-time error.
// Every run-time error (a table index out of range, an arithmetic fault, a
// printer fault, a console fault, a program error in a picture template or
// the report channel) is raised as a RunTimeError carrying one of the texts
// below, and beside it, where the raiser knows it, the detail of its cause
// (the value and its range, the printer target and the system's reason);
// only the error trap of the run cycle catches it, and it names the cause
// from what the run had got to when the raiser could not. A loan figured
// without a run cycle (text/answers_figuring.h, for the loan book and other
// callers) has the one trap of its own there, which names the cause the
// same way; its callers never catch one. Three places on
// the way out drop one because nothing is left to report it: the line
// console's shut_down and the printer port's offer, after the trap, and the
// run cycle's hand-over after an internal error, which already ends the
// program with that error's reason (their headers say why).
#ifndef AMORTIZE_ENGINE_RUN_TIME_ERROR_H_
#define AMORTIZE_ENGINE_RUN_TIME_ERROR_H_

#include <stdexcept>
#include <string>
#include <utility>

namespace amortize {

/// The kinds of run-time error, one for each text of error_text below, in
/// the same order. Whatever decides by an error decides by its kind; the
/// text is for the operator.
enum class ErrorKind {
  kSubscriptOutOfRange,
  kOverflow,
  kDivisionByZero,
  kIllegalFunctionCall,
  kTypeMismatch,
  kDeviceTimeout,
  kDeviceFault,
  kOutOfPaper,
  kDeviceIoError,
  kInputEnded,
  kOutputFailed,
  kChannelNotOpen,
  kChannelAlreadyOpen,
  kUnknownDevice,
};

class RunTimeError : public std::runtime_error {
 public:
  /// An error of `kind` with its text (error_text_of) and, where the raiser
  /// knows it, the detail of its cause.
  explicit RunTimeError(ErrorKind kind, std::string detail = {});
  /// An error whose text carries its cause after the kind's own text: a
  /// failed standard output ("output failed: No space left on device",
  /// output_failed_text) and an unknown device ("report channel: unknown
  /// device PRN:").
  static RunTimeError with_text(ErrorKind kind, const std::string& text);

  ErrorKind kind() const { return kind_; }
  /// The error's text, as shown when the error cannot be trapped; the screen
  /// never shows more.
  std::string text() const { return what(); }
  /// Its cause in the operator's terms, for standard error only: "change-menu
  /// choice -1 is not a number from 0 to 255", "/dev/lp0: No such file or
  /// directory". Empty when the raiser could not tell.
  const std::string& detail() const { return detail_; }

 private:
  RunTimeError(ErrorKind kind, const std::string& text, std::string detail);

  ErrorKind kind_;
  std::string detail_;
};

/// The texts of the run-time errors, all of them.
namespace error_text {
// The figures: a table index, a value beyond its field or its range.
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
/// Also the console's own line before "Redo from start" when a typed number
/// is beyond its field (a refusal, not an error).
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
/// A picture template: a number meeting a string field, or a string meeting
/// a numeric field.
inline constexpr const char* kTypeMismatch = "Type mismatch";
// The printer (printer_error_kind gives the one of a system error).
inline constexpr const char* kDeviceTimeout = "Device timeout";
inline constexpr const char* kDeviceFault = "Device fault";
inline constexpr const char* kOutOfPaper = "Out of paper";
inline constexpr const char* kDeviceIoError = "Device I/O error";
// The console: no answer can come, or the transcript cannot be written
// (output_failed_text adds the system's reason).
inline constexpr const char* kInputEnded = "input ended";
inline constexpr const char* kOutputFailed = "output failed";
// Program errors of the report channel: a write to a closed channel, an
// open of an open one, a device other than "SCRN:" and "LPT1:" (followed by
// the device's text).
inline constexpr const char* kChannelNotOpen = "report channel is not open";
inline constexpr const char* kChannelAlreadyOpen = "report channel is already open";
inline constexpr const char* kUnknownDevice = "report channel: unknown device";
// No run-time error: the reason given when something else ends the run (an
// exception of the library or the system, say std::bad_alloc), followed by
// its own text (internal_error_reason).
inline constexpr const char* kInternalError = "internal error";
}  // namespace error_text

/// The text of a kind of run-time error: ErrorKind::kOverflow "Overflow".
const char* error_text_of(ErrorKind kind);

/// Raises the run-time error of this kind and, when the raiser knows it, the
/// detail of its cause.
[[noreturn]] void raise_run_time_error(ErrorKind kind, std::string detail = {});

/// The reason of an exception that is no run-time error, for the handler
/// that caught it (called only inside a catch block): "internal error: " and
/// the exception's text, or "internal error: an exception of unknown type"
/// for one that is no std::exception.
std::string internal_error_reason();

/// The one line of standard error for an error: its text, then ": " and its
/// detail when there is one.
std::string with_detail(const std::string& text, const std::string& detail);

/// The text of a failed standard output, with the system's reason for
/// `error_number`: "output failed: No space left on device".
std::string output_failed_text(int error_number);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_RUN_TIME_ERROR_H_
