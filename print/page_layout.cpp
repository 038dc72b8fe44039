#include "print/page_layout.h"

#include <algorithm>
#include <cstddef>

namespace amortize {
namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFormFeed = 12;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kTenPitch = 18;  // DC2
constexpr unsigned char kEscape = 27;

class Printer {
 public:
  explicit Printer(std::string_view stream) : stream_(stream) {}

  PrintedDocument run() {
    while (at_ < stream_.size()) {
      unsigned char byte = next();
      if (byte == kEscape) {
        escape();
      } else if (byte >= 32 && byte != 127) {
        print(byte);
      } else {
        control(byte);
      }
    }
    document_.pages.resize(marked_sheets_ > 0 ? marked_sheets_ : 1);
    return std::move(document_);
  }

 private:
  unsigned char next() { return static_cast<unsigned char>(stream_[at_++]); }
  int cell_width() const { return kUnitsPerInch / pitch_; }
  void skip() { ++document_.skipped_commands; }

  // Reads `count` parameter bytes of a command into `out`; false (and the
  // command skipped) when the stream ends first.
  bool parameters(std::size_t count, unsigned char* out) {
    if (stream_.size() - at_ < count) {
      at_ = stream_.size();
      skip();
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = next();
    return true;
  }

  void print(unsigned char code) {
    if (x_ + cell_width() > right_ && x_ > left_) new_line();
    std::size_t sheet = static_cast<std::size_t>(paper_line_ / kLinesPerPage);
    if (document_.pages.size() <= sheet) document_.pages.resize(sheet + 1);
    document_.pages[sheet].cells.push_back(PrintedCell{
        static_cast<int>(paper_line_ % kLinesPerPage), x_, pitch_, code, emphasized_, underlined_});
    if (code != ' ' || underlined_) marked_sheets_ = std::max(marked_sheets_, sheet + 1);
    x_ += cell_width();
    line_start_ = false;
  }

  // The line of the printer's page, 0 at the top of form.
  long line_of_page() const { return (paper_line_ - kTopOfFormLine) % kLinesPerPage; }

  void new_line() {
    return_carriage();
    ++paper_line_;
    if (skip_lines_ > 0 && line_of_page() >= kLinesPerPage - skip_lines_) next_top_of_form();
  }

  void next_top_of_form() { paper_line_ += kLinesPerPage - line_of_page(); }

  void return_carriage() {
    x_ = left_;
    line_start_ = true;
  }

  void control(unsigned char byte) {
    switch (byte) {
      case kBackspace:
        if (x_ - cell_width() >= left_) x_ -= cell_width();
        return;
      case kLineFeed:
        new_line();
        return;
      case kFormFeed:
        return_carriage();
        next_top_of_form();
        return;
      case kCarriageReturn:
        return_carriage();
        return;
      case kTenPitch:
        pitch_ = 10;
        return;
      default:
        skip();
    }
  }

  void escape() {
    unsigned char command;
    if (!parameters(1, &command)) return;
    unsigned char p[2];
    switch (command) {
      case 'E':
        emphasized_ = true;
        return;
      case 'F':
        emphasized_ = false;
        return;
      case '-':
        if (!parameters(1, p)) return;
        if (p[0] == 0 || p[0] == '0') {
          underlined_ = false;
        } else if (p[0] == 1 || p[0] == '1') {
          underlined_ = true;
        } else {
          skip();
        }
        return;
      case 'P':
        pitch_ = 10;
        return;
      case 'M':
      case ':':
        pitch_ = 12;
        return;
      case 'l':
        if (!parameters(1, p)) return;
        set_margins(p[0] * cell_width(), right_);
        return;
      case 'X':
        if (!parameters(2, p)) return;
        set_margins(p[0] == 0 ? left_ : (p[0] - 1) * cell_width(),
                    p[1] == 0 ? right_ : p[1] * cell_width());
        return;
      case 'N':
        if (!parameters(1, p)) return;
        if (p[0] >= 1 && p[0] < kLinesPerPage) {
          skip_lines_ = p[0];
        } else {
          skip();
        }
        return;
      case 'O':
        skip_lines_ = 0;
        return;
      default:
        skip();
    }
  }

  void set_margins(int left, int right) {
    if (right > kLineWidthUnits || left + cell_width() > right) {
      skip();
      return;
    }
    left_ = left;
    right_ = right;
    if (line_start_ || x_ < left_) x_ = left_;
  }

  std::string_view stream_;
  std::size_t at_ = 0;
  PrintedDocument document_;
  std::size_t marked_sheets_ = 0;  // sheets up to the last one with a mark
  long paper_line_ = kTopOfFormLine;  // lines from the top of the first sheet
  int x_ = 0;
  bool line_start_ = true;
  int pitch_ = 10;
  int left_ = 0;
  int right_ = kLineWidthUnits;
  int skip_lines_ = 0;
  bool emphasized_ = false;
  bool underlined_ = false;
};

}  // namespace

PrintedDocument lay_out_pages(std::string_view stream) { return Printer(stream).run(); }

}  // namespace amortize
