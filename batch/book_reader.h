// The reader of a loan book: RFC 4180 records from a stream of bytes, one
// record at a time, so that memory stays bounded whatever the size of the
// book. UTF-8 with an optional byte-order mark, records ended by CR LF or
// LF, fields separated by commas, a field in double quotes may hold commas,
// quotes (doubled) and line ends. Empty lines between records are skipped.
// Anything else is a malformed book, reported with its line and column.
#ifndef AMORTIZE_BATCH_BOOK_READER_H_
#define AMORTIZE_BATCH_BOOK_READER_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace amortize {

/// A book that cannot be read on: a malformed record, a header the book
/// cannot be read by, or a failed read. `line` and `column` count from 1
/// (bytes of the line); 0 when the fault has no place (a failed read).
class BookError : public std::runtime_error {
 public:
  BookError(long line, long column, const std::string& what)
      : std::runtime_error(what), line_(line), column_(column) {}
  long line() const { return line_; }
  long column() const { return column_; }

 private:
  long line_;
  long column_;
};

/// The longest record the reader takes, without the line end that ends it
/// (a line end inside quotes counts): a longer
/// one is a malformed book ("a row longer than 1 MB"), so that a file with
/// no line end in it is refused instead of read whole into memory.
inline constexpr std::size_t kMostRecordBytes = 1 << 20;

/// Where the bytes come from: `read` gives up to `size` bytes, 0 at the end
/// of the book; a failed read raises BookError.
class ByteSource {
 public:
  virtual std::size_t read(char* into, std::size_t size) = 0;

 protected:
  ~ByteSource() = default;
};

/// Bytes of a string in memory (the fuzz target, the tests, the library's
/// callers with a whole book at hand).
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* into, std::size_t size) override;

 private:
  std::string_view bytes_;
};

class BookReader {
 public:
  explicit BookReader(ByteSource& source) : source_(source) {}

  /// The next record's fields, unquoted, as their bytes; false at the end of
  /// the book. Raises BookError for: a NUL byte, a quote inside a field
  /// that does not begin with one, a byte other than a comma or a line end
  /// after a closing quote, a quoted field still open at the end of the
  /// book, a CR not followed by LF outside quotes, a record beyond
  /// kMostRecordBytes; and what the source raises.
  bool next(std::vector<std::string>& fields);

  /// The line the last record began on (1 for the first line).
  long record_line() const { return record_line_; }
  /// The column just past the last record's last field: where a missing
  /// field would have begun.
  long record_end_column() const { return end_column_; }
  /// The column each field of the last record began at (its quote, when
  /// quoted), in the line it began on.
  const std::vector<long>& field_columns() const { return field_columns_; }

 private:
  /// The next byte, or -1 at the end of the book.
  int get();
  int peek();
  [[noreturn]] void fail(const std::string& what) const;

  ByteSource& source_;
  char buffer_[65536];
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  bool started_ = false;
  bool ended_ = false;
  long line_ = 1;
  long column_ = 0;  // of the last byte taken
  long record_line_ = 0;
  long end_column_ = 0;
  std::size_t record_bytes_ = 0;
  std::vector<long> field_columns_;
};

}  // namespace amortize

#endif  // AMORTIZE_BATCH_BOOK_READER_H_
