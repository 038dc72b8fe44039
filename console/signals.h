// The program's signal handlers: SIGINT is the stop request; SIGTERM and
// SIGHUP (terminal mode) end the program by the same signal after the
// terminal is restored. The handlers only record the signal; the console
// acts on it at its next check.
#ifndef AMORTIZE_CONSOLE_SIGNALS_H_
#define AMORTIZE_CONSOLE_SIGNALS_H_

namespace amortize {

/// Installs the handlers (without SA_RESTART, so a blocked read returns) and
/// ignores SIGPIPE. `terminate_signals`: also SIGTERM and SIGHUP.
void install_signal_handlers(bool terminate_signals);

/// True once SIGINT arrived (and until cleared).
bool stop_requested();
void clear_stop_request();
/// The SIGTERM/SIGHUP number that arrived, or 0.
int terminate_signal();

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_SIGNALS_H_
