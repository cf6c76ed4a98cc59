// Pass 4: keeps only the ASN.1 modules of the input, each under a
// normalised header, and checks that headers and END words pair.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/source_map.h"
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
  size_t size = 0;   // the length of the text in word
  int position = 0;  // where the next byte of the word goes
};

// Outside a module a brace block (an object identifier value after a module
// name, say) is dropped up to the first '}', its line feeds kept.
void skip_brace_block(Reader& in, Writer& out) {
  int c;
  while ((c = in.get()) != EOF && c != '}')
    if (c == '\n') out.put(c);
}

// Whether the newest words make a module header: the slot of the module
// name, or 0 when they make none. "::=" may be glued to DEFINITIONS, to
// BEGIN or to both ("DEFINITIONS ::=BEGIN", "DEFINITIONS::= BEGIN",
// "DEFINITIONS::=BEGIN").
int module_header_name(const TokenHistory& token) {
  std::string_view newest = token[0];
  if (token_is(newest, "BEGIN")) {
    if (token_is(token[1], "::=")) return token_is(token[2], "DEFINITIONS") ? 3 : 0;
    return token_is(token[1], "DEFINITIONS::=") ? 2 : 0;
  }
  if (token_is(newest, "::=BEGIN")) return token_is(token[1], "DEFINITIONS") ? 2 : 0;
  return token_is(newest, "DEFINITIONS::=BEGIN") ? 1 : 0;
}

// Whether a word of `size` characters can be the last of a module header
// or END: a test of its length alone, which most words of a body fail.
constexpr std::uint32_t kHeaderOrEndSizes = 1u << 3 | 1u << 5 | 1u << 8 | 1u << 19;
constexpr bool may_end_a_header_or_module(size_t size) {
  return size < 32 && (kHeaderOrEndSizes >> size & 1) != 0;
}

// The word just entered into the history was completed by the white-space
// byte `c`, which went out already when `written`: react to a header or an
// END.
void react_to_word(RunContext& run, BodyState& s, const Reader& in, Writer& out, int c,
                   bool written) {
  TokenHistory& token = run.history;
  if (int name = module_header_name(token)) {
    ++s.modules;
    ++s.depth;
    s.inside = true;
    out.printf("%s DEFINITIONS ::= BEGIN", token.c_str(name));
    if (run.modules_read.keep) run.modules_read.headers.emplace_back(token.c_str(name));
    if (s.depth > 1) {
      report_at_line(run, DiagnosticKind::DOUBLE_ERROR, in,
                     "!? - NOTE: Too many BEGIN keywords (Near line: %ld)\n");
      s.depth = 1;
    }
    if (!written) out.put(c);
  } else if (token_is(token[0], "END")) {
    s.inside = false;
    if (--s.depth < 0) {
      report_at_line(run, DiagnosticKind::DOUBLE_ERROR, in,
                     "!? - NOTE: Too many END keywords (Near line: %ld)\n");
      s.depth = 0;
    }
    if (c == '\n') out.put(c);
  } else if (c == '\n') {
    out.put(c);
  }
}

// A word has just been completed by the white-space byte `c`: enter it into
// the history and react to it.
void finish_word(RunContext& run, BodyState& s, const Reader& in, Writer& out, int c,
                 bool written) {
  push_token(run, std::string_view(s.word, s.size));
  s.word[0] = '\0';
  s.size = 0;
  s.position = 0;
  react_to_word(run, s, in, out, c, written);
}

// The last bytes of the words that can end a header ("BEGIN", "::=BEGIN",
// "DEFINITIONS::=BEGIN") or a module ("END").
constexpr ByteClass kLastOfHeaderOrEnd = ByteClass().bytes("ND");

// The first byte of kLastOfHeaderOrEnd in [p, end) that a white-space byte
// follows (before `end` too), or nullptr. Sixteen bytes a step where the
// machine can.
const char* find_header_or_end_candidate(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p > 16; p += 16)
    if (unsigned found = kLastOfHeaderOrEnd.mask16(p) & kSpaceClass.mask16(p + 1))
      return p + __builtin_ctz(found);
#endif
  for (; end - p >= 2; ++p)
    if (kLastOfHeaderOrEnd.has(static_cast<unsigned char>(*p)) &&
        is_space(static_cast<unsigned char>(p[1])))
      return p;
  return nullptr;
}

// Enters the words of [from, to) into the history where they lie (their
// first kTextMax characters), as if each had been entered when it was
// read: only the last kSlots of them, the ones the history shows. `from`
// and `to` lie between words.
void lend_words(RunContext& run, Reader& in, const char* from, const char* to) {
  std::string_view words[TokenHistory::kSlots];
  int count = 0;
  for (const char* p = to; count < TokenHistory::kSlots;) {
    while (p != from && is_space(static_cast<unsigned char>(p[-1])))
      --p;
    if (p == from) break;
    const char* word_end = p;
    while (p != from && !is_space(static_cast<unsigned char>(p[-1])))
      --p;
    words[count++] = std::string_view(p, static_cast<size_t>(word_end - p));
  }
  while (count > 0)
    lend_token(run, in, words[--count].substr(0, kTextMax));
}

// Inside a module the text goes out as it is, copied in one run up to a
// header or an END, which the reaction then handles as the byte-by-byte
// path would. Only a word that ends with 'N' or 'D' and has the length of
// one can be one, so only such words are looked at; the history is given
// the words that lie whole in the buffer where one is looked at and where
// the copy stops, as if they had been entered one by one. Returns at the
// end of the module or at a word that the end of the buffer cuts, for the
// general path.
void copy_module_text(RunContext& run, BodyState& s, Reader& in, Writer& out) {
  while (s.inside) {
    std::string_view rest = in.buffered();
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    const char* lent_to = begin;     // the words before it are in the history
    const char* word_end = nullptr;  // of the header or END found
    for (const char* n = find_header_or_end_candidate(begin, end); n != nullptr;
         n = find_header_or_end_candidate(n + 1, end)) {
      const char* word = n;
      while (word != begin && !is_space(static_cast<unsigned char>(word[-1])))
        --word;
      if (!may_end_a_header_or_module(static_cast<size_t>(n + 1 - word))) continue;
      lend_words(run, in, lent_to, n + 1);
      lent_to = n + 1;
      if (module_header_name(run.history) != 0 || token_is(run.history[0], "END")) {
        word_end = n + 1;
        break;
      }
    }
    if (word_end == nullptr) {
      // Up to the word that the buffer's end cuts, if any.
      const char* p = end;
      while (p != begin && !is_space(static_cast<unsigned char>(p[-1])))
        --p;
      lend_words(run, in, lent_to, p);
      out.write(begin, static_cast<size_t>(p - begin));
      in.skip(static_cast<size_t>(p - begin));
      return;
    }
    int c = static_cast<unsigned char>(*word_end);
    bool written = c != '\n';
    const char* after = word_end + 1;
    out.write(begin, static_cast<size_t>((written ? after : word_end) - begin));
    in.skip(static_cast<size_t>(after - begin));
    react_to_word(run, s, in, out, c, written);
  }
}

// Bytes that are neither white space nor '{': they only go to the word
// (and to the output inside a module).
constexpr ByteSet kPlainWordBytes = make_byte_set_until(kSpaceClass.byte('{'));

// A run of word bytes, handled like one byte after the other.
void take_word_bytes(BodyState& s, Writer& out, const char* text, size_t size) {
  if (s.inside) out.write(text, size);
  size_t take = std::min(size, kTextMax - s.position);
  if (take == 0) return;
  copy_bytes(s.word + s.position, text, take);
  s.position += static_cast<int>(take);
  s.word[s.position] = '\0';
  s.size = static_cast<size_t>(s.position);
}

// The white space that follows a finished word: inside a module it is
// copied, outside one only its line feeds are kept.
void pass_blank_run(const BodyState& s, Reader& in, Writer& out) {
  if (s.inside)
    copy_while(in, kSpaceBytes, out);
  else
    keep_line_feeds_while(in, kSpaceBytes, out);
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

// The same when modules are compiled with an input without a header:
// their bodies stay, and the input's part of fm4, from `first_line` up to
// `end_line` (0: to the end), becomes its part of fm3.
void copy_input_part(const std::string& fm3_path, const std::string& fm4_path, long first_line,
                     long end_line) {
  long keep;
  std::string after;  // the bodies of the files that follow the input
  {
    Reader fm4;
    open_or_exit(fm4, fm4_path, failures::kTextPassInput);
    skip_to_line(fm4, first_line);
    keep = fm4.tell();
    if (end_line > 0) {
      skip_to_line(fm4, end_line);
      fm4.take_rest([&after](const char* text, size_t size) { after.append(text, size); });
    }
  }
  int fd = ::open(fm4_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, keep) != 0) fail(failures::kTextPassOutput, fm4_path);
  Writer out;
  out.adopt(fd, fm4_path);
  Reader in;
  open_or_exit(in, fm3_path, failures::kTextPassInput);
  skip_to_line(in, first_line);
  in.limit_to_line(end_line);
  copy_rest(in, out);
  out.write(after.data(), after.size());
  out.close();
}

// The bodies of one file's part of fm3 (all of fm3 for the input alone).
void read_bodies(RunContext& run, BodyState& s, Reader& in, Writer& out) {
  for (;;) {
    if (s.inside && s.size == 0 && s.position == 0) copy_module_text(run, s, in, out);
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
        s.size = static_cast<size_t>(s.position);
      }
      continue;
    }
    if (s.size == 0) {
      if (c == '\n') out.put(c);
    } else {
      finish_word(run, s, in, out, c, written);
    }
    pass_blank_run(s, in, out);
  }
}

void report_no_modules(RunContext& run, int segment) {
  report(run, DiagnosticKind::ERROR, run.sources.place_of_segment(segment),
         "!? - NOTE: No BEGIN / END keywords.\n");
}

}  // namespace

// Each file starts outside any module: a module that a pulled-in file
// leaves open, or a brace block outside one, ends with that file.
void extract_module_bodies(RunContext& run, const std::string& fm3_path,
                           const std::string& fm4_path) {
  progress(run, "Stripping input documentation.\n");
  Reader in;
  Writer out;
  open_or_exit(in, fm3_path, failures::kTextPassInput);
  create_or_exit(out, fm4_path, failures::kTextPassOutput);
  SourceMap& map = run.sources;
  int input_modules = 0;
  for_each_segment(map, in, [&](int segment) {
    BodyState s;
    read_bodies(run, s, in, out);
    if (s.modules != 0) run.found.module_header = true;
    if (map.is_input(segment))
      input_modules = s.modules;
    else if (s.modules == 0)
      report_no_modules(run, segment);
  });
  in.close();
  out.close();
  if (input_modules != 0) return;
  report_no_modules(run, map.input_segment());
  if (map.pulled_in())
    copy_input_part(fm3_path, fm4_path, map.segments[static_cast<size_t>(map.input)].first_line,
                    map.end_line(map.input));
  else
    copy_whole_input(fm3_path, fm4_path);
}

}  // namespace telvane::normalise
