// The pages a printer byte stream describes: which character stands where on
// which page, in what print. A model of an Epson or IBM Proprinter compatible
// printer on continuous 8.5 x 11 inch paper, with no drawing of its own.
//
// The printer understands the commands the loan program sends to either kind
// (listed at PageLayout below). The two command sets do not conflict in
// those commands, so one interpreter reads the streams of both kinds.
//
// Geometry: the print head reaches 8 inches of the line, 80 columns at 10
// characters per inch or 96 at 12. Across the line a position is counted in
// 1/60 inch from the leftmost position the head reaches (a character is 6
// units wide at 10 characters per inch, 5 at 12). Down the paper a position
// is a line of 1/6 inch: 66 lines to each 11 inch sheet between two
// perforations. The paper is loaded as continuous forms usually are, with
// the top of form 3 lines (half an inch) below the perforation, so a page of
// the printer (66 lines from one top of form to the next) starts on line 3
// of a sheet and ends on line 2 of the next; a perforation skip of 6 lines
// leaves half an inch blank above and below the print of every sheet.
//
// The stream is untrusted and of any length: the layout holds one sheet at a
// time and hands each to a PageSink as soon as the paper has left it, so its
// memory is that of one sheet, and a sheet holds a bounded number of cells.
#ifndef AMORTIZE_PRINT_PAGE_LAYOUT_H_
#define AMORTIZE_PRINT_PAGE_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace amortize {

inline constexpr int kUnitsPerInch = 60;                     ///< across the line
inline constexpr int kLineWidthUnits = 8 * kUnitsPerInch;    ///< what the head reaches
inline constexpr int kLinesPerPage = 66;                     ///< 11 inches at 6 lines per inch
inline constexpr int kTopOfFormLine = 3;                     ///< line of a sheet a page starts on
/// Different characters struck on one place of a line that are kept (the
/// same character struck again adds nothing); a further one is dropped and
/// counted. Overstriking for an accent, an underline or a slashed zero needs
/// two or three.
inline constexpr int kStrikesPerPlace = 8;
/// The most cells a sheet can hold: every place of every line struck the
/// most times.
inline constexpr std::size_t kMaxCellsPerSheet =
    static_cast<std::size_t>(kLinesPerPage) * kLineWidthUnits * kStrikesPerPlace;

/// One character put on the paper.
struct PrintedCell {
  int line;              ///< 0..65 from the top of the sheet (the perforation)
  int x;                 ///< left edge, in 1/60 inch from the leftmost position
  int pitch;             ///< characters per inch, 10 or 12: the cell is 60/pitch units wide
  unsigned char code;    ///< the byte printed, 32..126 or 128..255 (code page 437)
  bool emphasized;       ///< printed in emphasized (bold) print
  bool underlined;       ///< the underline runs under the whole cell

  /// The width of the cell in 1/60 inch: 6 at 10 characters per inch, 5 at 12.
  int width() const { return kUnitsPerInch / pitch; }
};

/// One sheet of the paper, from one perforation to the next.
struct PrintedPage {
  /// In the order they were first printed. Characters struck over each
  /// other share a place; the same character in the same print struck again
  /// on its place is one cell (underlined when any strike was). A sheet
  /// with no mark on it (a character other than a blank, or an underline)
  /// has no cells.
  std::vector<PrintedCell> cells;
};

/// Takes the sheets of the paper in order, each once it is complete.
class PageSink {
 public:
  virtual ~PageSink() = default;
  /// False stops the layout: the sink failed and says why itself.
  virtual bool take_page(const PrintedPage& page) = 0;
};

/// Runs a stream through a printer at its power-on state: 10 characters per
/// inch, left margin 0, right margin at 8 inches, normal print, no
/// perforation skip, at the top of form of the first sheet.
///
/// Commands (bytes in decimal):
///   8  BS       back one character of the current pitch, never past the left margin
///   10 LF       next line, back to the left margin
///   12 FF       next top of form, back to the left margin
///   13 CR       back to the left margin
///   18 DC2      10 characters per inch (condensed print off)
///   27 69 / 70  ESC E / ESC F: emphasized print on / off
///   27 45 n     ESC - n: underline on (n = 1 or 49) / off (n = 0 or 48)
///   27 80       ESC P: 10 characters per inch
///   27 77       ESC M: 12 characters per inch
///   27 58       ESC ':': 12 characters per inch
///   27 108 n    ESC l n: left margin n columns of the current pitch from the leftmost position
///   27 88 n m   ESC X n m: left margin at column n, right margin after column m, counted
///               from 1 in the current pitch; 0 leaves that margin as it is
///   27 78 n     ESC N n: skip the last n lines of every page (1..65), up to the next top of form
///   27 79       ESC O: perforation skip off
/// Any byte of 32 to 126 or 128 to 255 is a character, and DEL (127) takes a
/// character's place and prints nothing, as the report counts it; one that
/// does not fit before the right margin goes to the left margin of the next
/// line first.
/// No character passes the end of the print line: where the left margin
/// leaves no room for one at the current pitch (a margin set at 12
/// characters per inch, then 10), it is printed ending at 8 inches.
/// A line feed onto one of the skipped lines, when the skip is on, moves on
/// to the next top of form; without the skip the lines go on over the
/// perforation. A margin takes effect at once: at the start of a line
/// (nothing printed since the last CR, LF or FF) the position moves to the
/// new left margin, else only when it stands left of it. A margin command
/// that would leave no room for one character is skipped.
///
/// The sink gets every sheet the print reached, in order, at least one (a
/// blank one for a stream that prints nothing). Sheets after the last one
/// with a mark are not handed over: the paper only moved onto them, by form
/// feeds or line feeds.
class PageLayout {
 public:
  /// At most `max_pages` sheets (at least 1) go to `sink`: a mark on a later
  /// one stops the layout.
  PageLayout(PageSink& sink, std::uint64_t max_pages);

  /// Runs the next bytes of the stream through the printer; a command may
  /// be split between two calls. False once the layout has stopped (too
  /// many pages, or the sink refused a page): the bytes after that are not
  /// read.
  bool feed(std::string_view bytes);
  /// The end of the stream: a command cut short is skipped, and the last
  /// sheet with a mark on it (or the blank first one) goes to the sink.
  /// False as feed.
  bool finish();

  /// A mark landed on a sheet past `max_pages`.
  bool too_many_pages() const { return too_many_pages_; }
  std::uint64_t pages() const { return pages_; }
  /// Commands skipped: control bytes and escape sequences the printer does
  /// not know, known commands with a parameter out of range, and a command
  /// cut short by the end of the stream.
  std::uint64_t skipped_commands() const { return skipped_commands_; }
  /// Characters dropped because kStrikesPerPlace others stood on their place.
  std::uint64_t dropped_strikes() const { return dropped_strikes_; }

 private:
  void take(unsigned char byte);
  void escape();
  void control(unsigned char byte);
  void print(unsigned char code);
  void strike(int x, unsigned char code);
  void set_margins(int left, int right);
  int cell_width() const { return kUnitsPerInch / pitch_; }
  void skip() { ++skipped_commands_; }
  std::uint64_t line_of_page() const;
  void new_line();
  void next_top_of_form();
  void return_carriage();
  void paper_moved();
  void hand_over_sheet();
  void hand_over(const PrintedPage& page);

  PageSink& sink_;
  std::uint64_t max_pages_;
  bool stopped_ = false;
  bool too_many_pages_ = false;
  std::uint64_t pages_ = 0;
  std::uint64_t skipped_commands_ = 0;
  std::uint64_t dropped_strikes_ = 0;

  // The escape sequence being read: ESC and the bytes after it so far.
  std::array<unsigned char, 4> command_{};
  std::size_t command_length_ = 0;

  // The sheet under the head, and the blank sheets before it since the
  // last one handed over (they go to the sink only if a later one is marked).
  PrintedPage sheet_;
  bool sheet_marked_ = false;
  std::uint64_t sheet_index_ = 0;
  std::uint64_t blank_sheets_ = 0;
  // For each place (line, x) of the sheet, 1 + the index of the last cell
  // struck there, 0 for none; for each cell the same for the one struck on
  // its place before it.
  std::vector<std::uint32_t> last_at_place_;
  std::vector<std::uint32_t> earlier_at_place_;

  std::uint64_t paper_line_ = kTopOfFormLine;  // lines from the top of the first sheet
  int x_ = 0;
  bool line_start_ = true;
  int pitch_ = 10;
  int left_ = 0;
  int right_ = kLineWidthUnits;
  int skip_lines_ = 0;
  bool emphasized_ = false;
  bool underlined_ = false;
};

}  // namespace amortize

#endif  // AMORTIZE_PRINT_PAGE_LAYOUT_H_
