// The pages a printer byte stream describes: which character stands where on
// which page, in what print. A model of an Epson or IBM Proprinter compatible
// printer on continuous 8.5 x 11 inch paper, with no drawing of its own.
//
// The printer understands the commands the loan program sends to either kind
// (listed at lay_out_pages below). The two command sets do not conflict in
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
#ifndef AMORTIZE_PRINT_PAGE_LAYOUT_H_
#define AMORTIZE_PRINT_PAGE_LAYOUT_H_

#include <string_view>
#include <vector>

namespace amortize {

inline constexpr int kUnitsPerInch = 60;                     ///< across the line
inline constexpr int kLineWidthUnits = 8 * kUnitsPerInch;    ///< what the head reaches
inline constexpr int kLinesPerPage = 66;                     ///< 11 inches at 6 lines per inch
inline constexpr int kTopOfFormLine = 3;                     ///< line of a sheet a page starts on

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
  std::vector<PrintedCell> cells;  ///< in the order they were printed; overstrikes share a place
};

struct PrintedDocument {
  /// Every sheet the print reached, in order, at least one (a blank one for
  /// a stream that prints nothing). Sheets after the last one with a mark on
  /// it (a character other than a blank, or an underline) are not included:
  /// the paper only moved onto them, by form feeds or line feeds.
  std::vector<PrintedPage> pages;
  /// Commands skipped: control bytes and escape sequences the printer does
  /// not know, known commands with a parameter out of range, and a command
  /// cut short by the end of the stream.
  int skipped_commands = 0;
};

/// Runs `stream` through a printer at its power-on state: 10 characters per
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
/// Any byte of 32 to 126 or 128 to 255 is a character; one that does not fit
/// before the right margin goes to the left margin of the next line first.
/// A line feed onto one of the skipped lines, when the skip is on, moves on
/// to the next top of form; without the skip the lines go on over the
/// perforation. A margin takes effect at once: at the start of a line
/// (nothing printed since the last CR, LF or FF) the position moves to the
/// new left margin, else only when it stands left of it. A margin command
/// that would leave no room for one character is skipped.
PrintedDocument lay_out_pages(std::string_view stream);

}  // namespace amortize

#endif  // AMORTIZE_PRINT_PAGE_LAYOUT_H_
