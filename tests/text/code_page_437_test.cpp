/*
 * Checks the conversions between UTF-8 and the code page 437 bytes, in both directions. Typed
 * UTF-8 is decoded step by step, each character is looked up in the set, then tried without its
 * accent, and becomes "?" if both fail. The other direction turns a byte into its glyph and
 * appends that as UTF-8. Tables of literal bytes pin chosen cases, while loops over whole ranges
 * check that the lookups agree with each other. The tests share no state and can run in any order.
 */
#include "text/code_page_437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace amortize {
namespace {

// UTF-8 in, code page 437 out. The expected bytes are those of the PC
// character chart; "?" stands for what the set lacks or what is not UTF-8.
TEST(CodePage437Test, Utf8AnswersBecomeCodePage437Bytes) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string want;
  };
  const Case cases[] = {
      {"ASCII unchanged", "JOHN SMITH, 1 MAIN ST \"A\"\t~", "JOHN SMITH, 1 MAIN ST \"A\"\t~"},
      {"E acute", "JOS\xC3\x89 SMITH", "JOS\x90 SMITH"},
      {"N tilde", "MU\xC3\x91OZ", "MU\xA5OZ"},
      {"u diaeresis", "M\xC3\xBCLLER", "M\x81LLER"},
      {"pound sign", "\xC2\xA3" "100", "\x9C" "100"},
      {"sharp s and no-break space", "STRA\xC3\x9F" "E\xC2\xA0" "1", "STRA\xE1" "E\xFF" "1"},
      {"a box-drawing corner typed", "\xE2\x95\x94", "\xC9"},
      {"an emoji the set lacks", "OK \xF0\x9F\x98\x80!", "OK ?!"},
      {"accented capitals the set lacks lose their accent", "GARC\xC3\x8D" "A \xC3\x81LVAREZ",
       "GARCIA ALVAREZ"},
      {"N tilde stays, I acute loses its accent", "MAR\xC3\x8D" "A N\xC3\x9A\xC3\x91" "EZ",
       "MARIA NU\xA5" "EZ"},
      {"S acute, O tilde, a ogonek, z caron", "\xC5\x9A\xC3\x95\xC4\x85\xC5\xBE", "SOaz"},
      {"Vietnamese O with horn and hook keeps no mark", "\xE1\xBB\x9E", "O"},
      {"A diaeresis macron keeps the diaeresis the set has", "\xC7\x9E", "\x8E"},
      {"e circumflex acute keeps the circumflex", "\xE1\xBA\xBF", "\x88"},
      {"a letter whose stroke is no accent", "\xC5\x81" "ODZ", "?ODZ"},
      {"a combining accent on its own", "E\xCC\x81", "E?"},
      {"the smiling face of byte 1 is not a text character", "\xE2\x98\xBA", "?"},
      {"an invalid byte", "A\xFF" "B", "A?B"},
      {"a lone continuation byte", "A\x80" "B", "A?B"},
      {"a lead byte cut short by ASCII", "\xC3(", "?("},
      {"a three-byte start cut short counts once", "\xE2\x82x", "?x"},
      {"a sequence cut short at the end", "AB\xE2\x82", "AB?"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8_to_code_page_437(c.utf8), c.want);
  }
}

// Every character the accent rule takes as another letter is one the set
// lacks, and the letter it gives is one the set has; the set's own
// characters and ASCII are never taken as another.
TEST(CodePage437Test, AccentedLettersFallBackOnlyToLettersOfTheSet) {
  for (char32_t c = 0; c < 0x3000; ++c) {
    const std::optional<char32_t> letter = letter_without_accent(c);
    if (!letter) continue;
    SCOPED_TRACE(static_cast<unsigned>(c));
    // A character the set has must keep its own byte; a fallback here would strip an accent that
    // could have been shown.
    EXPECT_FALSE(code_page_437_byte(c).has_value());
    EXPECT_TRUE(code_page_437_byte(*letter).has_value());
    EXPECT_EQ(typed_code_page_437_byte(c), code_page_437_byte(*letter));
  }
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int byte = 32; byte < 256; ++byte) {
    // Byte 127 has the house, U+2302, as its glyph, so the ASCII cast below would not give its
    // character.
    if (byte == 127) continue;
    SCOPED_TRACE(byte);
    const char32_t c = byte < 128 ? static_cast<char32_t>(byte) : code_page_437_glyph(static_cast<unsigned char>(byte));
    EXPECT_FALSE(letter_without_accent(c).has_value());
    EXPECT_EQ(typed_code_page_437_byte(c), std::optional<unsigned char>(static_cast<unsigned char>(byte)));
  }
}

TEST(CodePage437Test, BytesShowAsTheirCharactersInUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string want;
  };
  // The last two cases put high bytes at offsets 8, 18 and 15, where a conversion that copied
  // ASCII in blocks could miss one at a block's edge.
  const Case cases[] = {
      {"ASCII and its control bytes unchanged", "\fA B\n~\x7F", "\fA B\n~\x7F"},
      {"E acute and N tilde", "JOS\x90 MU\xA5OZ", "JOS\xC3\x89 MU\xC3\x91OZ"},
      {"u diaeresis, pound, sharp s", "\x81\x9C\xE1", "\xC3\xBC\xC2\xA3\xC3\x9F"},
      {"box drawing", "\xC9\xCD\xBB\xB3\xC0\xC4\xD9", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82"
                                                    "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98"},
      {"shades and blocks", "\xB0\xB1\xB2\xDB", "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\xE2\x96\x88"},
      {"peseta, pi, no-break space", "\x9E\xE3\xFF", "\xE2\x82\xA7\xCF\x80\xC2\xA0"},
      {"a high byte after eight and after nine ASCII bytes", "ABCDEFGH\x9C" "ABCDEFGHI\x9C" "12345678",
       "ABCDEFGH\xC2\xA3" "ABCDEFGHI\xC2\xA3" "12345678"},
      {"a high byte as the last of sixteen", "ABCDEFGHIJKLMNO\xE1", "ABCDEFGHIJKLMNO\xC3\x9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(code_page_437_to_utf8(c.text), c.want);
  }
}

// The cases include both sides of the step from two bytes to three, U+07FF and U+0800, and
// U+10000, the first to need four. For U+00E9 the top bits give C3 and the low six bits, 0x29,
// give A9.
TEST(CodePage437Test, Utf8FormsOfOneToFourBytes) {
  struct Case {
    char32_t code_point;
    std::string want;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u2554', "\xE2\x95\x94"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    // The text already there must survive, since the function appends.
    std::string out = "x";
    append_utf8(out, c.code_point);
    EXPECT_EQ(out, "x" + c.want);
  }
}

// The round trip holds only if no two high bytes share a glyph: 0x9C becomes C2 A3 and must return
// as 0x9C.
TEST(CodePage437Test, EveryHighByteComesBackFromItsCharacter) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(utf8_to_code_page_437(code_page_437_to_utf8(text)), text);
  }
}

TEST(CodePage437Test, GlyphsOfTheControlBytes) {
  EXPECT_EQ(code_page_437_glyph(0x00), U' ');
  EXPECT_EQ(code_page_437_glyph(0x01), U'\u263A');  // white smiling face
  EXPECT_EQ(code_page_437_glyph(0x0F), U'\u263C');  // sun
  EXPECT_EQ(code_page_437_glyph(0x1F), U'\u25BC');  // down-pointing triangle
  EXPECT_EQ(code_page_437_glyph(0x41), U'A');
  EXPECT_EQ(code_page_437_glyph(0x7F), U'\u2302');  // house
  EXPECT_EQ(code_page_437_glyph(0xCE), U'\u256C');  // double cross
}

// The text begins with a zero byte, so it needs the s suffix; built from a plain literal, the
// string would end up empty. Each control byte becomes one blank, which keeps the length at 11.
TEST(CodePage437Test, ControlBytesShowAsBlanksAndNothingElseChanges) {
  using namespace std::string_literals;
  // Each end of both control ranges, and the bytes just beside them.
  const std::string text = "\x00\x1f \x7e\x7f\x80\xff|\x1b@\x0c"s;
  EXPECT_TRUE(has_control_byte(text));
  EXPECT_EQ(control_bytes_as_blanks(text), "   \x7e \x80\xff| @ ");
  // As signed chars 0x80 and 0xFF are negative, so a plain "below 32" comparison would wrongly
  // count them as control bytes.
  EXPECT_FALSE(has_control_byte(" ~\x80\xff"));
  EXPECT_EQ(control_bytes_as_blanks(""), "");
}

TEST(CodePage437Test, DecodingStepsCoverWellFormedLengths) {
  struct Case {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
    bool valid;
  };
  // For an invalid start the length is how many bytes one "?" replaces. E0 allows only A0 to BF
  // next, so E0 9F fails after one byte, while F0 9F 98 is a good beginning and is taken whole as
  // three.
  const Case cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\x89rest", U'\u00C9', 2, true},
      {"\xE2\x95\x94", U'\u2554', 3, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
      {"\xE0\x9F\x80", 0, 1, false},  // overlong three-byte form
      {"\xF0\x9F\x98", 0, 3, false},  // cut short
      {"\xF5\x80", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Utf8Step step = decode_utf8(c.bytes);
    EXPECT_EQ(step.valid, c.valid);
    EXPECT_EQ(step.length, c.length);
    // The 0 in the invalid rows is only a filler, so the code point is compared for valid steps
    // alone.
    if (c.valid) {
      EXPECT_EQ(step.code_point, c.code_point);
    }
  }
}

}  // namespace
}  // namespace amortize
