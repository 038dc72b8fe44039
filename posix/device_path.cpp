#include "posix/device_path.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "posix/links.h"

namespace amortize {

namespace {

constexpr std::string_view kDeviceFolder = "/dev";

}  // namespace

bool resolves_into_device_folder(const std::string& path) {
  namespace fs = std::filesystem;
  // The last part's links as the system follows them; where a link fails or
  // the chain is too long, the path reached is judged.
  std::string reached;
  follow_links(path, reached);
  std::error_code error;
  fs::path place = fs::absolute(reached, error);
  if (error) place = reached;
  // The folder part as the system finds it, every link in it followed.
  fs::path folder = fs::weakly_canonical(place.parent_path(), error);
  if (error) folder = place.parent_path();
  const std::string full = (folder / place.filename()).lexically_normal().string();
  return full.compare(0, kDeviceFolder.size(), kDeviceFolder) == 0 &&
         (full.size() == kDeviceFolder.size() || full[kDeviceFolder.size()] == '/');
}

int open_for_appending(const std::string& path, int flags, mode_t mode) {
  const int create = resolves_into_device_folder(path) ? 0 : O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | flags | create, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace amortize
