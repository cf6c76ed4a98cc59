// The token reader.
#include "normalise/token_reader.h"

#include <cstring>

#include "base/bytes.h"
#include "base/reader.h"

namespace telvane::normalise {

namespace {

// Appends `count` bytes of `text` to the token of `size` bytes in `buffer`,
// keeping only the last kTokenKeep bytes of the whole.
void append_keeping_tail(char* buffer, size_t& size, const char* text, size_t count) {
  if (size + count <= kTokenKeep) {
    copy_bytes(buffer + size, text, count);
    size += count;
  } else if (count >= kTokenKeep) {
    std::memcpy(buffer, text + (count - kTokenKeep), kTokenKeep);
    size = kTokenKeep;
  } else {
    size_t drop = size + count - kTokenKeep;
    std::memmove(buffer, buffer + drop, size - drop);
    std::memcpy(buffer + (size - drop), text, count);
    size = kTokenKeep;
  }
}

}  // namespace

int read_token_in_pieces(Reader& in, Token& token) {
  char* chars = token.chars;
  token.view = std::string_view(chars, 0);
  if (!in.skip_while(kBeforeToken)) return -1;
  size_t size = 0;
  bool ended = in.take_while(kWordBytes, [chars, &size](const char* text, size_t count) {
    append_keeping_tail(chars, size, text, count);
  });
  token.view = std::string_view(chars, size);
  if (!ended) return -1;
  in.get();  // the white space that ends the token
  return 0;
}

}  // namespace telvane::normalise
