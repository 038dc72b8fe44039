// Where a path leads once its symbolic links are followed, as the system
// follows them: the one loop of both programs over a chain of links, with
// the system's own limit.
#ifndef AMORTIZE_POSIX_LINKS_H_
#define AMORTIZE_POSIX_LINKS_H_

#include <string>

namespace amortize {

/// The most symbolic links followed for one path, as the system's own limit
/// on a lookup (ELOOP beyond it).
inline constexpr int kMostLinksFollowed = 40;

/// Follows `path` while it names a symbolic link: each link is replaced by
/// what it names (a relative name relative to the link's folder). `reached`
/// is where it stopped: a path that is no link (or names nothing), or the
/// link where it failed. Returns 0, or the errno of the failure: that of the
/// link's reading, ENOENT for an empty link, ENAMETOOLONG for a name too
/// long to read, ELOOP after kMostLinksFollowed links.
int follow_links(std::string path, std::string& reached);

}  // namespace amortize

#endif  // AMORTIZE_POSIX_LINKS_H_
