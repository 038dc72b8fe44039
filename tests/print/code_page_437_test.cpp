// The printer's PC character set: the characters of the bytes 128 to 255,
// and the bytes that print nothing.
#include "print/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace amortize {
namespace {

TEST(CodePage437, GivesThePrintedCharacter) {
  const struct {
    int byte;
    char32_t character;
  } cases[] = {
      {32, U' '},         {65, U'A'},         {126, U'~'},
      {128, U'\u00C7'},   // Ç, first of the upper half
      {144, U'\u00C9'},   // É
      {164, U'\u00F1'},   // ñ
      {165, U'\u00D1'},   // Ñ
      {158, U'\u20A7'},   // peseta sign
      {179, U'\u2502'},   // box drawing, light vertical
      {196, U'\u2500'},   // box drawing, light horizontal
      {201, U'\u2554'},   // box drawing, double down and right
      {219, U'\u2588'},   // full block
      {225, U'\u00DF'},   // sharp s, also the Greek beta of the printer
      {230, U'\u00B5'},   // micro sign
      {248, U'\u00B0'},   // degree sign
      {254, U'\u25A0'},   // black square
      {255, U'\u00A0'},   // no-break space, last of the upper half
      {0, 0},             {10, 0},            {27, 0},            {31, 0},
      {127, 0},           // DEL prints nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(code_page_437(static_cast<unsigned char>(c.byte)), c.character);
  }
}

TEST(CodePage437, UpperHalfIsOneToOneAndOutsideAscii) {
  std::set<char32_t> seen;
  for (int byte = 128; byte < 256; ++byte) {
    char32_t c = code_page_437(static_cast<unsigned char>(byte));
    EXPECT_GE(c, U'\u00A0') << byte;
    EXPECT_TRUE(seen.insert(c).second) << byte << " repeats a character";
  }
}

}  // namespace
}  // namespace amortize
