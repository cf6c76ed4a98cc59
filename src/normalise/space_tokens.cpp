// Pass 5: blanks around parentheses, braces and commas, so that white space
// alone separates tokens; braces must pair and never nest.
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

// Braces never nest in the compiler's view: depth is 0 or 1.
void check_brace(RunContext& run, const Reader& in, int& depth, int c) {
  if (c == '{') {
    if (++depth != 1) {
      report(run, DiagnosticKind::DOUBLE_ERROR,
             "!? - NOTE: Unmatched '{' brackets (Near line: %ld)\n", in.line());
      depth = 1;
    }
  } else {
    if (--depth != 0) {
      report(run, DiagnosticKind::DOUBLE_ERROR,
             "!? - NOTE: Unmatched '}' bracket (Near line: %ld)\n", in.line());
      depth = 0;
    }
  }
}

// Bytes that the pass copies as they are: printing bytes and white space
// other than tab and form feed, except the brackets and the comma.
constexpr bool is_plain_byte(int c) {
  switch (c) {
    case '(':
    case ')':
    case ',':
    case '{':
    case '}':
    case '\t':
    case '\f':
      return false;
    default:
      return is_print(c) || is_space(c);
  }
}
constexpr ByteSet kPlainBytes = make_byte_set(is_plain_byte);

// Spaces one file's part of fm4 (all of it for the input alone); the
// brace depth at its end.
int space_segment(RunContext& run, Reader& in, Writer& out) {
  int depth = 0;
  for (;;) {
    copy_while(in, kPlainBytes, out);
    int c = in.get();
    if (c == EOF) break;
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
        check_brace(run, in, depth, c);
        break;
      case '\t':
      case '\f':
        out.put(' ');
        break;
      default:
        out.put(is_print(c) || is_space(c) ? c : ' ');
    }
  }
  return depth;
}

void report_unbalanced(RunContext& run) {
  report(run, DiagnosticKind::DOUBLE_ERROR, "!? - NOTE: Unbalanced '{ }' brackets.\n");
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
      report_unbalanced(run);
  });
  out.put('\n');
  in.close();
  out.close();
  if (input_depth != 0) report_unbalanced(run);
}

}  // namespace telvane::normalise
