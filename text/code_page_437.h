// The PC character set, code page 437: every text of the program is a string
// of its bytes, one byte per column. Bytes 0-127 are ASCII; 128-255 are
// accented letters, symbols and box drawing. What comes in as UTF-8 is
// decoded into it, and the screen and the transcript show the bytes as the
// characters they are, in UTF-8. Pure: shared by the console and by the
// printer rendering.
#ifndef AMORTIZE_TEXT_CODE_PAGE_437_H_
#define AMORTIZE_TEXT_CODE_PAGE_437_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace amortize {

/// The character a byte shows as on the PC screen, as a Unicode code point:
/// 0 a blank, 1-31 and 127 their symbols (a smiling face, card suits,
/// arrows, a house), 32-126 ASCII, 128-255 letters, symbols and box drawing.
char32_t code_page_437_glyph(unsigned char byte);

/// Bytes 0-31 and 127: control codes in a text. The screen shows each as a
/// blank in its one column.
constexpr bool is_control_byte(unsigned char byte) { return byte < 32 || byte == 127; }

/// The screen's printable bytes, every byte but a control one: 32-126 and
/// 128-255. A typed line takes these as themselves, in every console.
constexpr bool is_printable_byte(int code) {
  return code >= 0 && code <= 255 && !is_control_byte(static_cast<unsigned char>(code));
}

/// True when the text holds a control byte.
bool has_control_byte(std::string_view text);

/// The text as the screen shows it: each control byte a blank, every other
/// byte as it is.
std::string control_bytes_as_blanks(std::string_view text);

/// The byte that stands for a Unicode character in a text: ASCII (0-127) as
/// itself, anything else only when bytes 128-255 have it. The symbols of the
/// control bytes are not taken: in a text those bytes are control codes.
std::optional<unsigned char> code_page_437_byte(char32_t code_point);

/// The letter of code page 437 that an accented character the set lacks is
/// the accented form of (Á and Ă give A, Ǟ gives Ä, ấ gives â); none for
/// any other character, ASCII and the set's own letters included.
std::optional<char32_t> letter_without_accent(char32_t code_point);

/// The byte a typed character is taken as, the one rule of both console
/// modes: its own byte when code page 437 has it, else the byte of its letter
/// without the accent (letter_without_accent), else none (the terminal
/// refuses it with a beep, line mode makes it "?"). So no letter of a name is
/// lost: GARCÍA becomes GARCIA, while Ñ stays Ñ.
std::optional<unsigned char> typed_code_page_437_byte(char32_t code_point);

/// One step of UTF-8 decoding: the character at the start of the bytes and
/// how many bytes it took. Only well-formed sequences count (no overlong
/// forms, no surrogates, nothing above U+10FFFF); otherwise `valid` is false
/// and `length` covers the longest start of a sequence that could still have
/// been well formed (at least one byte), which a decoder replaces as one.
struct Utf8Step {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool valid = false;
};
Utf8Step decode_utf8(std::string_view bytes);

/// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

/// A UTF-8 text as code page 437, each character as it is typed
/// (typed_code_page_437_byte): an accented letter the set lacks as its letter
/// without the accent; any other character the set lacks, and each
/// ill-formed sequence, becomes `replacement`.
std::string utf8_to_code_page_437(std::string_view utf8, char replacement = '?');

/// A code page 437 text in UTF-8, for the screen and the transcript: bytes
/// 0-127 unchanged (line ends and form feeds stay what they are), 128-255 as
/// their characters.
std::string code_page_437_to_utf8(std::string_view text);
/// The same, appended to `out`.
void append_code_page_437_as_utf8(std::string& out, std::string_view text);

}  // namespace amortize

#endif  // AMORTIZE_TEXT_CODE_PAGE_437_H_
