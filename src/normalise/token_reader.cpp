// The token reader and the token history.
#include "normalise/token_reader.h"

#include <cstdio>
#include <cstring>

#include "driver/char_class.h"
#include "driver/run_context.h"
#include "driver/text_io.h"

namespace telvane {

void TokenHistory::push(const char* text) {
  size_t size = std::strlen(text);
  if (size == 0 || size >= TOKEN_MAX) return;
  head_ = (head_ + kSlots - 1) % kSlots;
  std::memcpy(slots_[head_], text, size + 1);
}

namespace normalise {

int read_token(Reader& in, char* buffer) {
  buffer[0] = '\0';
  int c;
  do
    c = in.get();
  while (c != EOF && (is_space(c) || c == '\0'));
  if (c == EOF) return -1;
  in.unget();

  // The characters are kept in a ring of TOKEN_KEEP bytes, so that a token
  // of any length costs one store per character and keeps its last
  // TOKEN_KEEP characters.
  char ring[TOKEN_KEEP];
  size_t total = 0;
  int result = 0;
  for (;;) {
    c = in.get();
    if (c == EOF) {
      result = -1;
      break;
    }
    if (is_space(c)) break;
    ring[total % TOKEN_KEEP] = static_cast<char>(c);
    ++total;
  }
  if (total <= TOKEN_KEEP) {
    std::memcpy(buffer, ring, total);
    buffer[total] = '\0';
  } else {
    size_t start = total % TOKEN_KEEP;
    std::memcpy(buffer, ring + start, TOKEN_KEEP - start);
    std::memcpy(buffer + (TOKEN_KEEP - start), ring, start);
    buffer[TOKEN_KEEP] = '\0';
  }
  return result;
}

void push_token(RunContext& run, const char* text) {
  run.history.push(text);
}

}  // namespace normalise
}  // namespace telvane
