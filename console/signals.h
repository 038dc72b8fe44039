// The program's signal handlers: SIGINT is the stop request; SIGTERM,
// SIGHUP and SIGQUIT end the program by the same signal after the transcript and the
// printer bytes were handed over and the terminal restored; SIGPIPE and
// SIGXFSZ are ignored, so that a write they would kill the program in fails
// instead and ends it as any failed write does. The handlers
// only record the signal; the console acts on it at its next check, and
// every wait of the program (a read, a printer write, a spooler's exit)
// looks at least every 100 ms.
#ifndef AMORTIZE_CONSOLE_SIGNALS_H_
#define AMORTIZE_CONSOLE_SIGNALS_H_

#include <chrono>
#include <csignal>

#include "posix/signal_lists.h"

namespace amortize {

/// The longest a wait of the program (for a key on the terminal, for the
/// printer, for a spooler's exit) goes without looking for a stop or
/// terminate request.
inline constexpr std::chrono::milliseconds kRequestCheckInterval{100};

/// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT (without SA_RESTART,
/// so a blocked read or write returns) and ignores kIgnoredSignals. Each of
/// the four that was ignored when the program started (nohup, a background
/// job of a script) stays ignored; Ctrl-C typed at the terminal while an
/// answer is typed is a key, and stops the program all the same.
void install_signal_handlers();

/// True once SIGINT arrived (and until cleared).
bool stop_requested();
void clear_stop_request();
/// The SIGTERM/SIGHUP/SIGQUIT number that arrived, or 0.
int terminate_signal();

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_SIGNALS_H_
