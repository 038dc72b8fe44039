// The signals both programs act on, each list once: the stop request, the
// requests that end a program by the same signal, and the signals a program
// ignores so that the write they would kill it in fails instead.
#ifndef AMORTIZE_POSIX_SIGNAL_LISTS_H_
#define AMORTIZE_POSIX_SIGNAL_LISTS_H_

#include <array>
#include <csignal>

namespace amortize {

/// The stop request (Ctrl-C).
inline constexpr int kStopSignal = SIGINT;

/// The signals that end a program by the same signal (a terminate request):
/// SIGTERM, SIGHUP and SIGQUIT.
inline constexpr std::array<int, 3> kTerminateSignals = {SIGTERM, SIGHUP, SIGQUIT};

/// The stop signal and the terminate signals: every signal that ends a
/// program which has no stop of its own (a file it was making is removed
/// first).
inline constexpr std::array<int, 4> kEndingSignals = {kStopSignal, kTerminateSignals[0],
                                                      kTerminateSignals[1], kTerminateSignals[2]};

/// The signals amortize ignores: SIGPIPE (a reader or a spooler that went
/// away) and SIGXFSZ (a write past the file-size limit, ulimit -f): the write
/// fails with EPIPE or EFBIG instead. A command it starts gets them back at
/// their default.
inline constexpr std::array<int, 2> kIgnoredSignals = {SIGPIPE, SIGXFSZ};

}  // namespace amortize

#endif  // AMORTIZE_POSIX_SIGNAL_LISTS_H_
