// Linked into a test build of the program only (amortize_internal_fault,
// tests/CMakeLists.txt), never into the program itself. The linker's --wrap
// of open_printer_port sends every opening of the printer here, and it
// throws an exception that is no run-time error, as a library or a system
// call beneath the program might: the terminal checks watch the program's
// last way out for the unexpected on a real terminal.
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "report/printer_port.h"

// The name --wrap gives the opener: "__wrap_" and the opener's own
// (mangled) name. A change to the opener's parameters changes that name and
// shows as a terminal check that sees no internal error.
std::unique_ptr<amortize::PrinterPort> open_printer_port_that_throws(
    const std::string& target, const amortize::PrinterPortOptions& options) __asm__(
    "__wrap__ZN8amortize17open_printer_portERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKNS_"
    "18PrinterPortOptionsE");

std::unique_ptr<amortize::PrinterPort> open_printer_port_that_throws(const std::string&,
                                                                     const amortize::PrinterPortOptions&) {
  throw std::system_error(EMFILE, std::generic_category(), "printer port");
}
