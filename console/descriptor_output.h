// The one write loop of the program for a descriptor: standard output in
// line mode, the printer target and the CSV export all go through it. It resumes after a
// short write and hands every write that took nothing to its caller, who
// decides whether and how to wait; the loop itself never waits.
#ifndef AMORTIZE_CONSOLE_DESCRIPTOR_OUTPUT_H_
#define AMORTIZE_CONSOLE_DESCRIPTOR_OUTPUT_H_

#include <cstddef>
#include <string_view>

namespace amortize {

/// Why a write took no byte.
enum class WriteStall {
  kInterrupted,   ///< a signal came first (EINTR)
  kFull,          ///< a non-blocking descriptor has no room now (EAGAIN)
  kNothingTaken,  ///< the write returned 0
};

/// How one caller writes: how much it offers at a time, and what it does
/// when the descriptor takes nothing. Each callback may throw to abandon the
/// write (a stop or terminate request, a time-out).
class WritePacing {
 public:
  /// The most bytes to offer in the next write, `left` being still to go;
  /// 0 ends the write with the rest unwritten. By default everything left.
  virtual std::size_t next_chunk(std::size_t left) { return left; }
  /// The last write took bytes.
  virtual void on_progress() {}
  /// The last write took nothing: true to write again (after waiting, if
  /// the caller waits), false to end with the rest unwritten.
  virtual bool on_stall(WriteStall stall) = 0;

 protected:
  ~WritePacing() = default;
};

/// Writes bytes[written..] to `fd`, advancing `written` as each write takes
/// bytes, so that it is right also when a callback throws. Ends when all is
/// written, when `pacing` ends it, or at a write that fails: returns the
/// errno of that write, else 0.
int write_to_descriptor(int fd, std::string_view bytes, std::size_t& written, WritePacing& pacing);

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_DESCRIPTOR_OUTPUT_H_
