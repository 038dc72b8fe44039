// Where the PDF is built while it is drawn, and where it goes once it is
// whole, so that a failure at any point leaves no half PDF anywhere:
//   - a file (new, or an existing one the program may write): a temporary
//     file beside it, renamed into its place at the end, with the mode of
//     the file it replaces; a symbolic link is followed to the file it names
//     (the link stays a link), also when that file does not exist yet;
//   - an existing file whose folder takes no new file, a device or a pipe,
//     and standard output: a nameless temporary file in $TMPDIR (or /tmp),
//     copied to its place at the end.
// An existing file the program may not write is refused at once, not
// replaced. A named temporary file is removed on every way out, a signal
// that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) included.
#ifndef AMORTIZE_PRINT_OUTPUT_FILE_H_
#define AMORTIZE_PRINT_OUTPUT_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace amortize {

class OutputFile {
 public:
  OutputFile() = default;
  /// Removes the temporary file unless commit() succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Gets ready to build the PDF for `path` (empty: standard output).
  /// Returns "" or the message of the failure ("cannot write PATH: reason").
  std::string open(const std::string& path);
  /// The temporary file the PDF is written to.
  int fd() const { return fd_; }
  /// The message for a failed write of the temporary file.
  std::string write_failure(const std::string& reason) const;
  /// Puts the whole PDF in its place. Returns "" or the message of the
  /// failure; the temporary file is gone either way.
  std::string commit();

 private:
  enum class Way { kRename, kCopy };
  std::string open_nameless();
  std::string copy_to_place();
  std::string rename_into_place();
  void discard();

  std::string given_;      // the path as given, for messages; empty: standard output
  std::string target_;     // the path after following symbolic links
  std::string temporary_;  // a named temporary file beside the target, or empty
  std::string folder_;     // where a nameless temporary file is
  Way way_ = Way::kCopy;
  mode_t mode_ = 0;
  int fd_ = -1;
};

}  // namespace amortize

#endif  // AMORTIZE_PRINT_OUTPUT_FILE_H_
