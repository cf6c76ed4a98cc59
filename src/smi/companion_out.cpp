// The companion's bytes, gathered and escaped.
#include "smi/companion_out.h"

#include <charconv>

namespace telvane::smi {

namespace {

// Whether a byte is written as it is: in a field ([0]) and in a header
// line ([1], where a blank is escaped too).
struct PlainBytes {
  bool plain[2][256];
};

constexpr PlainBytes make_plain_bytes() {
  PlainBytes bytes{};
  for (int c = 0; c < 256; ++c) {
    bool in_field = c >= 0x20 && c <= 0x7e && c != '\\';
    bytes.plain[0][c] = in_field;
    bytes.plain[1][c] = in_field && c != ' ';
  }
  return bytes;
}

constexpr PlainBytes kPlainBytes = make_plain_bytes();

// Writes byte `c` at `to`, escaped where it must be; returns the end.
char* put_byte(char* to, unsigned char c, bool in_header) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (kPlainBytes.plain[in_header][c]) {
    *to = static_cast<char>(c);
    return to + 1;
  }
  *to++ = '\\';
  if (c == '\\' || c == '\n') {
    *to++ = c == '\n' ? 'n' : '\\';
    return to;
  }
  *to++ = 'x';
  *to++ = kHex[c >> 4];
  *to++ = kHex[c & 0xf];
  return to;
}

}  // namespace

CompanionOut::CompanionOut(Writer& out) : out_(out), buffer_(new char[kSize]) {
  next_ = buffer_.get();
  end_ = next_ + kSize;
}

char* CompanionOut::escape_text(char* to, const char* from, size_t size, bool in_header) {
  const char* end = from + size;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  auto candidates = [in_header](std::uint64_t x) {
    return in_header ? escape_candidates<true>(x) : escape_candidates<false>(x);
  };
  if (size >= 8) {
    char* to_start = to;
    std::uint64_t x;
    for (; end - from >= 8; from += 8, to += 8) {
      std::memcpy(&x, from, 8);
      if (candidates(x) != 0) break;
      std::memcpy(to, &x, 8);
    }
    if (from == end) return to;
    if (end - from < 8) {
      std::memcpy(&x, end - 8, 8);
      if (candidates(x) == 0) {
        std::memcpy(to_start + size - 8, &x, 8);
        return to_start + size;
      }
    }
    while (end - from >= 8) {
      std::memcpy(&x, from, 8);
      if (candidates(x) == 0) {
        std::memcpy(to, &x, 8);
        to += 8;
        from += 8;
        continue;
      }
      for (const char* stop = from + 8; from != stop; ++from)
        to = put_byte(to, static_cast<unsigned char>(*from), in_header);
    }
  }
#endif
  for (; from != end; ++from)
    to = put_byte(to, static_cast<unsigned char>(*from), in_header);
  return to;
}

void CompanionOut::number(long value) {
  constexpr size_t kDigitsMax = 24;  // a sign and the digits of any long
  if (static_cast<size_t>(end_ - next_) < kDigitsMax) flush();
  next_ = std::to_chars(next_, end_, value).ptr;
}

void CompanionOut::flush() {
  out_.write(buffer_.get(), static_cast<size_t>(next_ - buffer_.get()));
  next_ = buffer_.get();
}

}  // namespace telvane::smi
