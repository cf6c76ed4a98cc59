// The object pass: reacts to the declaration keywords of fm5, collects the
// declaration in hand and hands every "::=" to the assignment handling,
// which writes the object lines of the work file str.
#include "objects/parse_objects.h"

#include <cstring>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "objects/assignment.h"
#include "objects/object_decl.h"
#include "objects/standard_nodes.h"
#include "tables/import_clause.h"
#include "tables/module_table.h"
#include "tables/type_table.h"

namespace telvane::objects {

namespace {

using normalise::token_is;

// The fixed top of the object tree, written before any source object. "/"
// stands for internet; nmenv and nmAgentTable belong to the VORN program.
// Their layout differs from the object line format on purpose: a root line
// must sort after every source line of the same name, so that the
// reduction keeps it.
constexpr const char* kRootLines[] = {
    "/            5  3   internet 1  0 0\n", "directory    5  3   /        1  0 0\n",
    "mgmt         5  3   /        2  0 0\n", "experimental 5  3   /        3  0 0\n",
    "private      5  3   /        4  0 0\n", "enterprises  5  3   private  1  0 0\n",
    "nmenv        5  3   /        98 0 0\n", "nmAgentTable 48 3   /        99 0 0\n",
};

// The SNMPv2 branches, written only with -V2.
constexpr const char* kV2RootLines[] = {
    "security     5  3   /        5  0 0\n", "snmpV2       5  3   /        6  0 0\n",
    "snmpDomains  5  3   snmpV2   1  0 0\n", "snmpProxys   5  3   snmpV2   2  0 0\n",
    "snmpModules  5  3   snmpV2   3  0 0\n",
};

// Heads whose name stands right before the keyword and that declare a node
// without a value.
constexpr const char* kBranchMacros[] = {"MODULE-IDENTITY", "MODULE-COMPLIANCE", "OBJECT-GROUP",
                                         "OBJECT-IDENTITY", "NOTIFICATION-TYPE"};

constexpr const char* kAccessKeywords[] = {"ACCESS", "MIB-ACCESS", "MAX-ACCESS"};

// Whether `word` is one of `keywords`.
template <size_t N>
bool equals_any(const char* word, const char* const (&keywords)[N]) {
  for (const char* keyword : keywords)
    if (token_is(word, keyword)) return true;
  return false;
}

void write_root_lines(const RunContext& run, Writer& out) {
  for (const char* line : kRootLines)
    out.puts(line);
  if (run.options.v2_branches)
    for (const char* line : kV2RootLines)
      out.puts(line);
}

// A head that meets an unfinished declaration says so; the head goes on.
void report_if_not_clear(RunContext& run, const Reader& in) {
  if (!is_clear(run.decl))
    report(run, DiagnosticKind::QUIET_WARNING, kObscureDeclarationNote, in.line());
}

// Starts a new declaration: `type` is BRANCH for nodes without a value and
// UNKNOWN for OBJECT-TYPE, whose SYNTAX fills it in.
void start_declaration(RunContext& run, const Reader& in, const char* name, std::uint8_t type) {
  run.decl.name = name;
  report_if_not_clear(run, in);
  clear_object_decl(run.decl);
  run.decl.type = type;
}

// Passes over a brace block up to the first token that begins with "}";
// nesting is not counted.
void skip_block(Reader& in) {
  char token[normalise::kTokenMax];
  while (normalise::read_token(in, token) == 0)
    if (token[0] == '}') return;
}

// A trap has no place in the tree: its tokens up to and including its
// "::=" are dropped, so it never reaches the assignment handling.
void handle_trap(RunContext& run, Reader& in) {
  char token[normalise::kTokenMax];
  while (normalise::read_token(in, token) == 0)
    if (token_is(token, "::=")) break;
  report_if_not_clear(run, in);
  clear_object_decl(run.decl);
}

// Drops the remains of a quoted description: white space, then a pair of
// double quotes. Anything else is left for the token reader.
void skip_description(RunContext& run, Reader& in) {
  if (run.decl.number != -1)
    report(run, DiagnosticKind::QUIET_WARNING, kObscureDeclarationNote, in.line());
  int c;
  do
    c = in.get();
  while (c != EOF && is_space(c));
  if (c == '"')
    in.skip_past('"');
  else if (c != EOF)
    in.unget();
}

// Only the listed spellings change the access; "READ-CREATE" and the words
// for no access leave it as it is.
void read_access(RunContext& run, Reader& in) {
  char word[normalise::kTokenMax];
  normalise::read_token(in, word);
  std::uint8_t& access = run.decl.access;
  if (token_is(word, "read-only") || token_is(word, "READ-ONLY"))
    access = READ_ONLY;
  else if (token_is(word, "write-only") || token_is(word, "WRITE-ONLY"))
    access = WRITE_ONLY;
  else if (token_is(word, "read-write") || token_is(word, "READ-WRITE") ||
           token_is(word, "read-create"))
    access = READ_WRITE;
}

// Only the first word of the syntax counts (OCTET of OCTET STRING); the
// word never enters the history, so "SYNTAX OBJECT IDENTIFIER" cannot pass
// for a branch head.
void read_syntax(RunContext& run, Reader& in) {
  ObjectDecl& decl = run.decl;
  decl.type = UNKNOWN;
  char word[normalise::kTokenMax];
  normalise::read_token(in, word);
  int index = tables::find_type(run, word);
  if (index >= 0)
    decl.type = run.types.entries[index].code;
  else
    decl.type = classify_object_type(run, decl.name.c_str(), word);
}

// Acts on the newest token of the history (a..j): the first rule whose
// keyword test holds decides.
void dispatch_keyword(RunContext& run, Reader& in, Writer& out) {
  const normalise::TokenHistory& h = run.history;
  if (token_is(h[0], "IDENTIFIER") && token_is(h[1], "OBJECT")) {
    start_declaration(run, in, h[2], BRANCH);
  } else if (equals_any(h[0], kBranchMacros)) {
    start_declaration(run, in, h[1], BRANCH);
  } else if (token_is(h[0], "DESCRIPTION")) {
    skip_description(run, in);
  } else if (token_is(h[0], "OBJECT-TYPE")) {
    start_declaration(run, in, h[1], UNKNOWN);
  } else if (token_is(h[0], "TRAP-TYPE")) {
    handle_trap(run, in);
  } else if (equals_any(h[0], kAccessKeywords)) {
    read_access(run, in);
  } else if (token_is(h[0], "SYNTAX")) {
    read_syntax(run, in);
  } else if (token_is(h[0], ":=")) {
    report(run, DiagnosticKind::WARNING, "!? - NOTE: Obscure assignment syntax (Near line: %ld)\n",
           in.line());
    handle_assignment(run, in, out);
  } else if (token_is(h[0], "::=")) {
    handle_assignment(run, in, out);
  }
}

void dispatch(RunContext& run, Reader& in, Writer& out, const char* token) {
  if (token_is(token, "IMPORTS")) {
    tables::read_import_clause(run, in);
  } else if (token[0] == '{') {
    skip_block(in);
  } else {
    normalise::push_token(run, token);
    dispatch_keyword(run, in, out);
  }
}

}  // namespace

void parse_objects(RunContext& run, const std::string& fm5_path, const std::string& str_path) {
  Reader in;
  open_or_exit(in, fm5_path, failures::kParseInput);
  Writer out;
  create_or_exit(out, str_path, failures::kParseOutput);
  progress(run, "Parsing objects.\n");

  reset_object_decl(run.decl);
  write_root_lines(run, out);
  // Each file of a compilation starts with the seeded import table and no
  // declaration in hand, as it would alone.
  SourceMap& map = run.sources;
  for_each_segment(map, in, [&](int) {
    if (map.pulled_in()) {
      tables::start_import_file(run);
      reset_object_decl(run.decl);
    }
    // A token that the reader delivers together with the end of input is
    // not acted on; fm5 and each file's part of it end with a line feed,
    // so none is lost.
    char token[normalise::kTokenMax];
    while (normalise::read_token(in, token) == 0)
      dispatch(run, in, out, token);
  });
  if (run.options.searches_imports()) write_standard_nodes(out);
  in.close();
  out.close();
}

}  // namespace telvane::objects
