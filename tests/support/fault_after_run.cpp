// Linked into a test build of the program only (amortize_fault_after_run,
// tests/CMakeLists.txt) in the place of program_seam.cpp, never into the
// program itself. The whole run goes as usual, the end path and "PROGRAM
// ENDED" included, and then std::bad_alloc is thrown, as running out of
// memory on the way out might (in restoring the terminal, in the export's
// line). The checks watch main's last way out for an exception that leaves
// no run cycle to end it.
#include <new>

#include "program_seam.h"

namespace amortize::program_seam {

std::unique_ptr<PrinterPort> open_printer(const std::string& target,
                                          const PrinterPortOptions& options) {
  return open_printer_port(target, options);
}

void after_run() { throw std::bad_alloc(); }

}  // namespace amortize::program_seam
