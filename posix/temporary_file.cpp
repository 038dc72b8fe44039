#include "posix/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "posix/signal_lists.h"

namespace amortize {
namespace {

// The temporary file, for the signal handler to remove: a fixed buffer and a
// flag, as the handler may only read what needs no allocation or lock.
char g_temporary[kLongestRemovedName + 1];
volatile std::sig_atomic_t g_has_temporary = 0;

extern "C" void remove_temporary_and_end(int signal) {
  if (g_has_temporary) unlink(g_temporary);
  raise(signal);  // the default action again: the handler was reset
}

}  // namespace

void remove_temporary_on_signals() {
  for (int signal : kEndingSignals) {
    struct sigaction old;
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;  // nohup
    struct sigaction action = {};
    action.sa_handler = remove_temporary_and_end;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

int make_temporary(std::string& name) {
  const bool removed_on_signals = name.size() <= kLongestRemovedName;
  // An ending signal waits until the handler knows the file: one that came
  // between the making and the recording would leave the file behind.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : kEndingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &before);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  const int error = errno;
  if (fd >= 0 && removed_on_signals) {
    std::memcpy(g_temporary, name.c_str(), name.size() + 1);
    g_has_temporary = 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

void forget_temporary() { g_has_temporary = 0; }

void remove_temporary(const std::string& name) {
  // Removed before the handler forgets it: a signal in between removes
  // nothing more.
  unlink(name.c_str());
  g_has_temporary = 0;
}

}  // namespace amortize
