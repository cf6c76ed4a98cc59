// The assignment handling of the object pass.
#include "objects/assignment.h"

#include <climits>
#include <string>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "objects/object_decl.h"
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
bool parse_object_number(const char* word, int& number) {
  const char* p = word;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!is_digit(*p)) return false;
  // The magnitude is held just past the largest that fits, so no digit
  // string, however long, can overflow it.
  constexpr long long kTooLarge = static_cast<long long>(INT_MAX) + 2;
  long long magnitude = 0;
  for (; is_digit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > kTooLarge) magnitude = kTooLarge;
  }
  long long value = negative ? -magnitude : magnitude;
  number = value < INT_MIN || value > INT_MAX ? -1 : static_cast<int>(value);
  return true;
}

// NAME DEFINITIONS ::= BEGIN: the module becomes the current one.
void handle_module_header(ObjectPass& pass) {
  RunContext& run = pass.run;
  const char* module = run.history[2];
  progress(run, "Processing: %s\n", module);
  if (!is_clear(pass.decl))
    report(run, DiagnosticKind::VERBOSE_NOTE, kObscureDeclarationNote, pass.in.line());
  tables::add_module(run, module);
  reset_object_decl(pass.decl);
}

// NAME ::= TEXTUAL-CONVENTION ... SYNTAX BASE: everything up to SYNTAX is
// passed over word by word (the clauses and the remains of their quoted
// texts); the word after SYNTAX is the base type. The rest of the syntax
// stays in the stream for the object parser. When the input ends early the
// last word read stands in for the base.
void handle_textual_convention(RunContext& run, Reader& in, const char* keyword) {
  std::string base = keyword;
  std::string word;
  while (in.read_word(word)) {
    base = word;
    if (word != "SYNTAX") continue;
    if (in.read_word(word)) base = word;
    break;
  }
  tables::register_derived_type(run, in, run.history[1], base.c_str());
}

// { PARENT NUMBER }: writes the object line of the declaration in hand.
// Anything but exactly two components is refused and leaves the
// declaration as it was (with the number just read, if any).
void handle_object_value(ObjectPass& pass) {
  RunContext& run = pass.run;
  Reader& in = pass.in;
  char parent[kTokenMax];
  char number_word[kTokenMax];
  char closing[kTokenMax];
  normalise::read_token(in, parent);
  normalise::read_token(in, number_word);
  normalise::read_token(in, closing);

  ObjectDecl& decl = pass.decl;
  parse_object_number(number_word, decl.number);
  if (!token_is(closing, "}")) {
    report(run, DiagnosticKind::WARNING, "!? - NOTE: Improper assignment format (Near line: %ld)\n",
           in.line());
    return;
  }
  if (decl.number < 0) {
    report(run, DiagnosticKind::WARNING,
           "!? - NOTE: Bad object number for instance (Near line: %ld)\n", in.line());
    return;
  }
  if (token_is(parent, kInternet)) {
    reset_object_decl(decl);
    return;
  }
  decl.parent = parent;
  if (decl.type == UNKNOWN)
    decl.type = classify_object_type(run, decl.name.c_str(), run.history[1]);
  pass.out.printf(kObjectLineFormat, decl.name.c_str(), decl.type, decl.access, decl.parent.c_str(),
                  decl.number, run.modules.current_module,
                  tables::parent_module_uid(run, decl.parent.c_str()));
  if (decl.name == kUnknownName)
    report(run, DiagnosticKind::WARNING,
           "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: %ld)\n", in.line());
  else if (decl.parent == kUnknownName)
    report(run, DiagnosticKind::WARNING, "!? - NOTE: Unknown parent (Near line: %ld)\n", in.line());
  reset_object_decl(decl);
}

}  // namespace

// History slot 0 is the assignment symbol, slot 1 the word before it and
// slot 2 the one before that. The words read here never enter the history.
void handle_assignment(ObjectPass& pass) {
  char word[kTokenMax];
  normalise::read_token(pass.in, word);
  if (token_is(word, "BEGIN"))
    handle_module_header(pass);
  else if (token_is(word, "TEXTUAL-CONVENTION"))
    handle_textual_convention(pass.run, pass.in, word);
  else if (word[0] == '{')
    handle_object_value(pass);
  else
    tables::register_derived_type(pass.run, pass.in, pass.run.history[1], word);
}

}  // namespace telvane::objects
