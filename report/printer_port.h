// The printer behind the device "LPT1:": a device or file opened in append
// mode, or a spooler command fed through a pipe. Faults are run-time errors
// with the printer's texts ("Device timeout", "Device fault", "Out of paper",
// "Device I/O error"), their detail naming the target as set (a path, or
// "|command") and the system's reason: "/dev/lp0: No such file or
// directory", "/dev/lp0 took no byte for 30 seconds", "spooler 'lp -o raw'
// exited with status 1", "spooler 'lp -o raw' left 3,412 bytes unread".
#ifndef AMORTIZE_REPORT_PRINTER_PORT_H_
#define AMORTIZE_REPORT_PRINTER_PORT_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/signals.h"
#include "engine/run_time_error.h"

namespace amortize {

class PrinterPort {
 public:
  virtual ~PrinterPort();
  /// Hands the bytes to the target; on a fault every byte before the failing
  /// one has been handed over, then the fault is raised (printer error texts
  /// as printer_error_kind gives them, "Device timeout" after a stall). A
  /// target that has timed out once on this opening is not waited for again:
  /// write and close raise "Device timeout" at once, offer hands over
  /// nothing.
  /// While it waits for the target, whatever the port's request check
  /// throws (a stop or terminate request) ends the write there.
  virtual void write(std::string_view bytes) = 0;
  /// Offers the bytes without waiting, for the way out after a stop or
  /// terminate request: what the target takes at once is handed over, the
  /// rest is dropped. Raises nothing and drops a fault (the default writes):
  /// that way out ends with "*Break*" or by the signal without the error
  /// trap, so there is nothing left to report the fault to, and the program
  /// must still end at once.
  virtual void offer(std::string_view bytes);
  /// Closes the target; nothing is written. A spooler is waited for, with
  /// the deadline of a write ("Device timeout"); its non-zero exit status,
  /// its death by a signal, or bytes it left unread in the pipe are "Device
  /// fault". The request check can end the wait as in write(). Calling it
  /// twice does nothing.
  virtual void close() = 0;
  /// True for a spooler: that it took every byte and did its work is known
  /// only once close() has seen it exit with status 0. A device or file has
  /// taken the bytes once write() returns.
  virtual bool accepted_at_close() const { return false; }
};

/// How long a printer may go on accepting no byte before the write is
/// "Device timeout". Each byte accepted starts the wait again. The same
/// deadline holds for a spooler's exit at close.
inline constexpr std::chrono::milliseconds kPrinterStallDeadline{30000};
/// What is kept of a spooler's captured standard error; the rest is read
/// and dropped.
inline constexpr std::size_t kSpoolerMessageLimit = 64 * 1024;

struct PrinterPortOptions {
  /// A write that sees no byte accepted this long, or a spooler that has not
  /// ended this long after its close, is "Device timeout".
  std::chrono::milliseconds stall_deadline = kPrinterStallDeadline;
  /// Run at least every kRequestCheckInterval while the port waits, and at
  /// once when a signal interrupts the wait; it throws to abandon the wait
  /// (the console's check for a stop or terminate request). May be empty.
  std::function<void()> check_requests;
  /// When set, a spooler's standard error is kept here (at most
  /// kSpoolerMessageLimit bytes, appended) instead of going to the
  /// program's own, so that it never lands on a full-screen display. It
  /// must outlive the port.
  std::string* spooler_messages = nullptr;
};

/// The printer error for a system error number: ENOSPC "Out of paper", EIO
/// "Device I/O error", ETIMEDOUT "Device timeout", any other "Device fault".
ErrorKind printer_error_kind(int error_number);

/// Opens the printer target named by the setting's value: empty means
/// /dev/lp0; "|command" runs the command by /bin/sh -c with the bytes on its
/// standard input (its standard output goes to /dev/null, its standard error
/// is the program's unless options.spooler_messages keeps it; it runs in a
/// process group of its own, so a Ctrl-C at the terminal does not cut a
/// print job short); anything else is a path opened for appending, never
/// truncated. A file outside /dev/ is created when missing (mode 0666 less
/// the umask); nothing under /dev/ is ever created, decided on where the
/// bytes would land (the path with every symbolic link on the way followed,
/// so a link to /dev/lp0 counts as /dev/lp0), so a missing printer
/// there is "Device fault". Raises the printer error of the failing call
/// when the target cannot be opened or the command cannot be started.
/// Destroying a port without close() closes the target without waiting for
/// a command that is still running (it finishes what it got on its own).
/// The default options: the 30-second deadline, no request check.
std::unique_ptr<PrinterPort> open_printer_port(const std::string& target,
                                               const PrinterPortOptions& options = {});

/// The file the setting's value names: the path, /dev/lp0 when it is
/// empty; empty for a spooler ("|command"), which names none.
std::string printer_target_path(const std::string& target);

/// How the report channel opens its printer; tests substitute a memory port.
using PrinterOpener = std::function<std::unique_ptr<PrinterPort>()>;

}  // namespace amortize

#endif  // AMORTIZE_REPORT_PRINTER_PORT_H_
