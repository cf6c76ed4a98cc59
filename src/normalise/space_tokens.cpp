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
  // Whether the last byte before the reading position that is not white
  // space (line feeds included) is a '{'.
  bool after_open = false;
};

void check_brace(RunContext& run, const Reader& in, BraceCheck& braces, int c) {
  int& depth = braces.depth;
  if (c == '{') {
    if (depth == 1 && braces.after_open) {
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
  braces.after_open = c == '{';
}

// The five bytes that the pass writes with a blank on each side.
constexpr bool is_spaced(int c) {
  return c == '(' || c == ')' || c == ',' || c == '{' || c == '}';
}

// Bytes that the pass copies as they are: printing bytes and white space
// other than tab and form feed, except the spaced bytes and the colon,
// which may start an assignment symbol. Their runs end at those, and at a
// byte from 0x7f up to tab (0x09, past 0xff and 0) or from shift out (0x0e)
// to 0x1f.
constexpr ByteSet kPlainBytes =
    make_byte_set_until(ByteClass().range(0x7f, '\t').range(0x0e, 0x1f).byte('\f').bytes("(),{}:"));

// Whether a blank must stand between "::=" and its neighbour `c` (0: no
// neighbour) so that the symbol is a token of its own.
bool needs_blank_beside_assignment(int c) {
  return c != 0 && !is_space(c) && !is_spaced(c);
}

// Spaces one file's part of fm4 (all of it for the input alone). "::="
// glued to a word (DtmfCode::=TEXTUAL-CONVENTION, x ::=INTEGER) gets a
// blank on that side, so that the passes that read fm5 see the
// assignment. The runs of plain bytes are copied as they come; each other
// byte is decided alone, a colon once the byte after its colons shows
// whether they begin an assignment symbol.
class Spacer {
 public:
  Spacer(RunContext& run, const Reader& in, Writer& out) : run_(run), in_(in), out_(out) {}

  void take_run(const char* text, size_t size) {
    if (colons_ >= 2 && text[0] == '=') {
      write_assignment();
      if (--size == 0) return;
      ++text;
    }
    write_colons(0);
    take_plain(text, size);
  }

  bool take_byte(int c) {
    if (c == ':') {
      ++colons_;
      return true;
    }
    write_colons(0);
    if (after_assignment_) {
      if (needs_blank_beside_assignment(c)) out_.put(' ');
      after_assignment_ = false;
    }
    switch (c) {
      case '(':
      case ')':
      case ',':
        write_spaced(c);
        braces_.after_open = false;
        break;
      case '{':
      case '}':
        write_spaced(c);
        check_brace(run_, in_, braces_, c);
        break;
      case '\t':
      case '\f':
        out_.put(' ');
        break;
      default:
        // A byte that is neither printing nor white space.
        out_.put(' ');
        braces_.after_open = false;
    }
    previous_ = c;
    return true;
  }

  // The end of the file's part: the brace depth there.
  int finish() {
    write_colons(0);
    return braces_.depth;
  }

 private:
  void take_plain(const char* text, size_t size) {
    if (after_assignment_) {
      if (needs_blank_beside_assignment(static_cast<unsigned char>(text[0]))) out_.put(' ');
      after_assignment_ = false;
    }
    out_.write(text, size);
    previous_ = static_cast<unsigned char>(text[size - 1]);
    if (braces_.after_open && find_non_space(text, text + size) != text + size)
      braces_.after_open = false;
  }
  // The colons before a byte that is no '=', or before the last two of an
  // assignment symbol, stand as they are.
  void write_colons(int keep) {
    for (; colons_ > keep; --colons_)
      take_plain(":", 1);
  }
  void write_assignment() {
    write_colons(2);
    if (needs_blank_beside_assignment(previous_)) out_.put(' ');
    out_.write("::=", 3);
    colons_ = 0;
    previous_ = '=';
    braces_.after_open = false;
    after_assignment_ = true;
  }
  void write_spaced(int c) {
    const char spaced[] = {' ', static_cast<char>(c), ' '};
    out_.write(spaced, sizeof spaced);
  }

  RunContext& run_;
  const Reader& in_;
  Writer& out_;
  BraceCheck braces_;
  int previous_ = 0;  // the byte before the one in hand, 0 at the start
  int colons_ = 0;    // colons read and not yet written
  bool after_assignment_ = false;
};

int space_segment(RunContext& run, Reader& in, Writer& out) {
  Spacer spacer(run, in, out);
  in.take_runs(
      kPlainBytes, [&spacer](const char* text, size_t size) { spacer.take_run(text, size); },
      [&spacer](int c) { return spacer.take_byte(c); });
  return spacer.finish();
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
