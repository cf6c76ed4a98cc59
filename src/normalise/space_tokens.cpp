// Pass 5: blanks around parentheses, braces and commas, and beside an
// assignment symbol glued to a word, so that white space alone separates
// tokens; braces must pair, and nest only as { { ... } }.
#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "normalise/passes.h"

namespace telvane::normalise {

namespace {

// Braces pair without nesting, with one exception: a brace that opens
// right inside another, as DEFVAL { { a, b } } writes a BITS or OID value,
// is a nested pair. So the depth is 0, 1, or 2 for such an inner pair.
struct BraceCheck {
  int depth = 0;
  // The last byte before the reading position that is not white space
  // (line feeds included), 0 when there is none.
  int last_non_space = 0;
};

void check_brace(RunContext& run, const Reader& in, BraceCheck& braces, int c) {
  int& depth = braces.depth;
  if (c == '{') {
    if (depth == 1 && braces.last_non_space == '{') {
      depth = 2;
    } else if (++depth != 1) {
      report_at_line(run, DiagnosticKind::DOUBLE_ERROR, in,
                     "!? - NOTE: Unmatched '{' brackets (Near line: %ld)\n");
      depth = 1;
    }
  } else {
    if (--depth < 0) {
      report_at_line(run, DiagnosticKind::DOUBLE_ERROR, in,
                     "!? - NOTE: Unmatched '}' bracket (Near line: %ld)\n");
      depth = 0;
    }
  }
}

// The five bytes that the pass writes with a blank on each side.
constexpr bool is_spaced(int c) {
  return c == '(' || c == ')' || c == ',' || c == '{' || c == '}';
}

// Bytes that the pass copies as they are: printing bytes and white space
// other than tab and form feed, except the spaced bytes and the colon,
// which may start an assignment symbol.
constexpr bool is_plain_byte(int c) {
  if (is_spaced(c) || c == '\t' || c == '\f' || c == ':') return false;
  return is_print(c) || is_space(c);
}
constexpr ByteSet kPlainBytes = make_byte_set(is_plain_byte);

// Whether a blank must stand between "::=" and its neighbour `c` (0: no
// neighbour) so that the symbol is a token of its own.
bool needs_blank_beside_assignment(int c) {
  return c != 0 && !is_space(c) && !is_spaced(c);
}

// Spaces one file's part of fm4 (all of it for the input alone); the
// brace depth at its end. "::=" glued to a word (DtmfCode::=TEXTUAL-
// CONVENTION, x ::=INTEGER) gets a blank on that side, so that the passes
// that read fm5 see the assignment.
int space_segment(RunContext& run, Reader& in, Writer& out) {
  BraceCheck braces;
  int previous = 0;  // the byte before the one in hand, 0 at the start
  int colons = 0;    // colons read and not yet written
  bool after_assignment = false;
  auto take_plain = [&](const char* text, size_t size) {
    if (after_assignment) {
      if (needs_blank_beside_assignment(static_cast<unsigned char>(text[0]))) out.put(' ');
      after_assignment = false;
    }
    out.write(text, size);
    previous = static_cast<unsigned char>(text[size - 1]);
    for (size_t i = size; i-- > 0;) {
      if (!is_space(static_cast<unsigned char>(text[i]))) {
        braces.last_non_space = static_cast<unsigned char>(text[i]);
        break;
      }
    }
  };
  for (;;) {
    if (colons == 0) in.take_while(kPlainBytes, take_plain);
    int c = in.get();
    if (c == ':') {
      ++colons;
      continue;
    }
    if (c == '=' && colons >= 2) {
      // The colons before the last two stand before the symbol as they are.
      for (; colons > 2; --colons)
        take_plain(":", 1);
      if (needs_blank_beside_assignment(previous)) out.put(' ');
      out.write("::=", 3);
      colons = 0;
      previous = braces.last_non_space = '=';
      after_assignment = true;
      continue;
    }
    for (; colons > 0; --colons)
      take_plain(":", 1);
    if (c == EOF) break;
    if (after_assignment) {
      if (needs_blank_beside_assignment(c)) out.put(' ');
      after_assignment = false;
    }
    switch (c) {
      case '(':
      case ')':
      case ',':
        out.put(' ');
        out.put(c);
        out.put(' ');
        break;
      case '{':
      case '}':
        out.put(' ');
        out.put(c);
        out.put(' ');
        check_brace(run, in, braces, c);
        break;
      case '\t':
      case '\f':
        out.put(' ');
        break;
      default:
        out.put(is_print(c) || is_space(c) ? c : ' ');
    }
    previous = c;
    if (!is_space(c)) braces.last_non_space = c;
  }
  return braces.depth;
}

void report_unbalanced(RunContext& run, int segment) {
  report(run, DiagnosticKind::DOUBLE_ERROR, run.sources.place_of_segment(segment),
         "!? - NOTE: Unbalanced '{ }' brackets.\n");
}

}  // namespace

// The braces of each file are checked on their own: one left open in a
// pulled-in file does not make the input's first brace unmatched.
void space_tokens(RunContext& run, const std::string& fm4_path, const std::string& fm5_path) {
  progress(run, "Formatting input file.\n");
  Reader in;
  Writer out;
  open_or_exit(in, fm4_path, failures::kTextPassInput);
  create_or_exit(out, fm5_path, failures::kTextPassOutput);
  SourceMap& map = run.sources;
  int input_depth = 0;
  for_each_segment(map, in, [&](int segment) {
    int depth = space_segment(run, in, out);
    if (map.is_input(segment))
      input_depth = depth;
    else if (depth != 0)
      report_unbalanced(run, segment);
  });
  out.put('\n');
  in.close();
  out.close();
  if (input_depth != 0) report_unbalanced(run, map.input_segment());
}

}  // namespace telvane::normalise
