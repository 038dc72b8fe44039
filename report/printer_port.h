// The printer behind the device "LPT1:": a device or file opened in append
// mode, or a spooler command fed through a pipe. Faults are run-time errors
// with the printer's texts ("Device timeout", "Device fault", "Out of paper",
// "Device I/O error").
#ifndef AMORTIZE_REPORT_PRINTER_PORT_H_
#define AMORTIZE_REPORT_PRINTER_PORT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace amortize {

class PrinterPort {
 public:
  virtual ~PrinterPort();
  /// Hands the bytes to the target; on a fault every byte before the failing
  /// one has been handed over, then the fault is raised.
  virtual void write(std::string_view bytes) = 0;
  /// Closes the target; a spooler's non-zero exit status is "Device fault".
  /// Nothing is written. Calling it twice does nothing.
  virtual void close() = 0;
};

/// Opens the printer target named by the setting's value: empty means
/// /dev/lp0; "|command" runs the command by /bin/sh -c with the bytes on its
/// standard input; anything else is a path opened for appending (a file is
/// created, never truncated).
std::unique_ptr<PrinterPort> open_printer_port(const std::string& target);

/// How the report channel opens its printer; tests substitute a memory port.
using PrinterOpener = std::function<std::unique_ptr<PrinterPort>()>;

}  // namespace amortize

#endif  // AMORTIZE_REPORT_PRINTER_PORT_H_
