// The token history.
#include "normalise/token_history.h"

namespace telvane::normalise {

void TokenHistory::push(const char* text) {
  // Tokens are short: a plain loop copies and measures them at once, which
  // is cheaper than the calls of strlen and memcpy.
  int spare = (head_ - 1) & (kRing - 1);
  char* slot = slots_[spare];
  size_t size = 0;
  while (size < kTokenMax && text[size] != '\0') {
    slot[size] = text[size];
    ++size;
  }
  if (size == 0 || size == kTokenMax) return;
  slot[size] = '\0';
  head_ = spare;
}

}  // namespace telvane::normalise
