/*
 * Feeds byte strings through a source into BookReader and compares the records that come out, or
 * the message, line and column of the BookError that ends the reading. Well-formed input runs
 * twice, once from a StringSource and once a byte at a time, so that no result may depend on where
 * a read ends. The header test leaves the bytes out and gives names straight to LoanBook. Lines
 * and columns count from 1; column 0 marks an error with no place in the row.
 */
#include "batch/book_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/loan_book.h"

namespace amortize {
namespace {

using namespace std::string_literals;
using Records = std::vector<std::vector<std::string>>;

// A source that hands out one byte a read, as a slow pipe may.
class TrickleSource final : public ByteSource {
 public:
  // Keeps a view and no copy: the string behind it must outlive the source.
  explicit TrickleSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* into, std::size_t size) override {
    if (bytes_.empty() || size == 0) return 0;
    *into = bytes_.front();
    bytes_.remove_prefix(1);
    return 1;
  }

 private:
  std::string_view bytes_;
};

// A BookError from next passes straight through and the records gathered so far go with it, so the
// refusal tests can look at the error alone.
Records records_of(ByteSource& source) {
  BookReader reader(source);
  Records records;
  std::vector<std::string> fields;
  while (reader.next(fields)) records.push_back(fields);
  return records;
}

struct Accepted {
  std::string bytes;
  Records records;
};

TEST(BookReader, ReadsRecordsWhateverTheReadsGive) {
  // Two commas alone make three empty fields, while a line without a byte makes no record. The
  // mark's literal is split before the a, which would otherwise be read as another digit of the
  // hex escape.
  const Accepted cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},                      // LF, no end on the last line
      {"\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},                     // the byte-order mark
      {"a\xEF\xBB\xBF,b\r\n", {{"a\xEF\xBB\xBF", "b"}}},            // only at the start
      {"\"x, y\",\"say \"\"hi\"\"\"\r\n", {{"x, y", "say \"hi\""}}},
      {"\"two\r\nlines\",\"\"\r\n", {{"two\r\nlines", ""}}},
      {",,\r\n", {{"", "", ""}}},
      {"a\r\n\r\n\nb\r\n\r\n", {{"a"}, {"b"}}},                     // empty lines hold no record
      {"HOME ,  x \r\n", {{"HOME ", "  x "}}},                      // blanks are the field's
      {"", {}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.bytes);
    StringSource whole(c.bytes);
    EXPECT_EQ(records_of(whole), c.records);
    TrickleSource trickle(c.bytes);
    EXPECT_EQ(records_of(trickle), c.records);
  }
}

struct Refused {
  std::string bytes;
  long line;
  long column;
  std::string what;
};

TEST(BookReader, RefusesMalformedRowsWithLineAndColumn) {
  const Refused cases[] = {
      {"a,b\r\n1,\"2\r\n3\r\n", 2, 3, "a quoted field not closed before the end of the file"},
      {"a,b\r\n1,x\"y\r\n", 2, 4, "a quote inside a field that does not begin with one"},
      {"a,b\r\n\"1\"x,2\r\n", 2, 4, "a character after the closing quote of a field"},
      {"a,b\r1,2\r\n", 1, 4, "a CR without LF after it"},
      {"a,b\r\n1,\0" "2\r\n"s, 2, 3, "a NUL byte"},
      {"a\r\n\"q\r\n\0\"\r\n"s, 3, 1, "a NUL byte"},  // lines counted inside quotes too
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.bytes);
    StringSource source(c.bytes);
    try {
      records_of(source);
      ADD_FAILURE() << "no error";
    } catch (const BookError& error) {
      EXPECT_EQ(error.what(), c.what);
      EXPECT_EQ(error.line(), c.line);
      EXPECT_EQ(error.column(), c.column);
    }
  }
}

TEST(BookReader, RefusesARowBeyondOneMegabyteAndTakesOneAtIt) {
  const std::string at_limit(kMostRecordBytes, 'x');
  // The line end does not count towards the limit: the row fits although CR LF follows its last
  // allowed byte.
  const std::string fitting = at_limit + "\r\n";
  StringSource fits(fitting);
  EXPECT_EQ(records_of(fits).at(0).at(0).size(), kMostRecordBytes);
  // The short first row shows that the count starts afresh with each row.
  const std::string too_long = "a\r\n" + at_limit + "x\r\n";
  StringSource beyond(too_long);
  try {
    records_of(beyond);
    ADD_FAILURE() << "no error";
  } catch (const BookError& error) {
    EXPECT_STREQ(error.what(), "a row longer than 1 MB");
    EXPECT_EQ(error.line(), 2);
    EXPECT_EQ(error.column(), static_cast<long>(kMostRecordBytes) + 1);  // the byte beyond
  }
}

struct HeaderFault {
  std::vector<std::string> names;
  long column;
  std::string what;
};

// The eight required names take 89 bytes and a comma after each 8 more, so an added name begins at
// column 98. With change_10_rate (14 bytes) and its comma in between, the second rate begins at 98
// + 15 = 113.
TEST(LoanBook, RefusesAHeaderItCannotReadLoansBy) {
  const std::vector<std::string> required = {"loan_type", "term_years", "term_months", "first_due_year",
                                             "first_due_month", "first_period_days", "principal", "rate"};
  EXPECT_EQ(LoanBook(required).width(), required.size());
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> names = required;
    names.insert(names.end(), more.begin(), more.end());
    return names;
  };
  auto without = [&](const std::string& name) {
    std::vector<std::string> names;
    for (const std::string& n : required)
      if (n != name) names.push_back(n);
    return names;
  };
  // The column of a name counts the header's bytes: the names and their commas.
  const HeaderFault cases[] = {
      {with({"change_11_rate"}), 98, "unknown column \"change_11_rate\""},
      {with({"Rate"}), 98, "unknown column \"Rate\""},
      {with({"change_10_rate", "rate"}), 113, "column \"rate\" named twice"},
      {without("principal"), 0, "the required column \"principal\" is missing"},
      {without("loan_type"), 0, "the required column \"loan_type\" is missing"},
  };
  for (const HeaderFault& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      LoanBook book(c.names, 1);
      ADD_FAILURE() << "no error";
    } catch (const BookError& error) {
      EXPECT_EQ(error.what(), c.what);
      EXPECT_EQ(error.line(), 1);
      EXPECT_EQ(error.column(), c.column);
    }
  }
}

}  // namespace
}  // namespace amortize
