// Linked into a test build of the program only (amortize_internal_fault,
// tests/CMakeLists.txt) in the place of program_seam.cpp, never into the
// program itself. Every opening of the printer throws an exception that is
// no run-time error, as a library or a system call beneath the program
// might: the terminal checks watch the program's last way out for the
// unexpected on a real terminal.
#include <cerrno>
#include <system_error>

#include "program_seam.h"

namespace amortize::program_seam {

std::unique_ptr<PrinterPort> open_printer(const std::string&, const PrinterPortOptions&) {
  throw std::system_error(EMFILE, std::generic_category(), "printer port");
}

void after_run() {}

}  // namespace amortize::program_seam
