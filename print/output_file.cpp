/*
 * Collects output in a temporary file and delivers it at commit. open() picks the way: a named
 * file beside the target, renamed over it, or an unlinked file whose bytes are copied out. The
 * copy serves standard output, targets that are not regular files, and existing files whose folder
 * takes no new one. Both commit() and the destructor end in discard(), which closes and removes
 * what is left.
 */
#include "print/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "posix/descriptor_output.h"
#include "posix/links.h"
#include "posix/temporary_file.h"

namespace amortize {
namespace {

// Copies everything of `from` (from its start) to `to`; 0 or the errno.
int copy_all(int from, int to) {
  char block[65536];
  // pread keeps its own position, so the copy starts at 0 although writing left the descriptor's
  // offset at the end.
  for (off_t at = 0;;) {
    ssize_t n = pread(from, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (!write_all(to, block, static_cast<std::size_t>(n))) return errno;
    at += n;
  }
}

// The mask can be read only by setting it, hence the second call. A mask of 022 gives 0644.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

std::string OutputFile::open(const std::string& path) {
  given_ = path;
  const char* tmpdir = std::getenv("TMPDIR");
  folder_ = tmpdir && *tmpdir ? tmpdir : "/tmp";
  const std::string cannot = "cannot write " + path + ": ";
  if (path.empty()) return open_nameless();
  if (int error = follow_links(path, target_)) return cannot + std::strerror(error);
  struct stat st;
  const bool existed = stat(target_.c_str(), &st) == 0;
  if (existed) {
    mode_ = st.st_mode & 07777;
    if (S_ISDIR(st.st_mode)) return cannot + std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return open_nameless();
    // Tests write permission without truncating: rename asks only for rights on the folder and
    // would replace a read-only file.
    int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return cannot + std::strerror(errno);
    close(fd);
  } else if (errno != ENOENT) {
    return cannot + std::strerror(errno);
  } else {
    mode_ = new_file_mode();
  }
  // The same folder keeps both names on one file system, which rename needs.
  temporary_ = target_ + ".XXXXXX";
  if (temporary_.size() <= kLongestRemovedName) remove_temporary_on_signals();
  fd_ = make_temporary(temporary_);
  const int error = errno;
  if (fd_ < 0) {
    temporary_.clear();
    // A file in a folder that takes no new file is written over in place.
    if (existed) return open_nameless();
    return cannot + std::strerror(error);
  }
  way_ = Way::kRename;
  return "";
}

std::string OutputFile::open_nameless() {
  std::string name = folder_ + "/amortize-print.XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return "cannot make a temporary file in " + folder_ + ": " + std::strerror(errno);
  // The open descriptor keeps the file alive without a name, so nothing is left behind however the
  // program ends.
  unlink(name.c_str());
  way_ = Way::kCopy;
  return "";
}

std::string OutputFile::write_failure(const std::string& reason) const {
  if (way_ == Way::kRename) return "cannot write " + given_ + ": " + reason;
  return "cannot write a temporary file in " + folder_ + ": " + reason;
}

std::string OutputFile::commit() {
  std::string failed = way_ == Way::kRename ? rename_into_place() : copy_to_place();
  discard();
  if (failed.empty()) return "";
  return "cannot write " + (given_.empty() ? std::string("standard output") : given_) + ": " + failed;
}

std::string OutputFile::rename_into_place() {
  // mkostemp makes the file 0600, so the target's mode is set here. The data is synced before the
  // rename, lest a crash leave the name on an incomplete file.
  if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0) return std::strerror(errno);
  int fd = fd_;
  // Given up before close, so that discard() does not close the number again if close fails.
  fd_ = -1;
  if (close(fd) != 0) return std::strerror(errno);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return std::strerror(errno);
  // Until here `temporary_` stays set, so after a failed step discard() still removes the file.
  forget_temporary();
  temporary_.clear();
  return "";
}

std::string OutputFile::copy_to_place() {
  if (given_.empty()) {
    int error = copy_all(fd_, STDOUT_FILENO);
    return error == 0 ? "" : std::strerror(error);
  }
  int out = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (out < 0) return std::strerror(errno);
  int error = copy_all(fd_, out);
  // close can report a late write error; an earlier copy error takes precedence.
  if (close(out) != 0 && error == 0) error = errno;
  return error == 0 ? "" : std::strerror(error);
}

void OutputFile::discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    remove_temporary(temporary_);
    temporary_.clear();
  }
}

}  // namespace amortize
