// The white-space token reader shared by the parsing passes, the keyword
// compare, and push_token into the run's token history.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/token_history.h"

namespace telvane {

namespace normalise {

// A token longer than this keeps only its last kTokenKeep characters.
constexpr size_t kTokenKeep = kTextMax - 2;

// A token as read_token leaves it. Its text lies in the reader's buffer,
// or, when the end of the buffer cut it, in the token's own characters; in
// the buffer it is valid until the next read from the same reader, unless
// keep() copies it.
struct Token {
  std::string_view view;  // the text
  char chars[kTokenMax];  // where a token that the buffer's end cut is put together

  std::string_view text() const { return view; }
  bool starts_with(char c) const { return !view.empty() && view[0] == c; }
  // Makes the text the token's own, so that later reads leave it alone.
  void keep() {
    if (view.data() == chars) return;
    copy_bytes(chars, view.data(), view.size());
    view = std::string_view(chars, view.size());
  }
};

// Keywords and names are compared exactly, case included, over the whole
// token. The lengths are compared first: most tokens differ from a keyword
// in length, and a keyword's length is known when the program is compiled.
inline bool token_is(std::string_view token, std::string_view keyword) {
  return token == keyword;
}

// The general case of read_token: a token that the end of the buffer cuts,
// or one longer than kTokenKeep, is put together a buffer's run at a time.
int read_token_in_pieces(Reader& in, Token& token);

// The next token of `in` where it lies in the buffer, with the white-space
// byte that ends it: its text, and in `taken` the bytes up to and including
// that byte. False when the buffer's end cuts it or it is longer than
// kTokenKeep.
inline bool find_buffered_token(const Reader& in, std::string_view& text, size_t& taken) {
  std::string_view rest = in.buffered();
  const char* end = rest.data() + rest.size();
  const char* start = rest.data();
  while (start != end && kBeforeToken[static_cast<unsigned char>(*start)])
    ++start;
  const char* stop = find_space(start, end);
  size_t size = static_cast<size_t>(stop - start);
  if (stop == end || size > kTokenKeep) return false;
  text = std::string_view(start, size);
  taken = static_cast<size_t>(stop + 1 - rest.data());
  return true;
}

// The buffered text up to just past its last white-space byte: the tokens
// that lie whole in the buffer, for a pass that looks at them where they
// lie. Empty when no white space is buffered.
inline std::string_view whole_tokens(std::string_view buffered) {
  size_t end = buffered.size();
  while (end > 0 && !is_space(static_cast<unsigned char>(buffered[end - 1])))
    --end;
  return buffered.substr(0, end);
}

// Reads the next token of `in` into `token`. Leading white space and NUL
// bytes are skipped; the white-space byte that ends the token is consumed.
// Returns 0 for a token ended by white space, -1 at the end of input (the
// token then holds what was collected, usually nothing).
//
// Most tokens lie whole in the buffer, together with the byte that ends
// them: they are found there and left there, in code that the passes'
// loops take in.
inline int read_token(Reader& in, Token& token) {
  size_t taken;
  if (!find_buffered_token(in, token.view, taken)) return read_token_in_pieces(in, token);
  in.skip(taken);
  return 0;
}

// Reads the next token, as read_token does, when `wanted(text)` holds for
// it, and returns true; otherwise leaves `in` where it was, so that the
// token is read again next, and returns false. A token that the input's
// end cuts is never wanted. A token that lies whole in the buffer is looked
// at there; any other is read and, when not wanted, read again from a mark.
template <typename Wanted>
bool read_token_if(Reader& in, Token& token, Wanted&& wanted) {
  size_t taken;
  if (find_buffered_token(in, token.view, taken)) {
    if (!wanted(token.view)) return false;
    in.skip(taken);
    return true;
  }
  Reader::Mark before = in.mark();
  if (read_token_in_pieces(in, token) == 0 && wanted(token.text())) return true;
  in.seek(before);
  return false;
}

// Enters `text` into the run's history (see TokenHistory::push).
inline void push_token(RunContext& run, std::string_view text) {
  run.history.push(text);
}

// Enters `text`, which lies in the buffer of `in`, into the run's history
// without a copy (see TokenHistory::lend).
inline void lend_token(RunContext& run, Reader& in, std::string_view text) {
  in.lend_to(run.history);
  run.history.lend(text);
}

// Enters the token that read_token just read from `in` into the run's
// history: lent when it lies in the reader's buffer, else copied.
inline void push_token(RunContext& run, Reader& in, const Token& token) {
  if (token.view.data() == token.chars)
    push_token(run, token.view);
  else
    lend_token(run, in, token.view);
}

}  // namespace normalise
}  // namespace telvane
