// The one write loop for a descriptor, of every program: amortize's standard
// output in line mode, its printer target and its CSV export, and the files
// amortize-print and amortize-batch make (write_all) all go through it. It resumes after a
// short write and hands every write that took nothing to its caller, who
// decides whether and how to wait; the loop itself never waits.
#ifndef AMORTIZE_POSIX_DESCRIPTOR_OUTPUT_H_
#define AMORTIZE_POSIX_DESCRIPTOR_OUTPUT_H_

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

/// Writes all `size` bytes of `data` to a blocking `fd`, again after a signal
/// cut a write short, through write_to_descriptor: for a file that is being
/// made, where nothing waits. False on failure, with errno set (EIO for a
/// write that took nothing, EAGAIN for a descriptor with no room).
bool write_all(int fd, const void* data, std::size_t size);

}  // namespace amortize

#endif  // AMORTIZE_POSIX_DESCRIPTOR_OUTPUT_H_
