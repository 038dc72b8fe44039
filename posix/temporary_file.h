// A temporary file beside the file it becomes, removed when an ending signal
// ends the program before it is renamed into place or removed. One such file
// at a time per process: the signal handler knows one name.
#ifndef AMORTIZE_POSIX_TEMPORARY_FILE_H_
#define AMORTIZE_POSIX_TEMPORARY_FILE_H_

#include <climits>
#include <cstddef>
#include <string>

namespace amortize {

/// The longest name the signal handler can hold (the system takes no longer
/// path either); a longer one is never recorded for the handler.
inline constexpr std::size_t kLongestRemovedName = PATH_MAX - 1;

/// Sets every ending signal that was not ignored when the program started
/// (nohup) to remove the temporary file made by make_temporary(), if there
/// is one, and then end the program by the same signal.
void remove_temporary_on_signals();

/// Makes the file `name` names, its last six letters "XXXXXX" replaced as
/// mkostemp() replaces them, opened for writing and closed on exec. The
/// ending signals wait while it is made, so that the handler knows the file
/// from the moment it exists (if the name is no longer than
/// kLongestRemovedName). Returns the descriptor, or -1 with errno set.
int make_temporary(std::string& name);

/// The handler forgets the file (it was renamed into place).
void forget_temporary();

/// Removes the file `name` and then the handler forgets it.
void remove_temporary(const std::string& name);

}  // namespace amortize

#endif  // AMORTIZE_POSIX_TEMPORARY_FILE_H_
