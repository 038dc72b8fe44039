#include "report/device_path.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace amortize {

namespace {

constexpr std::string_view kDeviceFolder = "/dev";
// The system's own limit of links followed in one lookup (ELOOP beyond it).
constexpr int kMostLinksFollowed = 40;

}  // namespace

bool resolves_into_device_folder(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path place = fs::absolute(path, error);
  if (error) place = path;
  for (int links = 0; links <= kMostLinksFollowed; ++links) {
    // The folder part as the system finds it, every link in it followed;
    // only the last part can still be a link.
    fs::path folder = fs::weakly_canonical(place.parent_path(), error);
    if (error) folder = place.parent_path();
    place = folder / place.filename();
    if (!fs::is_symlink(fs::symlink_status(place, error))) break;
    const fs::path target = fs::read_symlink(place, error);
    if (error) break;
    place = target.is_absolute() ? target : folder / target;
  }
  const std::string full = place.lexically_normal().string();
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
