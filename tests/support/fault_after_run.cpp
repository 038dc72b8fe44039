// Linked into a test build of the program only (amortize_fault_after_run,
// tests/CMakeLists.txt), never into the program itself. The linker's --wrap
// of RunCycle::run sends main's call here: the whole run goes as usual, the
// end path and "PROGRAM ENDED" included, and then std::bad_alloc is thrown,
// as running out of memory on the way out might (in restoring the terminal,
// in the export's line). The checks watch main's last way out for an
// exception that leaves no run cycle to end it.
#include <new>

#include "cycle/run_cycle.h"

// The names --wrap gives the member function: "__wrap_" and "__real_" and
// its (mangled) name. The object comes first, as the member's own `this`
// does after the place of its result. A change to run's name or parameters
// changes that name and shows as a check that sees no internal error.
amortize::ProgramEnd run_then_fail(amortize::RunCycle* cycle) __asm__(
    "__wrap__ZN8amortize8RunCycle3runEv");
amortize::ProgramEnd real_run(amortize::RunCycle* cycle) __asm__(
    "__real__ZN8amortize8RunCycle3runEv");

amortize::ProgramEnd run_then_fail(amortize::RunCycle* cycle) {
  real_run(cycle);
  throw std::bad_alloc();
}
