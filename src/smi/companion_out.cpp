// The companion's bytes, gathered and escaped.
#include "smi/companion_out.h"

#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

namespace {

// The bytes of the sixteen at `p` that need an escape, as the bits of a
// mask: those below 0x20 (0x21 in a header) and from 0x80 up, which a
// signed compare puts below both, 0x7f and the backslash.
int escapes_in16(const char* p, bool in_header) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i below = _mm_cmplt_epi8(v, _mm_set1_epi8(in_header ? 0x21 : 0x20));
  __m128i del = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f));
  __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  return _mm_movemask_epi8(_mm_or_si128(below, _mm_or_si128(del, backslash)));
}

}  // namespace

// Sixteen bytes a step: a run that needs no escape is copied whole (the
// copy of a step may write past the run, into room that the escape of the
// rest reserves), the byte after it escaped. A text that needed no escape
// ends with its last sixteen bytes, overlapping the step before.
char* CompanionOut::escape_text(char* to, const char* from, size_t size, bool in_header) {
  const char* start = from;
  char* to_start = to;
  const char* end = from + size;
  while (end - from >= 16) {
    int escapes = escapes_in16(from, in_header);
    std::memcpy(to, from, 16);
    if (escapes == 0) {
      to += 16;
      from += 16;
      continue;
    }
    int plain = __builtin_ctz(static_cast<unsigned>(escapes));
    to = put_byte(to + plain, static_cast<unsigned char>(from[plain]), in_header);
    from += plain + 1;
  }
  if (from != end && size >= 16 && to - to_start == from - start &&
      escapes_in16(end - 16, in_header) == 0) {
    std::memcpy(to_start + size - 16, end - 16, 16);
    return to_start + size;
  }
  for (; from != end; ++from)
    to = put_byte(to, static_cast<unsigned char>(*from), in_header);
  return to;
}

#else

// Words of eight bytes that need no escape are copied whole, and so is
// the last word of a text that needed none so far, overlapping the one
// before it; the other bytes one by one.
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

#endif

void CompanionOut::any_field(std::string_view key, std::string_view value) {
  if (!room_for(key.size() + 2 + kWidest * value.size())) {
    put(key);
    if (!value.empty()) put(' ');
    escaped<false>(value);
    put('\n');
    return;
  }
  copy_bytes(next_, key.data(), key.size());
  next_ += key.size();
  if (!value.empty()) {
    *next_++ = ' ';
    next_ = escape_piece<false>(next_, value.data(), value.size());
  }
  *next_++ = '\n';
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
