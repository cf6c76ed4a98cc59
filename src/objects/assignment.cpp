// The assignment handling of the object pass.
#include "objects/assignment.h"

#include <climits>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "objects/long_value.h"
#include "objects/object_decl.h"
#include "objects/object_lines.h"
#include "objects/object_pass.h"
#include "objects/pulled_lines.h"
#include "tables/module_table.h"
#include "tables/type_table.h"

namespace telvane::objects {

namespace {

using normalise::token_is;

// Parent whose children are the root lines; values under it write nothing.
constexpr const char* kInternet = "internet";

// Reads the decimal number at the start of `word`, with an optional sign;
// what follows the digits is ignored ("12abc" gives 12). False, leaving
// `number` alone, when the word does not begin with a number. A number that
// does not fit a signed 32-bit integer gives -1, which the caller refuses.
bool parse_object_number(std::string_view word, int& number) {
  const char* p = word.data();
  const char* end = p + word.size();
  bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+')) ++p;
  if (p == end || !is_digit(*p)) return false;
  // The magnitude is held just past the largest that fits, so no digit
  // string, however long, can overflow it.
  constexpr long long kTooLarge = static_cast<long long>(INT_MAX) + 2;
  long long magnitude = 0;
  for (; p != end && is_digit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kTooLarge) magnitude = kTooLarge;
  }
  long long value = negative ? -magnitude : magnitude;
  number = value < INT_MIN || value > INT_MAX ? -1 : static_cast<int>(value);
  return true;
}

// NAME DEFINITIONS ::= BEGIN: the module becomes the current one, with no
// declaration in hand and no arc written yet; its lines are written whole
// or held back, as the module is compiled.
void handle_module_header(ObjectPass& pass) {
  RunContext& run = pass.run;
  const char* module = run.history.c_str(2);
  progress(run, "Processing: %s\n", module);
  if (!is_clear(pass.decl))
    report_at_line(run, DiagnosticKind::VERBOSE_NOTE, pass.in, kObscureDeclarationNote);
  tables::add_module(run, module, place_of(run.sources, pass.in));
  reset_object_decl(pass.decl);
  pass.arcs_written.clear();
  start_module_lines(pass);
  if (run.options.searches_imports())
    run.sources.module_starts.push_back(ModuleStart{pass.in.line(), run.modules.current_module});
}

// NAME ::= TEXTUAL-CONVENTION ... SYNTAX BASE: everything up to SYNTAX is
// passed over word by word (the clauses and the remains of their quoted
// texts); the word after SYNTAX is the base type. The rest of the syntax
// stays in the stream for the object parser. When the input ends early the
// last word read stands in for the base.
void handle_textual_convention(RunContext& run, Reader& in, std::string_view keyword) {
  std::string base(keyword);
  std::string word;
  while (in.read_word(word)) {
    base = word;
    if (word != "SYNTAX") continue;
    if (in.read_word(word)) base = word;
    break;
  }
  tables::register_derived_type(run, in, run.history.c_str(1), base);
}

// { PARENT NUMBER }: writes the object line of the declaration in hand. A
// value of more than two components goes to place_long_value; anything
// else is refused and leaves the declaration as it was (with the number
// just read, if any).
void handle_object_value(ObjectPass& pass) {
  RunContext& run = pass.run;
  Reader& in = pass.in;
  normalise::Token parent;
  normalise::Token number_word;
  normalise::Token closing;
  normalise::read_token(in, parent);
  parent.keep();
  normalise::read_token(in, number_word);
  number_word.keep();
  ObjectDecl& decl = pass.decl;
  parse_object_number(number_word.text(), decl.number);
  normalise::read_token(in, closing);

  if (!token_is(closing.text(), "}")) {
    closing.keep();
    if (place_long_value(pass, parent, number_word, closing)) return;
    report_at_line(run, DiagnosticKind::WARNING, in,
                   "!? - NOTE: Improper assignment format (Near line: %ld)\n");
    return;
  }
  if (decl.number < 0) {
    report_at_line(run, DiagnosticKind::WARNING, in,
                   "!? - NOTE: Bad object number for instance (Near line: %ld)\n");
    return;
  }
  if (token_is(parent.text(), kInternet)) {
    reset_object_decl(decl);
    return;
  }
  decl.parent = parent.text();
  if (decl.type == UNKNOWN)
    decl.type =
        classify_object_type(run, decl.name, run.history[1], place_of(run.sources, pass.in));
  write_object_line(pass, decl.name, decl.type, decl.access, decl.parent, decl.number,
                    run.modules.current_module,
                    tables::parent_module_uid(run, decl.parent.c_str()));
  report_object_line_notes(pass);
  reset_object_decl(decl);
}

}  // namespace

// History slot 0 is the assignment symbol, slot 1 the word before it and
// slot 2 the one before that. The words read here never enter the history.
void handle_assignment(ObjectPass& pass) {
  normalise::Token word;
  normalise::read_token(pass.in, word);
  if (token_is(word.text(), "BEGIN"))
    handle_module_header(pass);
  else if (token_is(word.text(), "TEXTUAL-CONVENTION"))
    handle_textual_convention(pass.run, pass.in, word.text());
  else if (word.starts_with('{'))
    handle_object_value(pass);
  else
    tables::register_derived_type(pass.run, pass.in, pass.run.history.c_str(1), word.text());
}

}  // namespace telvane::objects
