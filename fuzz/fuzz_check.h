// The property checks of the fuzz targets. A failed check prints what was
// expected and the input's details on standard error and aborts, so that
// libFuzzer keeps the input as a crash and a replay exits with a failure.
#ifndef AMORTIZE_FUZZ_FUZZ_CHECK_H_
#define AMORTIZE_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace amortize::fuzz {

/// The text with every byte outside 32..126 (and the backslash and the
/// double quote) written as an escape, between double quotes.
inline std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 32 && c <= 126) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    }
  }
  return out + "\"";
}

/// Reports the broken property and aborts.
[[noreturn]] inline void fail(std::string_view property, const std::string& detail) {
  std::fprintf(stderr, "property failed: %.*s\n%s\n", static_cast<int>(property.size()),
               property.data(), detail.c_str());
  std::abort();
}

/// Fails with `property` unless `ok`; `detail` is a callable giving the
/// details as a std::string, called only on failure.
template <typename Detail>
void check(bool ok, std::string_view property, Detail&& detail) {
  if (!ok) fail(property, detail());
}

}  // namespace amortize::fuzz

#endif  // AMORTIZE_FUZZ_FUZZ_CHECK_H_
