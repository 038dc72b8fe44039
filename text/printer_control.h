// The printer's control bytes and its one rule of what takes a column, for
// both sides of a printer stream: the report that writes it (report/) and
// amortize-print that lays it out on paper (print/).
#ifndef AMORTIZE_TEXT_PRINTER_CONTROL_H_
#define AMORTIZE_TEXT_PRINTER_CONTROL_H_

namespace amortize::printer_char {

inline constexpr char kBackspace = 8;        ///< BS: back one column
inline constexpr char kLineFeed = 10;        ///< LF: down one line
inline constexpr char kFormFeed = 12;        ///< FF: to the next top of form
inline constexpr char kCarriageReturn = 13;  ///< CR: to column 0
inline constexpr char kTenPitch = 18;        ///< DC2: 10 characters per inch
inline constexpr char kEscape = 27;          ///< ESC: starts a command sequence
inline constexpr char kDelete = 127;         ///< DEL: takes a column, prints nothing

/// Every byte of 32 and up takes a column of the print line, DEL included;
/// the bytes below 32 are controls that take none.
constexpr bool takes_a_column(unsigned char byte) { return byte >= 32; }

}  // namespace amortize::printer_char

#endif  // AMORTIZE_TEXT_PRINTER_CONTROL_H_
