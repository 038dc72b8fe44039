// The program's own side of the seam: the printer opened as always, nothing
// after the run.
#include "program_seam.h"

namespace amortize::program_seam {

std::unique_ptr<PrinterPort> open_printer(const std::string& target,
                                          const PrinterPortOptions& options) {
  return open_printer_port(target, options);
}

void after_run() {}

}  // namespace amortize::program_seam
