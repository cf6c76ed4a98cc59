// The object pass: reacts to the declaration keywords of fm5, collects the
// declaration in hand and hands every "::=" to the assignment handling,
// which writes the object lines of the work file str (a trap's row is
// written here).
#include "objects/parse_objects.h"

#include <string_view>

#include "base/char_class.h"
#include "base/decimal.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "objects/assignment.h"
#include "objects/object_decl.h"
#include "objects/object_lines.h"
#include "objects/object_pass.h"
#include "objects/pulled_lines.h"
#include "objects/root_lines.h"
#include "objects/standard_nodes.h"
#include "tables/import_clause.h"
#include "tables/module_table.h"
#include "tables/standard_modules.h"
#include "tables/type_table.h"

namespace telvane::objects {

namespace {

using normalise::token_is;

// Heads whose name stands right before the keyword and that declare a
// branch: a node without a syntax of its own.
constexpr std::string_view kBranchMacros[] = {
    "MODULE-IDENTITY",   "MODULE-COMPLIANCE",  "OBJECT-GROUP",      "OBJECT-IDENTITY",
    "NOTIFICATION-TYPE", "NOTIFICATION-GROUP", "AGENT-CAPABILITIES"};

// The generic traps of SMIv1, whose place SMIv2 gives elsewhere.
constexpr std::string_view kGenericTrapEnterprise = "snmp";

constexpr std::string_view kAccessKeywords[] = {"ACCESS", "MIB-ACCESS", "MAX-ACCESS"};

// The words that the pass acts on, one kind for each rule of the dispatch.
enum class Keyword {
  kNone,
  kImports,
  kIdentifier,  // of OBJECT IDENTIFIER
  kBranchHead,  // one of kBranchMacros
  kDescription,
  kObjectType,
  kTrapType,
  kAccess,  // one of kAccessKeywords
  kSyntax,
  kObscureAssignment,  // ":="
  kAssignment,         // "::="
};

// The keyword that `word` is. Every token of the input comes through here,
// and most are names, numbers and brackets: the switch on the length leaves
// a token with a compare or two, not one for each keyword. (The check below
// the function makes sure that every keyword stands under its own length.)
constexpr Keyword keyword_of(std::string_view word) {
  switch (word.size()) {
    case 2:
      if (word == ":=") return Keyword::kObscureAssignment;
      break;
    case 3:
      if (word == "::=") return Keyword::kAssignment;
      break;
    case 6:
      if (word == "SYNTAX") return Keyword::kSyntax;
      if (word == "ACCESS") return Keyword::kAccess;
      break;
    case 7:
      if (word == "IMPORTS") return Keyword::kImports;
      break;
    case 9:
      if (word == "TRAP-TYPE") return Keyword::kTrapType;
      break;
    case 10:
      if (word == "IDENTIFIER") return Keyword::kIdentifier;
      if (word == "MAX-ACCESS" || word == "MIB-ACCESS") return Keyword::kAccess;
      break;
    case 11:
      if (word == "OBJECT-TYPE") return Keyword::kObjectType;
      if (word == "DESCRIPTION") return Keyword::kDescription;
      break;
    case 12:
      if (word == "OBJECT-GROUP") return Keyword::kBranchHead;
      break;
    case 15:
      if (word == "MODULE-IDENTITY" || word == "OBJECT-IDENTITY") return Keyword::kBranchHead;
      break;
    case 17:
      if (word == "NOTIFICATION-TYPE" || word == "MODULE-COMPLIANCE") return Keyword::kBranchHead;
      break;
    case 18:
      if (word == "NOTIFICATION-GROUP" || word == "AGENT-CAPABILITIES") return Keyword::kBranchHead;
      break;
  }
  return Keyword::kNone;
}

template <size_t N>
constexpr bool all_are(const std::string_view (&words)[N], Keyword keyword) {
  for (std::string_view word : words)
    if (keyword_of(word) != keyword) return false;
  return true;
}

static_assert(all_are(kBranchMacros, Keyword::kBranchHead) &&
                  all_are(kAccessKeywords, Keyword::kAccess) &&
                  keyword_of("IMPORTS") == Keyword::kImports &&
                  keyword_of("IDENTIFIER") == Keyword::kIdentifier &&
                  keyword_of("DESCRIPTION") == Keyword::kDescription &&
                  keyword_of("OBJECT-TYPE") == Keyword::kObjectType &&
                  keyword_of("TRAP-TYPE") == Keyword::kTrapType &&
                  keyword_of("SYNTAX") == Keyword::kSyntax &&
                  keyword_of(":=") == Keyword::kObscureAssignment &&
                  keyword_of("::=") == Keyword::kAssignment,
              "every keyword is found under its length");

void write_root_lines(const RunContext& run, Writer& out) {
  for (const RootLine& line : kRootLines)
    write_root_line(out, line);
  if (run.options.v2_branches)
    for (const RootLine& line : kV2RootLines)
      write_root_line(out, line);
}

// A head that meets an unfinished declaration says so; the head goes on.
void report_if_not_clear(ObjectPass& pass) {
  if (!is_clear(pass.decl))
    report_at_line(pass.run, DiagnosticKind::QUIET_WARNING, pass.in, kObscureDeclarationNote);
}

// Starts a new declaration: `type` is BRANCH for nodes without a syntax and
// UNKNOWN for OBJECT-TYPE, whose SYNTAX fills it in; `refines` for a
// compliance or capabilities statement.
void start_declaration(ObjectPass& pass, std::string_view name, std::uint8_t type,
                       bool refines = false) {
  pass.decl.name = name;
  report_if_not_clear(pass);
  clear_object_decl(pass.decl);
  pass.decl.type = type;
  pass.decl.refines = refines;
}

// The start of the first token of `text` that begins with "}", or npos.
// `text` starts between two tokens, and a token starts after white space,
// past the NUL bytes that the token reader skips.
size_t find_closing_token(std::string_view text) {
  for (size_t at = text.find('}'); at != std::string_view::npos; at = text.find('}', at + 1)) {
    size_t before = at;
    while (before > 0 && text[before - 1] == '\0')
      --before;
    if (before == 0 || is_space(static_cast<unsigned char>(text[before - 1]))) return at;
  }
  return std::string_view::npos;
}

// Passes over a brace block up to and including the first token that
// begins with "}" (and the white space that ends it); nesting is not
// counted. The tokens of the block are neither kept nor looked at but for
// their first byte, so the closing token is looked for where the text lies
// in the reader's buffer; a token that the buffer's end cuts is read as
// usual.
void skip_block(Reader& in) {
  for (;;) {
    std::string_view text = normalise::whole_tokens(in.buffered());
    if (text.empty()) {
      normalise::Token token;
      if (normalise::read_token(in, token) != 0 || token.starts_with('}')) return;
      continue;
    }
    size_t closing = find_closing_token(text);
    if (closing == std::string_view::npos) {
      in.skip(text.size());
      continue;
    }
    size_t end = closing;  // the white space that ends it lies in `text`
    while (!is_space(static_cast<unsigned char>(text[end])))
      ++end;
    in.skip(end + 1);
    return;
  }
}

// An SMIv1 trap: its tokens up to and including its "::=" are passed over
// (it never reaches the assignment handling), keeping the word after the
// first ENTERPRISE. A trap of an enterprise (not one of the generic traps
// of snmp), followed by its number, is then a row where SMIv2 places it,
// ENTERPRISE.0.NUMBER, below an arc "ENTERPRISE.0" that belongs to the
// enterprise's module.
void handle_trap(ObjectPass& pass) {
  RunContext& run = pass.run;
  Reader& in = pass.in;
  ShortText trap_name = run.history[1];
  ShortText enterprise;
  bool after_enterprise = false;
  bool enterprise_read = false;
  normalise::Token token;
  while (normalise::read_token(in, token) == 0) {
    if (after_enterprise) {
      enterprise = token.text();
      enterprise_read = true;
      after_enterprise = false;
    } else if (!enterprise_read && token_is(token.text(), "ENTERPRISE")) {
      after_enterprise = true;
    }
    if (token_is(token.text(), "::=")) break;
  }
  report_if_not_clear(pass);
  clear_object_decl(pass.decl);
  if (!enterprise_read || enterprise == kGenericTrapEnterprise || enterprise == "::=" ||
      enterprise.view().substr(0, 1) == "{")
    return;
  if (!normalise::read_token_if(in, token, is_decimal)) return;
  int number = static_cast<int>(decimal_value(token.text()));
  if (number < 0) {
    report_at_line(run, DiagnosticKind::WARNING, in,
                   "!? - NOTE: Bad object number for instance (Near line: %ld)\n");
    return;
  }
  int enterprise_uid = tables::parent_module_uid(run, enterprise.c_str());
  std::string arc(enterprise.view());
  arc += ".0";
  write_arc_line(pass, arc, enterprise, 0, enterprise_uid, enterprise_uid);
  write_object_line(pass, trap_name, BRANCH, NO_ACCESS, arc, number, run.modules.current_module,
                    enterprise_uid);
  reset_object_decl(pass.decl);
}

// Drops the remains of a quoted description: white space, then a pair of
// double quotes. Anything else is left for the token reader. A description
// after the number of a value is odd, and quietly noted.
void skip_description(ObjectPass& pass) {
  Reader& in = pass.in;
  if (pass.decl.number != -1)
    report_at_line(pass.run, DiagnosticKind::QUIET_WARNING, in, kObscureDeclarationNote);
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
// for no access leave it as it is, and so does every clause of a
// refinement.
void read_access(ObjectPass& pass) {
  normalise::Token token;
  normalise::read_token(pass.in, token);
  if (pass.decl.refines) return;
  std::string_view word = token.text();
  std::uint8_t& access = pass.decl.access;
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
// for a branch head. A refinement's syntax is read and changes nothing.
void read_syntax(ObjectPass& pass) {
  RunContext& run = pass.run;
  ObjectDecl& decl = pass.decl;
  normalise::Token word;
  if (decl.refines) {
    normalise::read_token(pass.in, word);
    return;
  }
  decl.type = UNKNOWN;
  normalise::read_token(pass.in, word);
  int index = tables::find_type(run, word.text());
  if (index >= 0)
    decl.type = run.types.entries[index].code;
  else
    decl.type = classify_object_type(run, decl.name, word.text(), place_of(run.sources, pass.in));
}

// Acts on the newest token of the history, which is `keyword`: the first
// rule that holds decides.
void dispatch_keyword(ObjectPass& pass, Keyword keyword) {
  const TokenHistory& h = pass.run.history;
  switch (keyword) {
    case Keyword::kIdentifier:
      if (token_is(h[1], "OBJECT")) start_declaration(pass, h[2], BRANCH);
      break;
    case Keyword::kBranchHead:
      start_declaration(pass, h[1], BRANCH, tables::refines_other_objects(h[0]));
      break;
    case Keyword::kDescription:
      skip_description(pass);
      break;
    case Keyword::kObjectType:
      start_declaration(pass, h[1], UNKNOWN);
      break;
    case Keyword::kTrapType:
      handle_trap(pass);
      break;
    case Keyword::kAccess:
      read_access(pass);
      break;
    case Keyword::kSyntax:
      read_syntax(pass);
      break;
    case Keyword::kObscureAssignment:
      report_at_line(pass.run, DiagnosticKind::WARNING, pass.in,
                     "!? - NOTE: Obscure assignment syntax (Near line: %ld)\n");
      handle_assignment(pass);
      break;
    case Keyword::kAssignment:
      handle_assignment(pass);
      break;
    case Keyword::kNone:
    case Keyword::kImports:
      break;
  }
}

// One token of fm5: an IMPORTS clause and a brace block are read whole and
// never enter the history; any other token enters it and meets the rules.
void dispatch(ObjectPass& pass, const normalise::Token& token) {
  Keyword keyword = keyword_of(token.text());
  if (keyword == Keyword::kImports) {
    tables::read_import_clause(pass.run, pass.in, imported_names_needed(pass));
  } else if (token.starts_with('{')) {
    skip_block(pass.in);
  } else {
    normalise::push_token(pass.run, pass.in, token);
    dispatch_keyword(pass, keyword);
  }
}

}  // namespace

void parse_objects(RunContext& run, const std::string& fm5_path, const std::string& str_path) {
  Reader in;
  open_or_exit(in, fm5_path, failures::kParseInput);
  Writer out;
  create_or_exit(out, str_path, failures::kParseOutput);
  progress(run, "Parsing objects.\n");

  write_root_lines(run, out);
  ObjectPass pass{run, in, out};
  // Each file of a compilation starts with the seeded import table and no
  // declaration in hand, as it would alone.
  SourceMap& map = run.sources;
  for_each_segment(map, in, [&](int segment) {
    if (map.pulled_in()) {
      tables::start_import_file(run);
      reset_object_decl(pass.decl);
      start_file_lines(pass, map.is_input(segment));
    }
    // A token that the reader delivers together with the end of input is
    // not acted on; fm5 and each file's part of it end with a line feed,
    // so none is lost.
    normalise::Token token;
    while (normalise::read_token(in, token) == 0)
      dispatch(pass, token);
  });
  if (map.pulled_in()) write_needed_lines(pass);
  if (run.options.searches_imports())
    write_standard_nodes(pass.standard_nodes, run.options.v2_branches, out);
  in.close();
  out.close();
}

}  // namespace telvane::objects
