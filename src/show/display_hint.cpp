// Octet-string display hints, written and read back.
#include "show/display_hint.h"

#include <cstdint>

#include "base/char_class.h"
#include "base/decimal.h"

namespace telvane::show {

namespace {

// The most octets that one number of a hint may take: a 64-bit value.
constexpr unsigned kMostNumberOctets = 8;
// The most octets that one application may take at all: a hint with a
// larger number says nothing a value could use.
constexpr unsigned kMostOctets = 65535;

bool is_format(char c) {
  return c == 'd' || c == 'x' || c == 'o' || c == 'a' || c == 't';
}

// A character that may stand as a separator or terminator: anything but
// a digit or the repeat indicator, which begin the next part.
bool is_mark(char c) {
  return !is_digit(static_cast<unsigned char>(c)) && c != '*';
}

unsigned base_of(char format) {
  return format == 'x' ? 16 : format == 'o' ? 8 : 10;
}

// Writes `value` in the base of a hint's format: octal and hexadecimal
// too, which the decimal writer of base/decimal.h does not write.
void append_number(std::uint64_t value, unsigned base, std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  char digits[24];
  int n = 0;
  do {
    digits[n++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0)
    text += digits[--n];
}

// The value of the digit `c` in `base`, or -1. A number of a value is read
// here in its hint's base, up to 64 bits, rather than by the decimal
// reader of base/decimal.h.
int digit_value(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

// One application of `part` read from text[at...]: appended to `octets`.
bool read_one(const HintPart& part, std::string_view text, size_t& at, std::string& octets) {
  if (part.format == 'a' || part.format == 't') {
    size_t start = at;
    while (at < text.size() && at - start < part.octets && text[at] != part.separator &&
           (part.terminator == 0 || text[at] != part.terminator))
      ++at;
    if (at == start) return false;
    octets.append(text.data() + start, at - start);
    return true;
  }
  unsigned base = base_of(part.format);
  std::uint64_t value = 0;
  size_t start = at;
  for (; at < text.size(); ++at) {
    int d = digit_value(text[at], base);
    if (d < 0) break;
    if (value > (UINT64_MAX - static_cast<unsigned>(d)) / base) return false;  // beyond 64 bits
    value = value * base + static_cast<unsigned>(d);
  }
  if (at == start) return false;
  if (part.octets < kMostNumberOctets && value >> (8 * part.octets) != 0) return false;
  for (unsigned i = part.octets; i-- > 0;)
    octets += static_cast<char>(i < kMostNumberOctets ? (value >> (8 * i)) & 0xff : 0);
  return true;
}

}  // namespace

bool read_octet_hint(std::string_view hint, std::vector<HintPart>& parts) {
  parts.clear();
  size_t i = 0;
  while (i < hint.size()) {
    HintPart part;
    if (hint[i] == '*') {
      part.repeat = true;
      ++i;
    }
    size_t digits = leading_digits(hint.substr(i));
    long long octets = decimal_value(hint.substr(i, digits), kMostOctets);
    if (octets <= 0) return false;
    i += digits;
    if (i >= hint.size() || !is_format(hint[i])) return false;
    part.octets = static_cast<unsigned>(octets);
    part.format = hint[i++];
    if (i < hint.size() && is_mark(hint[i])) part.separator = hint[i++];
    if (part.repeat && i < hint.size() && is_mark(hint[i])) part.terminator = hint[i++];
    parts.push_back(part);
  }
  return !parts.empty();
}

bool write_by_hint(const std::vector<HintPart>& parts, std::string_view octets, std::string& text) {
  text.clear();
  size_t at = 0;
  for (size_t p = 0; at < octets.size(); ++p) {
    const HintPart& part = parts[p < parts.size() ? p : parts.size() - 1];
    if ((part.format == 'd' || part.format == 'x' || part.format == 'o') &&
        part.octets > kMostNumberOctets)
      return false;
    unsigned count = 1;
    if (part.repeat) count = static_cast<unsigned char>(octets[at++]);
    for (unsigned k = 0; k < count && at < octets.size(); ++k) {
      size_t n = std::min<size_t>(part.octets, octets.size() - at);
      if (part.format == 'a' || part.format == 't') {
        text.append(octets.data() + at, n);
      } else {
        std::uint64_t value = 0;
        for (size_t i = 0; i < n; ++i)
          value = value << 8 | static_cast<unsigned char>(octets[at + i]);
        append_number(value, base_of(part.format), text);
      }
      at += n;
      if (at == octets.size()) break;
      bool last_of_repeat = k + 1 == count && part.terminator != 0;
      if (!last_of_repeat && part.separator != 0) text += part.separator;
    }
    if (part.repeat && part.terminator != 0 && at < octets.size()) text += part.terminator;
  }
  return true;
}

bool read_by_hint(const std::vector<HintPart>& parts, std::string_view text, std::string& octets) {
  octets.clear();
  size_t at = 0;
  for (size_t p = 0; at < text.size(); ++p) {
    const HintPart& part = parts[p < parts.size() ? p : parts.size() - 1];
    if (!part.repeat) {
      if (!read_one(part, text, at, octets)) return false;
      if (at < text.size() && part.separator != 0) {
        if (text[at] != part.separator) return false;
        ++at;
      }
      continue;
    }
    // A repeated part: its count comes first, then the applications.
    size_t count_at = octets.size();
    octets += '\0';
    unsigned count = 0;
    while (at < text.size()) {
      if (!read_one(part, text, at, octets) || ++count > 255) return false;
      if (at == text.size()) break;
      if (part.terminator != 0 && text[at] == part.terminator) {
        ++at;
        break;
      }
      if (part.separator == 0 || text[at] != part.separator) break;
      ++at;
    }
    octets[count_at] = static_cast<char>(count);
  }
  return true;
}

}  // namespace telvane::show
