/*
 * Offers bytes to a descriptor in a loop whose pacing object sizes each write and judges each
 * stall. write_all runs it with a pacing that retries only after a signal, and turns an early end
 * into false with errno set.
 */
#include "posix/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace amortize {

int write_to_descriptor(int fd, std::string_view bytes, std::size_t& written, WritePacing& pacing) {
  while (written < bytes.size()) {
    const std::size_t chunk = pacing.next_chunk(bytes.size() - written);
    // The result is 0 as for a finished write; comparing `written` with the size tells them apart.
    if (chunk == 0) return 0;
    const ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      pacing.on_progress();
      continue;
    }
    WriteStall stall = WriteStall::kNothingTaken;
    if (n < 0) {
      // Only a negative result sets errno; after a 0 it would be stale.
      if (errno == EINTR) {
        stall = WriteStall::kInterrupted;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        stall = WriteStall::kFull;
      } else {
        return errno;
      }
    }
    if (!pacing.on_stall(stall)) return 0;
  }
  return 0;
}

namespace {

// Again after a signal; the first write that takes nothing ends it.
class Blocking final : public WritePacing {
 public:
  bool on_stall(WriteStall stall) override {
    stall_ = stall;
    return stall == WriteStall::kInterrupted;
  }
  WriteStall stall() const { return stall_; }

 private:
  WriteStall stall_ = WriteStall::kNothingTaken;
};

}  // namespace

bool write_all(int fd, const void* data, std::size_t size) {
  Blocking pacing;
  std::size_t written = 0;
  const int error =
      write_to_descriptor(fd, std::string_view(static_cast<const char*>(data), size), written, pacing);
  if (error != 0) {
    errno = error;
    return false;
  }
  if (written < size) {
    // The stall kept is the last one, which ended the loop, so it is not kInterrupted.
    errno = pacing.stall() == WriteStall::kFull ? EAGAIN : EIO;
    return false;
  }
  return true;
}

}  // namespace amortize
