// Reading a fuzz input as a stream of small values. Past the end of the
// input every read gives zeros (or an empty text), so any input, the empty
// one included, is a valid script.
#ifndef AMORTIZE_FUZZ_FUZZ_INPUT_H_
#define AMORTIZE_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace amortize::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return position_ >= bytes_.size(); }
  std::size_t remaining() const { return empty() ? 0 : bytes_.size() - position_; }

  std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(bytes_[position_++]); }

  /// The next `count` (at most 8) bytes as a little-endian integer.
  std::uint64_t bits(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
    return value;
  }

  double double_bits() {
    const std::uint64_t b = bits(8);
    double value;
    std::memcpy(&value, &b, sizeof value);
    return value;
  }
  float single_bits() {
    const auto b = static_cast<std::uint32_t>(bits(4));
    float value;
    std::memcpy(&value, &b, sizeof value);
    return value;
  }

  /// The next `count` bytes, fewer at the end of the input.
  std::string_view text(std::size_t count) {
    const std::size_t n = count < remaining() ? count : remaining();
    const std::string_view piece = bytes_.substr(position_, n);
    position_ += n;
    return piece;
  }
  /// Everything not read yet.
  std::string_view rest() { return text(remaining()); }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace amortize::fuzz

#endif  // AMORTIZE_FUZZ_FUZZ_INPUT_H_
