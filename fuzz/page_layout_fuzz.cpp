// Fuzz target: the page layout of amortize-print on any printer stream.
//
// The input: a byte for the page limit (1 to 16), a byte for the size of the
// pieces the stream is fed in (1 to 255, or 0 for the whole at once), then
// the stream.
//
// Properties: every character lies on the sheet and within the print line
// of 8 inches, at a pitch of 10 or 12, and is a printable byte; a sheet
// holds each character of a place once and at most kStrikesPerPlace on one
// place; no more sheets than the limit are handed over, at least one when
// the limit was not reached, and the last of several has a mark on it; a
// sheet without a mark has no cells; the counts of skipped commands and
// dropped strikes are no more than the bytes; and the stream fed in pieces
// gives exactly what it gives at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "print/page_layout.h"

namespace amortize::fuzz {
namespace {

// Checks every sheet as it comes and keeps a text of them all.
class CheckedPages : public PageSink {
 public:
  explicit CheckedPages(std::string_view stream) : stream_(stream) {}

  bool take_page(const PrintedPage& page) override {
    const auto detail = [&] { return "stream " + quoted(stream_) + ", sheet " + std::to_string(count); };
    check(page.cells.size() <= kMaxCellsPerSheet, "a sheet holds a bounded number of cells", detail);
    std::vector<std::tuple<int, int, int, unsigned char, bool>> strikes;
    bool marked = false;
    for (const PrintedCell& cell : page.cells) {
      check(cell.line >= 0 && cell.line < kLinesPerPage, "every character on the sheet", detail);
      check(cell.pitch == 10 || cell.pitch == 12, "10 or 12 characters per inch", detail);
      check(cell.x >= 0 && cell.x + cell.width() <= kLineWidthUnits, "every character within the print line",
            detail);
      check(cell.code >= 32 && cell.code != 127, "only printable bytes are printed", detail);
      strikes.emplace_back(cell.line, cell.x, cell.pitch, cell.code, cell.emphasized);
      marked = marked || cell.code != ' ' || cell.underlined;
      text += std::to_string(cell.line) + "," + std::to_string(cell.x) + "," + std::to_string(cell.pitch) +
              (cell.emphasized ? "B" : "") + (cell.underlined ? "U" : "") + static_cast<char>(cell.code);
    }
    check(marked || page.cells.empty(), "a sheet without a mark has no cells", detail);
    std::sort(strikes.begin(), strikes.end());
    check(std::adjacent_find(strikes.begin(), strikes.end()) == strikes.end(),
          "a character struck again on its place is one cell", detail);
    for (std::size_t i = 0; i < strikes.size();) {
      std::size_t j = i;
      const auto place = [&](std::size_t k) { return std::make_pair(std::get<0>(strikes[k]), std::get<1>(strikes[k])); };
      while (j < strikes.size() && place(j) == place(i)) ++j;
      check(j - i <= static_cast<std::size_t>(kStrikesPerPlace), "at most kStrikesPerPlace characters on one place",
            detail);
      i = j;
    }
    last_marked = marked;
    text += "|";
    ++count;
    return true;
  }

  std::string text;  // every cell of every sheet
  std::uint64_t count = 0;
  bool last_marked = false;

 private:
  std::string_view stream_;
};

struct Result {
  std::string text;
  std::uint64_t pages;
  std::uint64_t skipped;
  std::uint64_t dropped;
  bool too_many;
};

Result lay_out(std::string_view stream, std::uint64_t max_pages, std::size_t piece) {
  CheckedPages sink(stream);
  PageLayout layout(sink, max_pages);
  const auto detail = [&] { return "stream " + quoted(stream) + ", limit " + std::to_string(max_pages); };
  bool going = true;
  for (std::size_t at = 0; going && at < stream.size(); at += piece) going = layout.feed(stream.substr(at, piece));
  if (going) going = layout.finish();
  check(going != layout.too_many_pages(), "the layout stops only at the page limit here", detail);
  check(layout.pages() == sink.count, "the layout counts the sheets it handed over", detail);
  check(sink.count <= max_pages, "no more sheets than the limit", detail);
  if (!layout.too_many_pages()) {
    check(sink.count >= 1, "at least one sheet", detail);
    check(sink.count == 1 || sink.last_marked, "the last of several sheets has a mark", detail);
  }
  check(layout.skipped_commands() + layout.dropped_strikes() <= stream.size(),
        "no more skipped commands and dropped strikes than bytes", detail);
  return {sink.text, sink.count, layout.skipped_commands(), layout.dropped_strikes(), layout.too_many_pages()};
}

void check_layout(FuzzInput& input) {
  const std::uint64_t max_pages = 1 + input.byte() % 16;
  std::size_t piece = input.byte();
  const std::string_view stream = input.rest();
  const Result whole = lay_out(stream, max_pages, stream.size() + 1);
  if (piece == 0) return;
  const Result pieces = lay_out(stream, max_pages, piece);
  check(pieces.text == whole.text && pieces.pages == whole.pages && pieces.skipped == whole.skipped &&
            pieces.dropped == whole.dropped && pieces.too_many == whole.too_many,
        "the stream fed in pieces gives what it gives at once",
        [&] { return "stream " + quoted(stream) + ", pieces of " + std::to_string(piece); });
}

}  // namespace
}  // namespace amortize::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  amortize::fuzz::FuzzInput input(data, size);
  amortize::fuzz::check_layout(input);
  return 0;
}
