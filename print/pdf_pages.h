// The laid-out pages drawn as a PDF: real text in a monospaced TrueType font
// (DejaVu Sans Mono, regular and bold), so the PDF can be searched and its
// text selected, and the underline drawn as a rule under the cells it covers.
#ifndef AMORTIZE_PRINT_PDF_PAGES_H_
#define AMORTIZE_PRINT_PDF_PAGES_H_

#include <string>

#include "print/page_layout.h"

namespace amortize {

/// The font every character is drawn in; bold for emphasized print.
inline constexpr const char* kPrintFontFamily = "DejaVu Sans Mono";

/// Paper and print head, in PostScript points (1/72 inch): the page is
/// 8.5 x 11 inches, the leftmost position of the head a quarter inch from the
/// left edge of the paper, line n of a sheet 1/6 inch high from n/6 inch down.
inline constexpr double kPageWidthPoints = 612;
inline constexpr double kPageHeightPoints = 792;
inline constexpr double kHeadLeftPoints = 18;
inline constexpr double kLinePoints = 12;

/// The PDF of `document`, one page for each of its pages, written to `pdf`;
/// true on success. On failure (the drawing library reports an error) false,
/// with the library's text in `error`, and `pdf` is left empty.
bool render_pdf(const PrintedDocument& document, std::string& pdf, std::string& error);

/// The printable bytes (32..126, 128..255) whose code page 437 character the
/// print font has no glyph for, regular or bold; empty when it has them all.
/// Without its font the drawing falls back to another that may lack some.
std::string bytes_without_glyph();

}  // namespace amortize

#endif  // AMORTIZE_PRINT_PDF_PAGES_H_
