// Where a path leads once the system has followed its symbolic links: the
// rule that nothing under /dev/ is ever created, for every file the program
// opens for appending (the printer target and the CSV export).
#ifndef AMORTIZE_REPORT_DEVICE_PATH_H_
#define AMORTIZE_REPORT_DEVICE_PATH_H_

#include <string>

namespace amortize {

/// True when `path` (relative to the working folder or absolute) names /dev
/// or a place below it once every symbolic link along it is followed, a
/// last link that points at nothing included: the file an open with O_CREAT
/// would create lies under /dev/. Links are followed 40 deep at most, as the
/// system does; what lies beyond is judged by the path reached.
bool resolves_into_device_folder(const std::string& path);

}  // namespace amortize

#endif  // AMORTIZE_REPORT_DEVICE_PATH_H_
