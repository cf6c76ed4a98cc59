// Numbers as the SMI writes them, read without overflow: decimal with an
// optional minus sign, and the 'hex'H and 'binary'B forms.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvane::lint {

// The largest number of an OBJECT IDENTIFIER, and of Unsigned32.
inline constexpr std::uint64_t kLargestArc = 4294967295u;

// Digits only: the value, or false when there are none or the value does
// not fit 64 bits (`too_big` then says which).
inline bool read_unsigned(std::string_view text, std::uint64_t& value, bool* too_big = nullptr) {
  if (too_big != nullptr) *too_big = false;
  if (text.empty()) return false;
  value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    auto digit = static_cast<std::uint64_t>(ch - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      if (too_big != nullptr) *too_big = true;
      return false;
    }
    value = value * 10 + digit;
  }
  return true;
}

// A decimal number with an optional '-', or 'hex'H or 'binary'B, that fits
// in 64 bits with its sign.
inline bool read_integer(std::string_view text, std::int64_t& value) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::uint64_t magnitude = 0;
  if (text.size() >= 3 && text.front() == '\'') {
    char radix_mark = text.back();
    int radix = radix_mark == 'H' || radix_mark == 'h'   ? 16
                : radix_mark == 'B' || radix_mark == 'b' ? 2
                                                         : 0;
    if (radix == 0 || text[text.size() - 2] != '\'' || text.size() == 3) return false;
    for (char ch : text.substr(1, text.size() - 3)) {
      int d = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : 99;
      if (d >= radix || magnitude > (UINT64_MAX >> 4)) return false;
      magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    }
  } else if (!read_unsigned(text, magnitude)) {
    return false;
  }
  if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return false;
  value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// A 'hex'H or 'binary'B string: its length in octets, or false.
inline bool string_octets(std::string_view text, std::uint64_t& octets) {
  if (text.size() < 3 || text.front() != '\'' || text[text.size() - 2] != '\'') return false;
  char radix_mark = text.back();
  std::uint64_t digits = text.size() - 3;
  if (radix_mark == 'H' || radix_mark == 'h') {
    for (char ch : text.substr(1, digits))
      if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F')))
        return false;
    octets = (digits + 1) / 2;
    return true;
  }
  if (radix_mark == 'B' || radix_mark == 'b') {
    for (char ch : text.substr(1, digits))
      if (ch != '0' && ch != '1') return false;
    octets = (digits + 7) / 8;
    return true;
  }
  return false;
}

}  // namespace telvane::lint
