// The printer behind the device "LPT1:": a device or file opened in append
// mode, or a spooler command fed through a pipe. Faults are run-time errors
// with the printer's texts ("Device timeout", "Device fault", "Out of paper",
// "Device I/O error").
#ifndef AMORTIZE_REPORT_PRINTER_PORT_H_
#define AMORTIZE_REPORT_PRINTER_PORT_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace amortize {

class PrinterPort {
 public:
  virtual ~PrinterPort();
  /// Hands the bytes to the target; on a fault every byte before the failing
  /// one has been handed over, then the fault is raised (printer error texts
  /// as printer_error_text gives them, "Device timeout" after a stall).
  virtual void write(std::string_view bytes) = 0;
  /// Closes the target; a spooler's non-zero exit status or its death by a
  /// signal is "Device fault", after waiting for it to end. Nothing is
  /// written. Calling it twice does nothing.
  virtual void close() = 0;
};

/// How long a printer may go on accepting no byte before the write is
/// "Device timeout". Each byte accepted starts the wait again.
inline constexpr std::chrono::milliseconds kPrinterStallDeadline{30000};

/// The printer error for a system error number: ENOSPC "Out of paper", EIO
/// "Device I/O error", ETIMEDOUT "Device timeout", any other "Device fault".
const char* printer_error_text(int error_number);

/// Opens the printer target named by the setting's value: empty means
/// /dev/lp0; "|command" runs the command by /bin/sh -c with the bytes on its
/// standard input (its standard output goes to /dev/null, its standard error
/// is the program's; it runs in a process group of its own, so a Ctrl-C at
/// the terminal does not cut a print job short); anything else is a path
/// opened for appending (a file is created with mode 0666 less the umask,
/// never truncated). A write that sees no byte accepted for `stall_deadline`
/// raises "Device timeout". Raises the printer error of the failing call
/// when the target cannot be opened or the command cannot be started.
/// Destroying a port without close() closes the target without waiting for
/// a command that is still running.
std::unique_ptr<PrinterPort> open_printer_port(const std::string& target,
                                               std::chrono::milliseconds stall_deadline);
/// The same with the deadline kPrinterStallDeadline (30 seconds).
std::unique_ptr<PrinterPort> open_printer_port(const std::string& target);

/// How the report channel opens its printer; tests substitute a memory port.
using PrinterOpener = std::function<std::unique_ptr<PrinterPort>()>;

}  // namespace amortize

#endif  // AMORTIZE_REPORT_PRINTER_PORT_H_
