#include "console/signals.h"

#include <csignal>

namespace amortize {

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_terminate = 0;

extern "C" void on_interrupt(int) { g_stop = 1; }
extern "C" void on_terminate(int signal_number) { g_terminate = signal_number; }

void catch_signal(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read blocked on the keyboard or a pipe has to return
  // with EINTR so that the request is acted on at once.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

// A request signal the program was started with ignored (nohup, a
// background job of a script) stays ignored, as the one who started it
// asked: no handler is installed for it.
void catch_unless_ignored(int signal_number, void (*handler)(int)) {
  struct sigaction inherited {};
  if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
  catch_signal(signal_number, handler);
}

}  // namespace

void install_signal_handlers() {
  catch_unless_ignored(kStopSignal, on_interrupt);
  // SIGQUIT among them: Ctrl-\ while the terminal is not read (a report, a
  // wait for the printer) would otherwise kill the program with the screen
  // left as curses had it.
  for (const int signal_number : kTerminateSignals) catch_unless_ignored(signal_number, on_terminate);
  // A printer spooler or a reader of the transcript that went away, or a
  // printer file, CSV export or transcript that reached the file-size limit,
  // shows as a failed write (EPIPE, EFBIG), never as a killed program.
  for (const int signal_number : kIgnoredSignals) catch_signal(signal_number, SIG_IGN);
}

bool stop_requested() { return g_stop != 0; }
void clear_stop_request() { g_stop = 0; }
int terminate_signal() { return static_cast<int>(g_terminate); }

}  // namespace amortize
