// The characters the terminal sends, decoded from its bytes by the
// terminal's own character set: UTF-8, ISO-8859-1, or another set through
// iconv. A sequence the set does not allow (a Latin-1 byte reaching a UTF-8
// decoder) is one character of its own, which the console refuses as it
// refuses a character code page 437 lacks; the bytes after it are decoded
// afresh, so the rest of the answer is kept.
#ifndef AMORTIZE_CONSOLE_TERMINAL_DECODER_H_
#define AMORTIZE_CONSOLE_TERMINAL_DECODER_H_

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace amortize {

class TerminalDecoder {
 public:
  /// Decodes by `codeset` as nl_langinfo(CODESET) names it: "UTF-8" (and
  /// any set iconv does not know), "ISO-8859-1", or any set iconv knows.
  explicit TerminalDecoder(std::string_view codeset);
  ~TerminalDecoder();
  TerminalDecoder(const TerminalDecoder&) = delete;
  TerminalDecoder& operator=(const TerminalDecoder&) = delete;

  /// A decoded character, or none for a sequence the set does not allow.
  using Character = std::optional<char32_t>;

  /// Takes the next byte; appends to `out` what it completes, in order: none
  /// while a sequence is still open, else the characters (a broken sequence
  /// first, as one refused character, then what the byte itself starts).
  void feed(unsigned char byte, std::vector<Character>& out);
  /// Ends an open sequence (a key that is no byte came, or the answer
  /// ended): appends one refused character when one was open.
  void end_sequence(std::vector<Character>& out);

 private:
  enum class Set { kUtf8, kLatin1, kIconv };
  void decode_pending(std::vector<Character>& out);

  Set set_ = Set::kUtf8;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
  std::string pending_;  ///< the bytes of an open sequence
};

}  // namespace amortize

#endif  // AMORTIZE_CONSOLE_TERMINAL_DECODER_H_
