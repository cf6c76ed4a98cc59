// Pass 4: keeps only the ASN.1 modules of the input, each under a
// normalised header, and checks that headers and END words pair.
#include <algorithm>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/passes.h"
#include "normalise/token_reader.h"

namespace telvane::normalise {

namespace {

struct BodyState {
  bool inside = false;  // a header was written and no END seen since
  int depth = 0;        // headers minus ENDs, held between 0 and 1
  int modules = 0;      // headers written
  char word[kTokenMax] = {};
  int position = 0;
};

// Outside a module a brace block (an object identifier value after a module
// name, say) is dropped up to the first '}', its line feeds kept.
void skip_brace_block(Reader& in, Writer& out) {
  int c;
  while ((c = in.get()) != EOF && c != '}')
    if (c == '\n') out.put(c);
}

// A word has just been completed by the white-space byte `c`: enter it into
// the history and react to a header or an END.
void finish_word(RunContext& run, BodyState& s, Reader& in, Writer& out, int c, bool written) {
  push_token(run, s.word);
  s.word[0] = '\0';
  s.position = 0;
  const TokenHistory& token = run.history;
  if (token_is(token[0], "BEGIN") && token_is(token[1], "::=") &&
      token_is(token[2], "DEFINITIONS")) {
    ++s.modules;
    ++s.depth;
    s.inside = true;
    out.printf("%s DEFINITIONS ::= BEGIN", token[3]);
    if (s.depth > 1) {
      report(run, DiagnosticKind::DOUBLE_ERROR,
             "!? - NOTE: Too many BEGIN keywords (Near line: %ld)\n", in.line());
      s.depth = 1;
    }
    if (!written) out.put(c);
  } else if (token_is(token[0], "END")) {
    s.inside = false;
    if (--s.depth < 0) {
      report(run, DiagnosticKind::DOUBLE_ERROR,
             "!? - NOTE: Too many END keywords (Near line: %ld)\n", in.line());
      s.depth = 0;
    }
    if (c == '\n') out.put(c);
  } else if (c == '\n') {
    out.put(c);
  }
}

// Bytes that are neither white space nor '{': they only go to the word
// (and to the output inside a module).
constexpr ByteSet kPlainWordBytes = make_byte_set([](int c) { return c != '{' && !is_space(c); });

// A run of word bytes, handled like one byte after the other.
void take_word_bytes(BodyState& s, Writer& out, const char* text, size_t size) {
  if (s.inside) out.write(text, size);
  size_t take = std::min(size, kTextMax - s.position);
  if (take == 0) return;
  copy_bytes(s.word + s.position, text, take);
  s.position += static_cast<int>(take);
  s.word[s.position] = '\0';
}

// Without any header the whole input is taken as one module body.
void copy_whole_input(const std::string& fm3_path, const std::string& fm4_path) {
  Reader in;
  Writer out;
  open_or_exit(in, fm3_path, failures::kTextPassInput);
  create_or_exit(out, fm4_path, failures::kTextPassOutput);
  copy_rest(in, out);
  out.close();
}

}  // namespace

void extract_module_bodies(RunContext& run, const std::string& fm3_path,
                           const std::string& fm4_path) {
  progress(run, "Stripping input documentation.\n");
  Reader in;
  Writer out;
  open_or_exit(in, fm3_path, failures::kTextPassInput);
  create_or_exit(out, fm4_path, failures::kTextPassOutput);
  BodyState s;
  for (;;) {
    in.take_while(kPlainWordBytes, [&s, &out](const char* text, size_t size) {
      take_word_bytes(s, out, text, size);
    });
    int c = in.get();
    if (c == EOF) break;
    bool written = false;
    if (s.inside && c != '\n') {
      out.put(c);
      written = true;
    }
    if (!s.inside && c == '{') {
      skip_brace_block(in, out);
      // The word buffer keeps its text: a word that ended at the '{'
      // survives if white space follows the '}'.
      s.position = 0;
      continue;
    }
    if (!is_space(c)) {
      if (s.position < static_cast<int>(kTextMax)) {
        s.word[s.position++] = static_cast<char>(c);
        s.word[s.position] = '\0';
      }
      continue;
    }
    if (s.word[0] == '\0') {
      if (c == '\n') out.put(c);
      continue;
    }
    finish_word(run, s, in, out, c, written);
  }
  in.close();
  out.close();
  if (s.modules == 0) {
    report(run, DiagnosticKind::ERROR, "!? - NOTE: No BEGIN / END keywords.\n");
    copy_whole_input(fm3_path, fm4_path);
  }
}

}  // namespace telvane::normalise
