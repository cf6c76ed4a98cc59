// A short text kept in place: the names that the passes set and test by the
// thousand.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"

namespace telvane {

// A text of at most kTextMax characters, kept in place with its length and
// followed by a NUL. Setting one costs a copy of its few bytes, not a
// string's bookkeeping, and a test against another text starts with the
// lengths. The names it holds come from tokens, which kTextMax characters
// always hold; a longer text would be cut to its first kTextMax.
class ShortText {
 public:
  ShortText() { chars_[0] = '\0'; }
  ShortText(std::string_view text) { *this = text; }

  ShortText& operator=(std::string_view text) {
    size_ = text.size() < kTextMax ? text.size() : kTextMax;
    copy_bytes(chars_, text.data(), size_);
    chars_[size_] = '\0';
    return *this;
  }

  std::string_view view() const { return std::string_view(chars_, size_); }
  operator std::string_view() const { return view(); }
  const char* c_str() const { return chars_; }
  bool operator==(std::string_view text) const { return view() == text; }
  bool operator!=(std::string_view text) const { return view() != text; }

 private:
  char chars_[kTextMax + 1];
  size_t size_ = 0;
};

}  // namespace telvane
