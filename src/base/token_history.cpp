// The token history.
#include "base/token_history.h"

#include <cstring>

namespace telvane {

void TokenHistory::push(const char* text) {
  // strnlen finds the end of a short token faster than a byte loop, and
  // copy_bytes moves it in a few word-sized pieces.
  size_t size = strnlen(text, kTokenMax);
  if (size == 0 || size == kTokenMax) return;
  head_ = (head_ - 1) & (kRing - 1);
  char* slot = slots_[head_];
  copy_bytes(slot, text, size);
  slot[size] = '\0';
}

}  // namespace telvane
