#include "batch/book_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "posix/descriptor_output.h"
#include "posix/links.h"
#include "posix/temporary_file.h"

namespace amortize {

namespace {

// Rows are handed on in blocks of this size, and a pipe is asked to hold as
// much: a reader then wakes once a block, not sixteen times.
constexpr std::size_t kBlockBytes = 1 << 20;

// A pipe or FIFO takes a whole block at once where the system lets it grow
// so far (pipe-max-size); otherwise it keeps its own size.
void widen_pipe(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kBlockBytes));
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

BookOutput::~BookOutput() { discard(); }

std::string BookOutput::cannot(int error) const {
  return "cannot write " + (given_.empty() ? std::string("standard output") : given_) + ": " +
         std::strerror(error);
}

std::string BookOutput::open(const std::string& path) {
  given_ = path;
  remove_temporary_on_signals();
  if (path.empty()) {
    fd_ = STDOUT_FILENO;
    widen_pipe(fd_);
    return "";
  }
  // A link is followed to the file it names, which the new file replaces
  // (the link stays a link), also when that file does not exist yet.
  if (const int error = follow_links(path, target_)) return cannot(error);
  struct stat st;
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return cannot(EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO takes the rows as they come.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) return cannot(errno);
      owns_fd_ = true;
      widen_pipe(fd_);
      return "";
    }
    // An existing file the program may not write is not replaced.
    if (access(target_.c_str(), W_OK) != 0) return cannot(errno);
    mode_ = st.st_mode & 07777;
  } else {
    mode_ = new_file_mode();
  }
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // The temporary's name is the target's, hidden and with six letters
  // more; a name too long for that keeps as much of it as the folder takes.
  constexpr std::string_view kHidden = ".", kUnique = ".XXXXXX";
  const std::size_t most_kept = NAME_MAX - kHidden.size() - kUnique.size();
  std::string temporary = folder;
  temporary.append(kHidden).append(name, 0, most_kept).append(kUnique);
  if (temporary.size() > kLongestRemovedName) return cannot(ENAMETOOLONG);
  fd_ = make_temporary(temporary);
  const int error = errno;
  if (fd_ < 0) return cannot(error);
  temporary_ = temporary;
  owns_fd_ = true;
  return "";
}

std::string BookOutput::write(std::string_view bytes) {
  if (held_.size() + bytes.size() < kBlockBytes) {
    held_.append(bytes);
    return "";
  }
  // A whole block or more: what is held, then the bytes themselves, without
  // copying them first.
  if (std::string failed = flush(); !failed.empty()) return failed;
  if (!write_all(fd_, bytes.data(), bytes.size())) return cannot(errno);
  return "";
}

std::string BookOutput::flush() {
  if (held_.empty()) return "";
  if (!write_all(fd_, held_.data(), held_.size())) return cannot(errno);
  held_.clear();
  return "";
}

std::string BookOutput::commit() {
  std::string failed = flush();
  if (failed.empty() && !temporary_.empty()) {
    if (fchmod(fd_, mode_) != 0 || fsync(fd_) != 0) failed = cannot(errno);
  }
  if (owns_fd_) {
    const int fd = fd_;
    fd_ = -1;
    owns_fd_ = false;
    if (close(fd) != 0 && failed.empty()) failed = cannot(errno);
  } else if (failed.empty() && fd_ >= 0 && close(fd_) != 0) {
    // Standard output is closed here so that a failed close is seen.
    failed = cannot(errno);
    fd_ = -1;
  }
  if (failed.empty() && !temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      failed = cannot(errno);
    } else {
      forget_temporary();
      temporary_.clear();
    }
  }
  discard();
  return failed;
}

void BookOutput::discard() {
  if (owns_fd_ && fd_ >= 0) close(fd_);
  owns_fd_ = false;
  if (!temporary_.empty()) {
    remove_temporary(temporary_);
    temporary_.clear();
  }
}

}  // namespace amortize
