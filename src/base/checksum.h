// A 64-bit FNV-1a checksum of a byte sequence, for the files that the
// programs write for each other and must not trust blindly when they read
// them back: the module index of a folder, and the companion of a database,
// which names the database it belongs to by its checksum. Each step is a
// bijection of the running value, so changing any one byte of the input
// always changes the result. It is no defence against a file made to
// collide on purpose: it tells a damaged or foreign file from a whole one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace telvane {

class Checksum {
 public:
  void add(const void* data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = value_;
    // Eight bytes a round: the same steps, with less of the loop's own
    // work between them (a reader checks every byte of a file it trusts).
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      h = (h ^ p[i]) * kPrime;
      h = (h ^ p[i + 1]) * kPrime;
      h = (h ^ p[i + 2]) * kPrime;
      h = (h ^ p[i + 3]) * kPrime;
      h = (h ^ p[i + 4]) * kPrime;
      h = (h ^ p[i + 5]) * kPrime;
      h = (h ^ p[i + 6]) * kPrime;
      h = (h ^ p[i + 7]) * kPrime;
    }
    for (; i < size; ++i)
      h = (h ^ p[i]) * kPrime;
    value_ = h;
  }
  void add(std::string_view text) { add(text.data(), text.size()); }

  std::uint64_t value() const { return value_; }

  // The value as kHexDigits lower-case hexadecimal digits.
  static constexpr std::size_t kHexDigits = 16;
  std::string hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(kHexDigits, '0');
    std::uint64_t v = value_;
    for (std::size_t i = kHexDigits; i-- > 0; v >>= 4)
      text[i] = kDigits[v & 0xf];
    return text;
  }

 private:
  static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
  static constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t value_ = kOffset;
};

// The checksum of `text` as Checksum::kHexDigits hexadecimal digits.
inline std::string checksum_hex(std::string_view text) {
  Checksum sum;
  sum.add(text);
  return sum.hex();
}

}  // namespace telvane
