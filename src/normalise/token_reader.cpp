// The token reader and the token history.
#include "normalise/token_reader.h"

#include <cstdio>
#include <cstring>

#include "driver/char_class.h"
#include "driver/run_context.h"
#include "driver/text_io.h"

namespace telvane {

void TokenHistory::push(const char* text) {
  // Tokens are short: a plain loop copies and measures them at once, which
  // is cheaper than the calls of strlen and memcpy.
  int spare = (head_ - 1) & (kRing - 1);
  char* slot = slots_[spare];
  size_t size = 0;
  while (size < TOKEN_MAX && text[size] != '\0') {
    slot[size] = text[size];
    ++size;
  }
  if (size == 0 || size == TOKEN_MAX) return;
  slot[size] = '\0';
  head_ = spare;
}

namespace normalise {

namespace {

// Appends `count` bytes of `text` to the token of `size` bytes in `buffer`,
// keeping only the last TOKEN_KEEP bytes of the whole.
void append_keeping_tail(char* buffer, size_t& size, const char* text, size_t count) {
  if (size + count <= TOKEN_KEEP) {
    std::memcpy(buffer + size, text, count);
    size += count;
  } else if (count >= TOKEN_KEEP) {
    std::memcpy(buffer, text + (count - TOKEN_KEEP), TOKEN_KEEP);
    size = TOKEN_KEEP;
  } else {
    size_t drop = size + count - TOKEN_KEEP;
    std::memmove(buffer, buffer + drop, size - drop);
    std::memcpy(buffer + (size - drop), text, count);
    size = TOKEN_KEEP;
  }
}

}  // namespace

int read_token(Reader& in, char* buffer) {
  buffer[0] = '\0';
  // White space and NUL bytes before the token, a buffer's run at a time.
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) return -1;
    size_t n = 0;
    while (n < s.size && kBeforeToken[static_cast<unsigned char>(s.data[n])])
      ++n;
    in.skip(n);
    if (n < s.size) break;
  }

  // While the token fits, its bytes are copied as they are scanned.
  size_t size = 0;
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) {
      buffer[size] = '\0';
      return -1;
    }
    size_t room = TOKEN_KEEP - size;
    size_t limit = s.size < room ? s.size : room;
    size_t n = 0;
    while (n < limit && !kSpaceBytes[static_cast<unsigned char>(s.data[n])]) {
      buffer[size + n] = s.data[n];
      ++n;
    }
    size += n;
    if (n < limit) {
      in.skip(n + 1);  // the white space that ends the token
      buffer[size] = '\0';
      return 0;
    }
    in.skip(n);
    if (size == TOKEN_KEEP) break;
  }

  // A token as long as the part that is kept: the rest goes through the
  // buffer a run at a time, and only the last TOKEN_KEEP bytes stay.
  for (;;) {
    Reader::Span s = in.span();
    if (s.size == 0) {
      buffer[size] = '\0';
      return -1;
    }
    size_t n = 0;
    while (n < s.size && !is_space(static_cast<unsigned char>(s.data[n])))
      ++n;
    append_keeping_tail(buffer, size, s.data, n);
    if (n < s.size) {
      in.skip(n + 1);  // the white space that ends the token
      buffer[size] = '\0';
      return 0;
    }
    in.skip(n);
  }
}

void push_token(RunContext& run, const char* text) {
  run.history.push(text);
}

}  // namespace normalise
}  // namespace telvane
