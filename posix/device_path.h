// Where a path leads once the system has followed its symbolic links: the
// rule that nothing under /dev/ is ever created, and the one open of every
// file the program appends to (the printer target and the CSV export) that
// keeps it.
#ifndef AMORTIZE_POSIX_DEVICE_PATH_H_
#define AMORTIZE_POSIX_DEVICE_PATH_H_

#include <sys/types.h>

#include <string>

namespace amortize {

/// True when `path` (relative to the working folder or absolute) names /dev
/// or a place below it once every symbolic link along it is followed, a
/// last link that points at nothing included: the file an open with O_CREAT
/// would create lies under /dev/. Links are followed as follow_links does
/// (kMostLinksFollowed at most); what lies beyond is judged by the path
/// reached.
bool resolves_into_device_folder(const std::string& path);

/// Opens `path` for appending: O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC
/// and `flags`, never truncating, the open tried again when a signal
/// interrupts it. A missing file is created with `mode` less the umask,
/// unless resolves_into_device_folder says where it would land: then it is
/// not created and the open fails. The descriptor, or -1 with errno set.
int open_for_appending(const std::string& path, int flags, mode_t mode);

}  // namespace amortize

#endif  // AMORTIZE_POSIX_DEVICE_PATH_H_
