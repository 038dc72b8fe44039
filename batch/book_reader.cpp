/*
 * Passes the source's bytes through one fixed buffer and splits them into records, keeping the
 * line and column for faults. peek() refills the buffer and looks at a byte without taking it;
 * get() takes it and applies the length and NUL checks. next() skips empty lines, then builds one
 * record. It takes line ends outside quotes by moving at_ itself, so they do not count towards the
 * record's length.
 */
#include "batch/book_reader.h"

#include <algorithm>
#include <cstring>

namespace amortize {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';

}  // namespace

std::size_t StringSource::read(char* into, std::size_t size) {
  const std::size_t n = std::min(size, bytes_.size());
  std::memcpy(into, bytes_.data(), n);
  bytes_.remove_prefix(n);
  return n;
}

int BookReader::peek() {
  if (at_ == filled_) {
    if (ended_) return -1;
    at_ = 0;
    filled_ = source_.read(buffer_, sizeof buffer_);
    if (filled_ == 0) {
      // Remembered so that later calls do not read a source that has already ended.
      ended_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(buffer_[at_]);
}

int BookReader::get() {
  const int c = peek();
  if (c < 0) return c;
  ++at_;
  ++column_;
  // Named at the first byte beyond the limit.
  if (++record_bytes_ > kMostRecordBytes) fail("a row longer than 1 MB");
  if (c == 0) fail("a NUL byte");
  return c;
}

void BookReader::fail(const std::string& what) const { throw BookError(line_, column_, what); }

bool BookReader::next(std::vector<std::string>& fields) {
  if (!started_) {
    started_ = true;
    // The mark may come in pieces from a pipe: gather its three bytes first.
    while (filled_ < kByteOrderMark.size() && !ended_) {
      const std::size_t n = source_.read(buffer_ + filled_, sizeof buffer_ - filled_);
      if (n == 0) ended_ = true;
      filled_ += n;
    }
    // The mark is passed over without moving column_, so the first header cell still begins at
    // column 1.
    if (std::string_view(buffer_, filled_).starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
  }
  fields.clear();
  // Empty lines between records hold no record.
  for (;;) {
    const int c = peek();
    if (c == '\n') {
      ++at_;
      ++line_;
      continue;
    }
    if (c == '\r') {
      ++at_;
      ++column_;
      if (peek() != '\n') fail("a CR without LF after it");
      ++at_;
      ++line_;
      column_ = 0;
      continue;
    }
    if (c < 0) return false;
    break;
  }
  record_line_ = line_;
  record_bytes_ = 0;
  column_ = 0;
  std::string* field = &fields.emplace_back();
  field_columns_.assign(1, 1);
  for (;;) {
    int c = peek();
    if (c == kQuote && field->empty()) {
      // A quoted field: everything up to the quote that is not doubled.
      get();
      // The quote has just been taken, so this is its own place; line_ and column_ move on with
      // the text inside.
      const long open_line = line_;
      const long open_column = column_;
      for (;;) {
        c = get();
        if (c < 0)
          throw BookError(open_line, open_column, "a quoted field not closed before the end of the file");
        if (c == '\n') {
          ++line_;
          column_ = 0;
        }
        if (c == kQuote) {
          if (peek() != kQuote) break;
          get();
        }
        field->push_back(static_cast<char>(c));
      }
      c = peek();
      if (c >= 0 && c != ',' && c != '\r' && c != '\n') {
        get();
        fail("a character after the closing quote of a field");
      }
      continue;
    }
    if (c == ',') {
      get();
      // Adding a field may move the strings of the vector, so the pointer is taken anew.
      field = &fields.emplace_back();
      // The comma is the last byte taken: in ab,c it is column 3, so the next field begins at
      // column 4.
      field_columns_.push_back(column_ + 1);
      continue;
    }
    if (c < 0 || c == '\n' || c == '\r') {
      end_column_ = column_ + 1;
      if (c == '\r') {
        ++at_;
        ++column_;
        if (peek() != '\n') fail("a CR without LF after it");
      }
      if (peek() == '\n') {
        ++at_;
        ++line_;
        column_ = 0;
      }
      return true;
    }
    get();
    if (c == kQuote) fail("a quote inside a field that does not begin with one");
    field->push_back(static_cast<char>(c));
  }
}

}  // namespace amortize
