// Linked into test builds of amortize-print and amortize-batch only
// (amortize_print_signal_after_temporary, tests/print/CMakeLists.txt;
// amortize_batch_signal_after_temporary, tests/CMakeLists.txt), never into
// the programs: the making of its temporary file (mkostemp, wrapped at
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
