// The printer's line rules, apart from where the bytes are held and where
// they go: every CR (13) gains an LF (10); the column counts each byte of 32
// and up (also the printable bytes of a printer command), CR sets it to 0,
// BS (8) takes 1 off unless it is 0, every other control byte counts
// nothing; a byte of 32 or more that brings the column to 80 ends the line
// by itself with CR LF, column 0. So a printer line end is a CR alone (its LF
// follows), and the line end after a line of exactly 80 characters prints
// an empty line.
#ifndef AMORTIZE_REPORT_PRINTER_LINE_H_
#define AMORTIZE_REPORT_PRINTER_LINE_H_

#include <cstddef>
#include <string_view>

#include "text/output_stream.h"
#include "text/printer_control.h"

namespace amortize {

class PrinterLine {
 public:
  /// Puts `bytes` through the rules in order and hands what reaches the
  /// printer to `emit`, a callable taking a std::string_view: a run of
  /// printable bytes that leaves the column short of 80 as one piece, every
  /// other byte on its own, each added CR LF or LF as a piece of its own.
  template <typename Emit>
  void put(std::string_view bytes, Emit&& emit);

  /// 0 at the start of a line.
  int column() const { return column_; }
  /// Back to column 0, as when the printer is opened afresh.
  void restart() { column_ = 0; }

 private:
  int column_ = 0;
};

template <typename Emit>
void PrinterLine::put(std::string_view bytes, Emit&& emit) {
  static constexpr std::string_view kLineEnd = "\r\n";
  while (!bytes.empty()) {
    // Printable bytes that leave the column below 80 only count it.
    const auto room = static_cast<std::size_t>(kLineWidth - 1 - column_);
    const std::size_t limit = bytes.size() < room ? bytes.size() : room;
    std::size_t run = 0;
    while (run < limit && printer_char::takes_a_column(static_cast<unsigned char>(bytes[run]))) ++run;
    if (run > 0) {
      emit(bytes.substr(0, run));
      column_ += static_cast<int>(run);
      bytes.remove_prefix(run);
      if (bytes.empty()) return;
    }
    const char c = bytes.front();
    emit(bytes.substr(0, 1));
    bytes.remove_prefix(1);
    if (c == printer_char::kCarriageReturn) {
      emit(kLineEnd.substr(1));
      column_ = 0;
    } else if (printer_char::takes_a_column(static_cast<unsigned char>(c))) {
      if (++column_ >= kLineWidth) {
        emit(kLineEnd);
        column_ = 0;
      }
    } else if (c == printer_char::kBackspace) {
      if (column_ > 0) --column_;
    }
  }
}

}  // namespace amortize

#endif  // AMORTIZE_REPORT_PRINTER_LINE_H_
