#include "text/code_page_437.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace amortize {

namespace {

// What each byte shows as, 16 to a line. F0-FF ends with the no-break space.
constexpr std::array<char32_t, 256> kGlyph = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',  // 00-0F
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',  // 10-1F
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',  // 20-2F
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',  // 30-3F
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 40-4F
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',  // 50-5F
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 60-6F
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',  // 70-7F
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',  // 80-8F
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  // 90-9F
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',  // A0-AF
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',  // B0-BF
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',  // C0-CF
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',  // D0-DF
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',  // E0-EF
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',  // F0-FF
};

// The letters of code page 437, each with its accented forms that the set
// lacks: a character of these is typed as the letter without the accent that
// makes the difference (the Unicode decomposition of the character, its
// accents dropped one at a time until a letter of the set is left). So
// GARCÍA ÁLVAREZ is typed as GARCIA ALVAREZ, while Ñ and É stay themselves;
// a letter whose mark is no accent in that sense (Ł, Ø, Đ) is none of
// these.
struct BaseLetter {
  char32_t letter;
  const char32_t* accented;
};
constexpr BaseLetter kBaseLetters[] = {
    {U'A', U"ÀÁÂÃĀĂĄǍǠȀȂȦḀẠẢẤẦẨẪẬẮẰẲẴẶ"},
    {U'B', U"ḂḄḆ"},
    {U'C', U"ĆĈĊČ"},
    {U'D', U"ĎḊḌḎḐḒ"},
    {U'E', U"ÈÊËĒĔĖĘĚȄȆȨḔḖḘḚḜẸẺẼẾỀỂỄỆ"},
    {U'F', U"Ḟ"},
    {U'G', U"ĜĞĠĢǦǴḠ"},
    {U'H', U"ĤȞḢḤḦḨḪ"},
    {U'I', U"ÌÍÎÏĨĪĬĮİǏȈȊḬḮỈỊ"},
    {U'J', U"Ĵ"},
    {U'K', U"ĶǨḰḲḴ"},
    {U'L', U"ĹĻĽḶḸḺḼ"},
    {U'M', U"ḾṀṂ"},
    {U'N', U"ŃŅŇǸṄṆṈṊ"},
    {U'O', U"ÒÓÔÕŌŎŐƠǑǪǬȌȎȬȮȰṌṎṐṒỌỎỐỒỔỖỘỚỜỞỠỢ"},
    {U'P', U"ṔṖ"},
    {U'R', U"ŔŖŘȐȒṘṚṜṞ"},
    {U'S', U"ŚŜŞŠȘṠṢṤṦṨ"},
    {U'T', U"ŢŤȚṪṬṮṰ"},
    {U'U', U"ÙÚÛŨŪŬŮŰŲƯǓȔȖṲṴṶṸṺỤỦỨỪỬỮỰ"},
    {U'V', U"ṼṾ"},
    {U'W', U"ŴẀẂẄẆẈ"},
    {U'X', U"ẊẌ"},
    {U'Y', U"ÝŶŸȲẎỲỴỶỸ"},
    {U'Z', U"ŹŻŽẐẒẔ"},
    {U'a', U"ãāăąǎǡȁȃȧḁạảậắằẳẵặ"},
    {U'b', U"ḃḅḇ"},
    {U'c', U"ćĉċč"},
    {U'd', U"ďḋḍḏḑḓ"},
    {U'e', U"ēĕėęěȅȇȩḕḗḙḛḝẹẻẽệ"},
    {U'f', U"ḟ"},
    {U'g', U"ĝğġģǧǵḡ"},
    {U'h', U"ĥȟḣḥḧḩḫẖ"},
    {U'i', U"ĩīĭįǐȉȋḭỉị"},
    {U'j', U"ĵǰ"},
    {U'k', U"ķǩḱḳḵ"},
    {U'l', U"ĺļľḷḹḻḽ"},
    {U'm', U"ḿṁṃ"},
    {U'n', U"ńņňǹṅṇṉṋ"},
    {U'o', U"õōŏőơǒǫǭȍȏȭȯȱṍṏṑṓọỏộớờởỡợ"},
    {U'p', U"ṕṗ"},
    {U'r', U"ŕŗřȑȓṙṛṝṟ"},
    {U's', U"śŝşšșṡṣṥṧṩ"},
    {U't', U"ţťțṫṭṯṱẗ"},
    {U'u', U"ũūŭůűųưǔȕȗṳṵṷṹṻụủứừửữự"},
    {U'v', U"ṽṿ"},
    {U'w', U"ŵẁẃẅẇẉẘ"},
    {U'x', U"ẋẍ"},
    {U'y', U"ýŷȳẏẙỳỵỷỹ"},
    {U'z', U"źżžẑẓẕ"},
    {U'Ç', U"Ḉ"},
    {U'ü', U"ǖǘǚǜ"},
    {U'â', U"ấầẩẫ"},
    {U'ä', U"ǟ"},
    {U'å', U"ǻ"},
    {U'ç', U"ḉ"},
    {U'ê', U"ếềểễ"},
    {U'ï', U"ḯ"},
    {U'Ä', U"Ǟ"},
    {U'Å', U"Ǻ"},
    {U'æ', U"ǣǽ"},
    {U'Æ', U"ǢǼ"},
    {U'ô', U"ốồổỗ"},
    {U'ö', U"ȫ"},
    {U'Ö', U"Ȫ"},
    {U'Ü', U"ǕǗǙǛ"},
    {U'α', U"άἀἁἂἃἄἅἆἇὰάᾀᾁᾂᾃᾄᾅᾆᾇᾰᾱᾲᾳᾴᾶᾷ"},
    {U'Ω', U"ΏὨὩὪὫὬὭὮὯᾨᾩᾪᾫᾬᾭᾮᾯῺΏῼ"},
    {U'ε', U"έἐἑἒἓἔἕὲέ"},
};

// Continuation bytes carry 10 in their top two bits, which is the range 80 to BF.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// No bounds check is needed: an unsigned char cannot index past the 256 entries.
char32_t code_page_437_glyph(unsigned char byte) { return kGlyph[byte]; }

std::optional<unsigned char> code_page_437_byte(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  // Starting at 0x80 keeps a symbol such as U+2302 from turning into control byte 127. Entries in
  // this half are distinct, so the first match is the only one: U+00E9 gives 0x82.
  for (std::size_t byte = 0x80; byte < kGlyph.size(); ++byte)
    if (kGlyph[byte] == code_point) return static_cast<unsigned char>(byte);
  return std::nullopt;
}

std::optional<char32_t> letter_without_accent(char32_t code_point) {
  if (code_point < 0x80) return std::nullopt;
  for (const BaseLetter& row : kBaseLetters)
    for (const char32_t* accented = row.accented; *accented != 0; ++accented)
      if (*accented == code_point) return row.letter;
  return std::nullopt;
}

std::optional<unsigned char> typed_code_page_437_byte(char32_t code_point) {
  if (const auto byte = code_page_437_byte(code_point)) return byte;
  if (const auto letter = letter_without_accent(code_point)) return code_page_437_byte(*letter);
  return std::nullopt;
}

Utf8Step decode_utf8(std::string_view bytes) {
  Utf8Step step;
  // Empty input yields the default step, invalid but with length 1, so a caller must test for the
  // end before removing that length.
  if (bytes.empty()) return step;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Utf8Step{lead, 1, true};
  // The well-formed sequences: the lead byte fixes the length and the range
  // of the second byte (which rules out overlong forms, surrogates and code
  // points above U+10FFFF); later bytes are any continuation byte.
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    // E0 9F BF would decode to U+07FF, which two bytes can hold; ED A0 80 would be the surrogate
    // U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    // F0 needs a second byte of at least 90 to reach U+10000, and F4 90 80 80 would already be
    // U+110000.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return step;  // a continuation byte, C0, C1 or F5-FF: never a start
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The input ends inside a sequence: E2 82 alone is reported as one ill-formed step of length
    // 2.
    if (i >= bytes.size()) return Utf8Step{0, i, false};
    const unsigned char next = byte(i);
    const bool in_range = i == 1 ? next >= low && next <= high : is_continuation(next);
    // The offending byte is not counted, so the next step starts on it: in E2 41 only E2 is
    // rejected and the letter A survives.
    if (!in_range) return Utf8Step{0, i, false};
    // Each later byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  return Utf8Step{code, length, true};
}

// Does not check its argument, so the caller must pass a code point that is no surrogate and not
// above U+10FFFF. U+2591 takes the three-byte branch and becomes E2 96 91.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string utf8_to_code_page_437(std::string_view utf8, char replacement) {
  std::string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Step step = decode_utf8(utf8);
    const std::optional<unsigned char> byte =
        step.valid ? typed_code_page_437_byte(step.code_point) : std::nullopt;
    text += byte ? static_cast<char>(*byte) : replacement;
    utf8.remove_prefix(step.length);
  }
  return text;
}

// The text must not be a view into `out`, because appending can reallocate the string under it.
void append_code_page_437_as_utf8(std::string& out, std::string_view text) {
  // ASCII runs go over as they are, in one piece.
  while (!text.empty()) {
    std::size_t ascii = 0;
    // Eight bytes at a time while none has its high bit set.
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    // On a hit the loop stops at the start of that word, and the byte loop below finds the exact
    // position. The mask is the same in each byte, so byte order does not matter.
    for (std::uint64_t word = 0; ascii + sizeof word <= text.size(); ascii += sizeof word) {
      std::memcpy(&word, text.data() + ascii, sizeof word);
      if ((word & kHighBits) != 0) break;
    }
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    out.append(text.substr(0, ascii));
    if (ascii == text.size()) return;
    // The byte here is 0x80 or above, so control bytes keep their value and never become symbols.
    append_utf8(out, kGlyph[static_cast<unsigned char>(text[ascii])]);
    text.remove_prefix(ascii + 1);
  }
}

bool has_control_byte(std::string_view text) {
  for (char c : text)
    if (is_control_byte(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string control_bytes_as_blanks(std::string_view text) {
  std::string shown(text);
  // Replacing in place keeps the length, and with it the column of each later character.
  for (char& c : shown)
    if (is_control_byte(static_cast<unsigned char>(c))) c = ' ';
  return shown;
}

std::string code_page_437_to_utf8(std::string_view text) {
  std::string out;
  // Only a lower bound: a byte from 128 up grows to two or three bytes in UTF-8.
  out.reserve(text.size());
  append_code_page_437_as_utf8(out, text);
  return out;
}

}  // namespace amortize
