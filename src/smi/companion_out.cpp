// The companion's bytes, gathered and escaped.
#include "smi/companion_out.h"

#include <charconv>

namespace telvane::smi {

CompanionOut::CompanionOut(Writer& out) : out_(out), buffer_(new char[kSize]) {
  next_ = buffer_.get();
  end_ = next_ + kSize;
}

char* CompanionOut::escape_byte(char* to, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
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
