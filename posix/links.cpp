/*
 * Chases the last part of a path from link to link with lstat and readlink, leaving links in its
 * folder part to the system.
 */
#include "posix/links.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace amortize {

int follow_links(std::string path, std::string& reached) {
  for (int links = 0;; ++links) {
    reached = path;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    // Forty links that end at a file still succeed; a forty-first gives ELOOP.
    if (links == kMostLinksFollowed) return ELOOP;
    char name[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), name, sizeof name);
    if (length < 0) return errno;
    if (length == 0) return ENOENT;
    // readlink cuts silently, so a full buffer may hold only part of the name.
    if (static_cast<std::size_t>(length) == sizeof name) return ENAMETOOLONG;
    const std::string_view named(name, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (named.front() == '/' || slash == std::string::npos) {
      path = named;
    } else {
      path = path.substr(0, slash + 1).append(named);
    }
  }
}

}  // namespace amortize
