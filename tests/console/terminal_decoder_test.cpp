// The terminal's bytes decoded by its character set: a sequence the set does
// not allow is one refused character, and the bytes after it count.
#include "console/terminal_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace amortize {
namespace {

// What the bytes decode to, then what ending the sequence adds: each
// character as itself in UTF-8, a refused one as "<?>".
std::string decoded(std::string_view codeset, std::string_view bytes) {
  TerminalDecoder decoder(codeset);
  std::vector<TerminalDecoder::Character> out;
  for (const char byte : bytes) decoder.feed(static_cast<unsigned char>(byte), out);
  decoder.end_sequence(out);
  std::string text;
  for (const auto& character : out) {
    if (!character) {
      text += "<?>";
    } else if (*character < 0x80) {
      text += static_cast<char>(*character);
    } else {
      text += "U+" + std::to_string(static_cast<unsigned long>(*character));
    }
  }
  return text;
}

TEST(TerminalDecoderTest, EachSequenceTheSetDoesNotAllowIsOneRefusedCharacter) {
  struct Case {
    const char* what;
    const char* codeset;
    std::string bytes;
    const char* want;
  };
  const Case cases[] = {
      {"UTF-8 as sent", "UTF-8", "JOS\xC3\x89 MU\xC3\x91OZ", "JOSU+201 MUU+209OZ"},
      {"Latin-1 bytes to a UTF-8 decoder", "UTF-8", "JOS\xC9 MU\xD1OZ", "JOS<?> MU<?>OZ"},
      {"a lone continuation byte", "UTF-8", "A\x80" "B", "A<?>B"},
      {"a lead byte that starts nothing", "UTF-8", "A\xFF" "B\xC0\xAF", "A<?>B<?><?>"},
      {"a three-byte sequence cut after two", "UTF-8", "A\xE2\x82" "B", "A<?>B"},
      {"a sequence still open at the end", "UTF-8", "AB\xE2\x82", "AB<?>"},
      {"a surrogate", "UTF-8", "\xED\xA0\x80" "A", "<?><?><?>A"},
      {"Latin-1 as sent", "ISO-8859-1", "JOS\xC9 MU\xD1OZ", "JOSU+201 MUU+209OZ"},
      {"UTF-8 bytes to a Latin-1 terminal", "ISO-8859-1", "\xC3\x89", "U+195U+137"},
      {"a set the decoder does not know: UTF-8", "NO-SUCH-SET", "\xC3\x89\xC9", "U+201<?>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.codeset, c.bytes), c.want);
  }
}

TEST(TerminalDecoderTest, ACharacterCompletesOnlyWithItsLastByte) {
  TerminalDecoder decoder("UTF-8");
  std::vector<TerminalDecoder::Character> out;
  decoder.feed(0xE2, out);
  decoder.feed(0x82, out);
  EXPECT_TRUE(out.empty());
  decoder.feed(0xAC, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], TerminalDecoder::Character(U'\u20AC'));
  decoder.end_sequence(out);
  EXPECT_EQ(out.size(), 1u);  // nothing was open
}

}  // namespace
}  // namespace amortize
