// The laid-out pages drawn as a PDF: real text in a monospaced TrueType font
// (DejaVu Sans Mono, regular and bold), so the PDF can be searched and its
// text selected, and the underline drawn as a rule under the cells it covers.
// Each page is drawn and written out as it comes, so the memory is that of
// one page however many there are.
#ifndef AMORTIZE_PRINT_PDF_PAGES_H_
#define AMORTIZE_PRINT_PDF_PAGES_H_

#include <memory>
#include <string>

#include "print/page_layout.h"

namespace amortize {

/// Where the font files of the Debian package fonts-dejavu-core are.
inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kFontPackage = "fonts-dejavu-core";

/// Paper and print head, in PostScript points (1/72 inch): the page is
/// 8.5 x 11 inches, the leftmost position of the head a quarter inch from the
/// left edge of the paper, line n of a sheet 1/6 inch high from n/6 inch down.
inline constexpr double kPageWidthPoints = 612;
inline constexpr double kPageHeightPoints = 792;
inline constexpr double kHeadLeftPoints = 18;
inline constexpr double kLinePoints = 12;

/// The PDF's title: this, then ": " and the first printed line of the
/// document (the report's first heading line, the borrower's name), when
/// there is one.
inline constexpr const char* kTitle = "Amortization schedule";

/// The first line of a sheet with a printed character on it, in UTF-8: its
/// characters in the order of their places, a character struck over another
/// left out, one blank wherever blanks stood between two of them, none at the
/// ends. Empty for a sheet with nothing printed but blanks.
std::string first_printed_line(const PrintedPage& page);

/// The print font, DejaVuSansMono.ttf and DejaVuSansMono-Bold.ttf read from
/// their files (never a substitute the system's font configuration picks),
/// in the four prints: 10 or 12 characters per inch, normal or bold.
/// One at a time, outliving every PdfPages drawn with it: its end frees what
/// the drawing library keeps for the whole process.
class PrintFonts {
 public:
  /// Loads both files from `folder`; see loaded() and error().
  explicit PrintFonts(const std::string& folder = kFontFolder);
  ~PrintFonts();
  PrintFonts(const PrintFonts&) = delete;
  PrintFonts& operator=(const PrintFonts&) = delete;

  bool loaded() const { return error_.empty(); }
  /// Which file could not be loaded and why, naming the package it comes
  /// with; empty when both are loaded.
  const std::string& error() const { return error_; }

  /// The printable bytes (32..126, 128..255) whose code page 437 character
  /// the font has no glyph for, regular or bold; empty when it has them all.
  std::string bytes_without_glyph() const;

  struct Faces;
  const Faces& faces() const { return *faces_; }

 private:
  std::unique_ptr<Faces> faces_;
  std::string error_;
};

/// A PDF written to a file descriptor page by page. Nothing of the program
/// is thrown through the drawing library: a failed write or drawing is kept
/// and reported by failure().
class PdfPages : public PageSink {
 public:
  enum class Failure { kNone, kWrite, kDrawing };

  /// `fonts` must be loaded and outlive the PdfPages; `fd` stays open.
  PdfPages(int fd, const PrintFonts& fonts);
  ~PdfPages() override;
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  /// Draws `page` and writes it out; false on failure. The first page with
  /// a printed line gives the document its title (kTitle and that line).
  bool take_page(const PrintedPage& page) override;
  /// Writes the end of the document (the fonts, the page tree); true when
  /// the whole PDF was written.
  bool finish();

  Failure failure() const;
  /// The system's reason for a failed write, or the drawing library's for a
  /// failed drawing ("out of memory").
  std::string reason() const;

 private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace amortize

#endif  // AMORTIZE_PRINT_PDF_PAGES_H_
