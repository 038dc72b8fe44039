#include "console/terminal_decoder.h"

#include <cerrno>
#include <cstring>

#include "text/code_page_437.h"

namespace amortize {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
// The longest sequence of any character set the decoder meets.
constexpr std::size_t kLongestSequence = 8;

bool names_utf8(std::string_view codeset) { return codeset == "UTF-8" || codeset == "utf8"; }

bool names_latin1(std::string_view codeset) {
  return codeset == "ISO-8859-1" || codeset == "ISO8859-1" || codeset == "ISO_8859-1" ||
         codeset == "LATIN1";
}

}  // namespace

TerminalDecoder::TerminalDecoder(std::string_view codeset) {
  if (names_utf8(codeset)) return;
  if (names_latin1(codeset)) {
    set_ = Set::kLatin1;
    return;
  }
  // UTF-32, little-endian: four bytes a character. A set
  // iconv cannot convert (or a build without its modules) is read as UTF-8,
  // as terminals speak in practice.
  converter_ = iconv_open("UTF-32LE", std::string(codeset).c_str());
  if (converter_ != kNoConverter) set_ = Set::kIconv;
}

TerminalDecoder::~TerminalDecoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

void TerminalDecoder::feed(unsigned char byte, std::vector<Character>& out) {
  if (set_ == Set::kLatin1) {
    out.emplace_back(static_cast<char32_t>(byte));
    return;
  }
  pending_ += static_cast<char>(byte);
  decode_pending(out);
}

void TerminalDecoder::end_sequence(std::vector<Character>& out) {
  if (pending_.empty()) return;
  pending_.clear();
  out.emplace_back(std::nullopt);
}

void TerminalDecoder::decode_pending(std::vector<Character>& out) {
  while (!pending_.empty()) {
    if (set_ == Set::kUtf8) {
      const Utf8Step step = decode_utf8(pending_);
      if (step.valid) {
        out.emplace_back(step.code_point);
      } else {
        // Still open: a lead byte and only continuations of it so far.
        const unsigned char lead = static_cast<unsigned char>(pending_[0]);
        if (step.length == pending_.size() && lead >= 0xC2 && lead <= 0xF4) return;
        out.emplace_back(std::nullopt);
      }
      pending_.erase(0, step.length);
      continue;
    }
    unsigned char utf32[4] = {};
    char* in = pending_.data();
    std::size_t in_left = pending_.size();
    char* to = reinterpret_cast<char*>(utf32);
    std::size_t to_left = sizeof utf32;
    const std::size_t done = iconv(converter_, &in, &in_left, &to, &to_left);
    const std::size_t used = pending_.size() - in_left;
    if (to_left == 0) {
      out.emplace_back(static_cast<char32_t>(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | utf32[3] << 24));
      pending_.erase(0, used);
      continue;
    }
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    if (done == static_cast<std::size_t>(-1) && errno == EINVAL && pending_.size() < kLongestSequence) return;
    // Not allowed by the set: its first byte is one refused character.
    out.emplace_back(std::nullopt);
    pending_.erase(0, 1);
  }
}

}  // namespace amortize
