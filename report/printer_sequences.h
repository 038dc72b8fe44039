// The printer command sequences of the report, byte by byte, for the two
// printer kinds: Epson (printer_kind "E") and IBM Proprinter (any other
// kind). A 13 (CR) is either a line end or a carriage return inside a
// sequence; the report channel writes every CR followed by a 10 (LF), so
// each 13 below reaches the printer as 13 10.
//
// The bytes are written through the report channel like text, so the
// printer column counts the ones of 32 and up ("P", "l", "E", "X", "K", "-",
// "1", ...) and not the control bytes (ESC, DC2, the margin and line counts,
// FF).
#ifndef AMORTIZE_REPORT_PRINTER_SEQUENCES_H_
#define AMORTIZE_REPORT_PRINTER_SEQUENCES_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "text/printer_control.h"

namespace amortize {

enum class PrinterSequence {
  kHeadingSetup,  ///< first thing of the heading: 10 cpi, margins, emphasized
  kTableSetup,    ///< before the column headings: normal print, 12 cpi, margins, perforation skip
  kUnderlineOn,   ///< at the start of the third column-heading line
  kUnderlineOff,  ///< after the third column-heading line
  kReportEnd,     ///< after the last line of each report: form feed
  kFinalReset,    ///< when the program ends: 10 cpi, margins back
  kReopenReset,   ///< right after the channel is opened again on the printer
};

namespace printer_bytes {

using namespace printer_char;

inline constexpr char kEpsonHeadingSetup[] = {
    kEscape, 80,      // ESC P: 10 characters per inch
    kEscape, 108, 5,  // ESC l 5: left margin at column 5
    kEscape, 69,      // ESC E: emphasized print on
    kCarriageReturn,  // CR: line end
};
inline constexpr char kProprinterHeadingSetup[] = {
    kTenPitch,           // DC2: 10 characters per inch, condensed print off
    kEscape, 88, 5, 75,  // ESC X 5 75: left margin 5, right margin 75
    kEscape, 69,         // ESC E: emphasized print on
    kCarriageReturn,     // CR: line end
};

inline constexpr char kEpsonTableSetup[] = {
    kEscape, 70,      // ESC F: emphasized print off
    kEscape, 77,      // ESC M: 12 characters per inch
    kCarriageReturn,  // CR: line end
    kEscape, 108, 8,  // ESC l 8: left margin at column 8
    kCarriageReturn,  // CR: line end
    kEscape, 78, 6,   // ESC N 6: skip 6 lines over the perforation
    kCarriageReturn,  // CR: line end
};
inline constexpr char kProprinterTableSetup[] = {
    kEscape, 70,         // ESC F: emphasized print off
    kEscape, 58,         // ESC ':': 12 characters per inch
    kCarriageReturn,     // CR: line end
    kEscape, 88, 8, 96,  // ESC X 8 96: left margin 8, right margin 96
    kCarriageReturn,     // CR: line end
    kEscape, 78, 6,      // ESC N 6: skip 6 lines over the perforation
    kCarriageReturn,     // CR: line end
};

// The underline and the report end are the same on both printers.
inline constexpr char kUnderlineOn[] = {
    kEscape, 45, 49,  // ESC - 1: underline on
};
inline constexpr char kUnderlineOff[] = {
    kEscape, 45, 48,  // ESC - 0: underline off
    kCarriageReturn,  // CR: line end
};
inline constexpr char kReportEnd[] = {
    kEscape, 79,      // ESC O: skip over the perforation off
    kCarriageReturn,  // CR: back to the start of the line (no line end follows)
    kFormFeed,        // FF: form feed
};

inline constexpr char kEpsonFinalReset[] = {
    kEscape, 108, 0,  // ESC l 0: left margin at column 0
    kEscape, 80,      // ESC P: 10 characters per inch
    kCarriageReturn,  // CR: line end
};
inline constexpr char kProprinterFinalReset[] = {
    kTenPitch,           // DC2: 10 characters per inch, condensed print off
    kEscape, 88, 1, 80,  // ESC X 1 80: left margin 1, right margin 80
    kCarriageReturn,     // CR: line end
};

inline constexpr char kEpsonReopenReset[] = {
    kEscape, 80,      // ESC P: 10 characters per inch
    kCarriageReturn,  // CR: line end
};
inline constexpr char kProprinterReopenReset[] = {
    kTenPitch,        // DC2: 10 characters per inch, condensed print off
    kCarriageReturn,  // CR: line end
};

template <std::size_t kSize>
constexpr std::string_view bytes_of(const char (&sequence)[kSize]) {
  return std::string_view(sequence, kSize);
}

}  // namespace printer_bytes

/// One row of the sequence table: a sequence and its bytes on each printer.
struct PrinterSequenceBytes {
  PrinterSequence sequence;
  std::string_view epson;
  std::string_view proprinter;
};

/// Every sequence, in the order of the enumeration.
inline constexpr std::array<PrinterSequenceBytes, 7> kPrinterSequences = {{
    {PrinterSequence::kHeadingSetup, printer_bytes::bytes_of(printer_bytes::kEpsonHeadingSetup),
     printer_bytes::bytes_of(printer_bytes::kProprinterHeadingSetup)},
    {PrinterSequence::kTableSetup, printer_bytes::bytes_of(printer_bytes::kEpsonTableSetup),
     printer_bytes::bytes_of(printer_bytes::kProprinterTableSetup)},
    {PrinterSequence::kUnderlineOn, printer_bytes::bytes_of(printer_bytes::kUnderlineOn),
     printer_bytes::bytes_of(printer_bytes::kUnderlineOn)},
    {PrinterSequence::kUnderlineOff, printer_bytes::bytes_of(printer_bytes::kUnderlineOff),
     printer_bytes::bytes_of(printer_bytes::kUnderlineOff)},
    {PrinterSequence::kReportEnd, printer_bytes::bytes_of(printer_bytes::kReportEnd),
     printer_bytes::bytes_of(printer_bytes::kReportEnd)},
    {PrinterSequence::kFinalReset, printer_bytes::bytes_of(printer_bytes::kEpsonFinalReset),
     printer_bytes::bytes_of(printer_bytes::kProprinterFinalReset)},
    {PrinterSequence::kReopenReset, printer_bytes::bytes_of(printer_bytes::kEpsonReopenReset),
     printer_bytes::bytes_of(printer_bytes::kProprinterReopenReset)},
}};

/// The bytes of `sequence` as the channel writes them (each 13 still without
/// its 10): the Epson ones when `epson`, else the Proprinter ones.
constexpr std::string_view printer_sequence_bytes(PrinterSequence sequence, bool epson) {
  const PrinterSequenceBytes& row = kPrinterSequences[static_cast<std::size_t>(sequence)];
  return epson ? row.epson : row.proprinter;
}

static_assert([] {
  for (std::size_t i = 0; i < kPrinterSequences.size(); ++i)
    if (static_cast<std::size_t>(kPrinterSequences[i].sequence) != i) return false;
  return true;
}(), "kPrinterSequences must list the sequences in the order of the enumeration");

}  // namespace amortize

#endif  // AMORTIZE_REPORT_PRINTER_SEQUENCES_H_
