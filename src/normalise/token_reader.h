// The white-space token reader shared by the parsing passes, the keyword
// compare, and push_token into the run's token history.
#pragma once

#include <cstddef>

#include "base/token_history.h"

namespace telvane {

class Reader;
struct RunContext;

namespace normalise {

// A token longer than this keeps only its last kTokenKeep characters.
constexpr size_t kTokenKeep = kTextMax - 2;

// Keywords and names are compared exactly, case included, over the whole
// token. Compared here byte by byte rather than with strcmp: keywords are
// short, most tokens differ from them in the first byte, and the passes
// make millions of these compares, for which the call would cost more.
inline bool token_is(const char* token, const char* keyword) {
  for (; *token == *keyword; ++token, ++keyword)
    if (*token == '\0') return true;
  return false;
}

// Reads the next token of `in` into `buffer` (kTokenMax bytes). Leading
// white space and NUL bytes are skipped; the white-space byte that ends the
// token is consumed. Returns 0 for a token ended by white space, -1 at the
// end of input (the buffer then holds what was collected, usually nothing).
int read_token(Reader& in, char* buffer);

// Enters `text` into the run's history (see TokenHistory::push).
void push_token(RunContext& run, const char* text);

}  // namespace normalise
}  // namespace telvane
