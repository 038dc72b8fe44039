/*
 * Turns a printer byte stream into sheets of placed cells and passes them to a sink in paper
 * order. feed sends each byte through take, which collects an escape sequence, prints a character
 * or runs a control byte. Printing ends in strike, which records a cell on the current sheet,
 * while line and form feeds end in paper_moved, which hands over or counts the sheet just left.
 * stopped_ is shared by all of this: once the sink refuses a page or the page limit is hit, no
 * more bytes are read. finish is to be called once, after the last feed.
 */
#include "print/page_layout.h"

#include <algorithm>

#include "text/printer_control.h"

namespace amortize {
namespace {

using namespace printer_char;

constexpr std::size_t kPlacesPerSheet = static_cast<std::size_t>(kLinesPerPage) * kLineWidthUnits;

// The bytes of an escape sequence, ESC included, by its command byte.
std::size_t escape_length(unsigned char command) {
  switch (command) {
    case '-':
    case 'l':
    case 'N':
      return 3;
    case 'X':
      return 4;
    // An unknown command counts as two bytes, so whatever follows it is read as ordinary text or
    // control bytes.
    default:
      return 2;
  }
}

}  // namespace

PageLayout::PageLayout(PageSink& sink, std::uint64_t max_pages)
    : sink_(sink), max_pages_(std::max<std::uint64_t>(max_pages, 1)), last_at_place_(kPlacesPerSheet) {}

bool PageLayout::feed(std::string_view bytes) {
  for (char byte : bytes) {
    if (stopped_) break;
    take(static_cast<unsigned char>(byte));
  }
  return !stopped_;
}

bool PageLayout::finish() {
  if (stopped_) return false;
  if (command_length_ > 0) {
    command_length_ = 0;
    skip();
  }
  if (sheet_marked_) {
    hand_over_sheet();
  } else if (pages_ == 0) {
    // A fresh empty page, not sheet_, which may hold cells for plain blanks.
    hand_over(PrintedPage{});
  }
  return !stopped_;
}

void PageLayout::take(unsigned char byte) {
  if (command_length_ > 0) {
    command_[command_length_++] = byte;
    // The length is known from the second byte on and is at most 4, so command_ cannot overflow.
    // Parameter bytes are collected whatever their value, even 10 or 27.
    if (command_length_ == escape_length(command_[1])) {
      escape();
      command_length_ = 0;
    }
  } else if (byte == kEscape) {
    command_[command_length_++] = byte;
  } else if (takes_a_column(byte)) {
    print(byte);
  } else {
    control(byte);
  }
}

void PageLayout::print(unsigned char code) {
  // Without the x_ > left_ test, a cell too wide for the margins would feed a line and still not
  // fit. With the left margin at 475 and 10 pitch, 475 + 6 passes 480, so the character stays on
  // its line and is printed at 474.
  if (x_ + cell_width() > right_ && x_ > left_) new_line();
  if (stopped_) return;
  // The end of the print line, where the margin leaves no room at this pitch.
  int x = std::min(x_, kLineWidthUnits - cell_width());
  if (code != static_cast<unsigned char>(kDelete)) strike(x, code);
  x_ = x + cell_width();
  line_start_ = false;
}

void PageLayout::strike(int x, unsigned char code) {
  const bool mark = code != ' ' || underlined_;
  // Sheets count from 0: with max_pages_ 2, a mark on sheet 2, the third, stops the layout. Plain
  // blanks there do not.
  if (mark && !sheet_marked_ && sheet_index_ >= max_pages_) {
    too_many_pages_ = true;
    stopped_ = true;
    return;
  }
  const int line = static_cast<int>(paper_line_ % kLinesPerPage);
  const std::size_t place = static_cast<std::size_t>(line) * kLineWidthUnits + static_cast<std::size_t>(x);
  int strikes = 0;
  // Walks back through the cells struck on this place; indexes are stored plus 1, so 0 ends the
  // chain.
  for (std::uint32_t at = last_at_place_[place]; at != 0; at = earlier_at_place_[at - 1]) {
    PrintedCell& cell = sheet_.cells[at - 1];
    if (cell.code == code && cell.pitch == pitch_ && cell.emphasized == emphasized_) {
      cell.underlined = cell.underlined || underlined_;
      sheet_marked_ = sheet_marked_ || mark;
      return;
    }
    ++strikes;
  }
  if (strikes >= kStrikesPerPlace) {
    // A blank without underline puts nothing on the paper: nothing of it is
    // lost.
    if (mark) ++dropped_strikes_;
    return;
  }
  sheet_.cells.push_back(PrintedCell{line, x, pitch_, code, emphasized_, underlined_});
  // Pushed together with the cell, so both vectors keep the same indexes.
  earlier_at_place_.push_back(last_at_place_[place]);
  last_at_place_[place] = static_cast<std::uint32_t>(sheet_.cells.size());
  sheet_marked_ = sheet_marked_ || mark;
}

std::uint64_t PageLayout::line_of_page() const {
  // paper_line_ starts at kTopOfFormLine and only grows, so the subtraction cannot wrap below
  // zero.
  return (paper_line_ - kTopOfFormLine) % kLinesPerPage;
}

void PageLayout::new_line() {
  return_carriage();
  ++paper_line_;
  if (skip_lines_ > 0 && line_of_page() >= static_cast<std::uint64_t>(kLinesPerPage - skip_lines_)) {
    paper_line_ += kLinesPerPage - line_of_page();
  }
  paper_moved();
}

void PageLayout::next_top_of_form() {
  return_carriage();
  paper_line_ += kLinesPerPage - line_of_page();
  paper_moved();
}

void PageLayout::return_carriage() {
  x_ = left_;
  line_start_ = true;
}

// Once the paper has left the sheet under the head, nothing more lands on
// it: a marked sheet goes to the sink, a blank one waits for a later mark.
void PageLayout::paper_moved() {
  const std::uint64_t sheet = paper_line_ / kLinesPerPage;
  if (sheet == sheet_index_) return;
  if (sheet_marked_) {
    hand_over_sheet();
  } else {
    ++blank_sheets_;
  }
  blank_sheets_ += sheet - sheet_index_ - 1;
  sheet_index_ = sheet;
  // Resets only the places that were struck, not the whole table, so it has to run before the
  // cells are cleared.
  for (const PrintedCell& cell : sheet_.cells) {
    last_at_place_[static_cast<std::size_t>(cell.line) * kLineWidthUnits + static_cast<std::size_t>(cell.x)] = 0;
  }
  sheet_.cells.clear();
  earlier_at_place_.clear();
  sheet_marked_ = false;
}

void PageLayout::hand_over_sheet() {
  const PrintedPage blank;
  // Blank sheets held back go first, so the sink's page order matches the paper.
  for (; blank_sheets_ > 0 && !stopped_; --blank_sheets_) hand_over(blank);
  if (!stopped_) hand_over(sheet_);
}

void PageLayout::hand_over(const PrintedPage& page) {
  ++pages_;
  if (!sink_.take_page(page)) stopped_ = true;
}

void PageLayout::control(unsigned char byte) {
  switch (byte) {
    case kBackspace:
      if (x_ - cell_width() >= left_) x_ -= cell_width();
      return;
    case kLineFeed:
      new_line();
      return;
    case kFormFeed:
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

void PageLayout::escape() {
  const unsigned char* p = &command_[2];  // the parameters
  switch (command_[1]) {
    case 'E':
      emphasized_ = true;
      return;
    case 'F':
      emphasized_ = false;
      return;
    case '-':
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
      set_margins(p[0] * cell_width(), right_);
      return;
    case 'X':
      // Margins are stored in units, so a later change of pitch does not move them. At 10 pitch, n
      // = 10 and m = 70 give 54 and 420.
      set_margins(p[0] == 0 ? left_ : (p[0] - 1) * cell_width(), p[1] == 0 ? right_ : p[1] * cell_width());
      return;
    case 'N':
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

void PageLayout::set_margins(int left, int right) {
  // Checked before either margin is stored, so a refused command leaves both as they were.
  if (right > kLineWidthUnits || left + cell_width() > right) {
    skip();
    return;
  }
  left_ = left;
  right_ = right;
  if (line_start_ || x_ < left_) x_ = left_;
}

}  // namespace amortize
