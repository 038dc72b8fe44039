// Linked into a test build of amortize-print only
// (amortize_print_signal_after_temporary, tests/print/CMakeLists.txt), never
// into the program: the making of its temporary file (mkostemp, wrapped at
// link time) is followed at once by SIGTERM, the moment a signal would find
// the file made but perhaps not yet known to the handler that removes it.
#include <csignal>
#include <cstdlib>

extern "C" int __real_mkostemp(char* name, int flags);

extern "C" int __wrap_mkostemp(char* name, int flags) {
  const int fd = __real_mkostemp(name, flags);
  std::raise(SIGTERM);
  return fd;
}
