// The loan book of amortize-batch on any bytes: the whole run (the reader,
// the header, the reading of every cell, the figuring, the rows) must end
// with status 0, 1 or 2 and never crash; what it wrote must be whole rows of
// the book's table (the header first, fourteen fields each, CR LF ends),
// an error row with its reason and nothing else of its own, a figured row
// without a reason; a status of 0 or 1 must agree with the error rows; and
// one thread and two must write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/book_reader.h"
#include "batch/book_run.h"
#include "batch/loan_book.h"
#include "fuzz/fuzz_check.h"

namespace {

using amortize::fuzz::check;
using amortize::fuzz::quoted;

class Kept final : public amortize::BookSink {
 public:
  std::string write(std::string_view bytes) override {
    bytes_.append(bytes);
    return "";
  }
  std::string bytes_;
};

constexpr std::size_t kColumns = 14;
constexpr std::size_t kKind = 3;
constexpr std::size_t kReason = 13;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto detail = [&] { return "book: " + quoted(input); };
  Kept one;
  amortize::StringSource source(input);
  const amortize::BookRunEnd end = amortize::run_book(source, "book", 1, one);
  check(end.status >= 0 && end.status <= 2, "the status is 0, 1 or 2", detail);
  check(end.status != 2 || (end.book_at_fault && !end.message.empty()), "a status of 2 names the fault",
        detail);

  Kept two;
  amortize::StringSource again(input);
  const amortize::BookRunEnd end_two = amortize::run_book(again, "book", 2, two);
  check(two.bytes_ == one.bytes_ && end_two.status == end.status && end_two.message == end.message,
        "two threads write what one writes", detail);

  if (one.bytes_.empty()) {
    check(end.status == 2, "nothing is written only when the header is refused", detail);
    return 0;
  }
  check(one.bytes_.starts_with(amortize::book_header()), "the header comes first", detail);
  check(one.bytes_.ends_with("\r\n"), "the last row is ended", detail);
  const std::vector<std::vector<std::string>> rows = amortize::book_row_fields(one.bytes_);
  long error_rows = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    const auto row_detail = [&] { return "row " + std::to_string(r) + " of " + quoted(one.bytes_) + "\n" + detail(); };
    check(row.size() == kColumns, "every row has the table's fourteen fields", row_detail);
    if (row[kKind] == "error") {
      ++error_rows;
      bool others_empty = true;
      for (std::size_t i = kKind + 1; i < kReason; ++i) others_empty = others_empty && row[i].empty();
      check(!row[kReason].empty() && others_empty, "an error row holds its reason and no figures", row_detail);
    } else {
      check(row[kKind] == "payment" || row[kKind] == "year" || row[kKind] == "loan" || row[kKind] == "rate change",
            "every row is of a known kind", row_detail);
      check(row[kReason].empty(), "a figured loan's row has no reason", row_detail);
    }
  }
  check(error_rows == end.not_figured, "each loan not figured has one error row", detail);
  check(end.status == 2 || end.status == (end.not_figured > 0 ? 1 : 0), "the status follows the error rows",
        detail);
  return 0;
}
