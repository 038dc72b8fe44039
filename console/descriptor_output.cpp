/*
 * Repeats write() from the offset `written` until the bytes are gone, the pacing ends it or a
 * write fails. A result of 0 also covers an early end, so only `written` tells whether everything
 * went out.
 */
#include "console/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace amortize {

int write_to_descriptor(int fd, std::string_view bytes, std::size_t& written, WritePacing& pacing) {
  while (written < bytes.size()) {
    const std::size_t chunk = pacing.next_chunk(bytes.size() - written);
    if (chunk == 0) return 0;
    const ssize_t n = ::write(fd, bytes.data() + written, chunk);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      pacing.on_progress();
      continue;
    }
    // errno is read only after a negative result; a write returning 0 does not set it.
    WriteStall stall = WriteStall::kNothingTaken;
    if (n < 0) {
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

}  // namespace amortize
