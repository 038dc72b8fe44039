// The characters of the printer's PC character set (code page 437), the one
// a printer of either kind prints for the bytes 128 to 255.
#ifndef AMORTIZE_PRINT_CODE_PAGE_437_H_
#define AMORTIZE_PRINT_CODE_PAGE_437_H_

namespace amortize {

/// The Unicode character the printer prints for `byte`: the byte itself for
/// 32 to 126, the code page 437 character for 128 to 255 (255 is the
/// no-break space). 0 for the bytes 0 to 31 and 127, which print nothing.
char32_t code_page_437(unsigned char byte);

}  // namespace amortize

#endif  // AMORTIZE_PRINT_CODE_PAGE_437_H_
