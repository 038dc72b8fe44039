// The two places where a test build of the program puts a fault: the
// opening of the printer and the moment the run has ended. The program links
// program_seam.cpp, which adds nothing to either; each test build links a
// file of tests/support/ in its place (internal_fault.cpp,
// fault_after_run.cpp), so no fault is ever part of an installed program. A
// changed signature is a compile error in every one of them.
#ifndef AMORTIZE_PROGRAM_SEAM_H_
#define AMORTIZE_PROGRAM_SEAM_H_

#include <memory>
#include <string>

#include "report/printer_port.h"

namespace amortize::program_seam {

/// Opens the printer for a run, as open_printer_port does.
std::unique_ptr<PrinterPort> open_printer(const std::string& target,
                                          const PrinterPortOptions& options);

/// Called once the run cycle has ended its run and returned, before the run
/// cycle is left.
void after_run();

}  // namespace amortize::program_seam

#endif  // AMORTIZE_PROGRAM_SEAM_H_
