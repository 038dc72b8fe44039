// Byte strings written as their codes, for printer bytes in tests.
#ifndef AMORTIZE_TESTS_SUPPORT_BYTE_STRING_H_
#define AMORTIZE_TESTS_SUPPORT_BYTE_STRING_H_

#include <initializer_list>
#include <string>

namespace amortize {

/// The bytes of these codes (0..255), in order.
inline std::string bytes_of(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes.push_back(static_cast<char>(code));
  return bytes;
}

}  // namespace amortize

#endif  // AMORTIZE_TESTS_SUPPORT_BYTE_STRING_H_
