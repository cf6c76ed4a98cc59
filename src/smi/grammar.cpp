// The grammar reader: modules, IMPORTS and the definitions with their
// clauses.
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/decimal.h"
#include "smi/grammar_reader.h"

namespace telvane::smi {

namespace {

// The modules that define the SMIv2 macros and types: a module that
// imports from them is written in SMIv2.
constexpr std::string_view kSMIv2Modules[] = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF"};

bool starts_name(std::string_view word) {
  return !word.empty() && is_alpha(static_cast<unsigned char>(word[0]));
}

bool starts_upper(std::string_view word) {
  return !word.empty() && word[0] >= 'A' && word[0] <= 'Z';
}

// A module name as IMPORTS writes it, without the ";" that may end the
// clause on it.
std::string_view without_semicolon(std::string_view word) {
  if (!word.empty() && word.back() == ';') word.remove_suffix(1);
  return word;
}

Language language_of(const Model& m, const Module& mod) {
  for (const Import& import : mod.imports)
    for (std::string_view v2 : kSMIv2Modules)
      if (import.module.text() == v2) return Language::kSMIv2;
  if (mod.identity >= 0) return Language::kSMIv2;
  for (int d : mod.definitions)
    if (m.definitions[static_cast<size_t>(d)].kind == Kind::kTextualConvention)
      return Language::kSMIv2;
  return Language::kSMIv1;
}

}  // namespace

void read_grammar(Model& model) {
  GrammarReader reader(model);
  reader.read_all();
}

void GrammarReader::stop(std::string expected) {
  m_.stops.push_back(Stop{here(), std::move(expected), -1});
}

bool GrammarReader::expect(Sym s) {
  if (accept(s)) return true;
  stop("'" + std::string(sym_text(s)) + "'");
  resumed();
  return false;
}

// The header as the module pass writes it: NAME DEFINITIONS ::= BEGIN.
bool GrammarReader::header_at(size_t k) const {
  return at(Sym::kDefinitions, k + 1) && at(Sym::kAssign, k + 2) && at(Sym::kBegin, k + 3);
}

// A definition starts with its name and a macro keyword, OBJECT IDENTIFIER
// ::=, MACRO, or for a type "::=" after a name in capitals (followed by
// anything but the "{" of a value, which is the value of the definition in
// hand). END and a module header end the definitions of a module.
bool GrammarReader::definition_starts_at(size_t k) const {
  Sym first = sym(k);
  if (first == Sym::kEnd) return true;
  if (first != Sym::kWord) return false;
  // Mostly the next token tells at once that none starts here: each form
  // has a macro keyword, MACRO, OBJECT, "::=" or DEFINITIONS after the name.
  Sym after = sym(k + 1);
  if ((flags(k + 1) & (kMacroKeyword | kAssignment)) == 0 && after != Sym::kMacro &&
      after != Sym::kObject && after != Sym::kDefinitions)
    return false;
  if (header_at(k)) return true;
  std::string_view name = tok(k);
  if (!starts_name(name)) return false;
  std::uint8_t next = flags(k + 1);
  if ((next & kMacroKeyword) != 0 || at(Sym::kMacro, k + 1)) return true;
  if (at(Sym::kObject, k + 1))
    return at(Sym::kIdentifier, k + 2) && (flags(k + 3) & kAssignment) != 0;
  return (next & kAssignment) != 0 && starts_upper(name) && !at(Sym::kOpenBrace, k + 2);
}

void GrammarReader::skip_to_next_definition() {
  ++pos_;
  while (!at_end() && !definition_starts_at(0))
    ++pos_;
  resumed();
}

void GrammarReader::read_all() {
  // Every definition has its "::=", or is an arc of a value: room for them
  // all, so that no definition is moved.
  // The names of a module are looked up by a table made at its size:
  // the assignments of each module, counted after its header.
  // The count runs over the tokens in locals, which what it writes cannot
  // be taken to change.
  size_t assignments = 0;
  module_assignments_.assign(1, 0);
  const SmiToken* tokens = m_.tokens.data();
  const size_t count = m_.tokens.size();
  size_t in_module = 0;
  for (size_t i = 0; i < count; ++i) {
    if ((tokens[i].flags & kAssignment) == 0) continue;
    ++assignments;
    if (i > 1 && i + 1 < count && static_cast<Sym>(tokens[i].sym) == Sym::kAssign &&
        static_cast<Sym>(tokens[i - 1].sym) == Sym::kDefinitions &&
        static_cast<Sym>(tokens[i + 1].sym) == Sym::kBegin) {
      module_assignments_.back() = in_module;
      module_assignments_.push_back(0);
      in_module = 0;
    } else {
      ++in_module;
    }
  }
  module_assignments_.back() = in_module;
  m_.definitions.reserve(assignments + assignments / 4 + 16);
  m_.uses.reserve(m_.tokens.size() / 4 + 16);
  // Each component of a value takes a token at least, so this room holds
  // them all and the values that point into it stay where they are.
  m_.components.reserve(m_.components.size() + m_.tokens.size());
  while (!at_end()) {
    if (header_at(0)) {
      read_module();
      continue;
    }
    // Without any module header the passes read the whole input as one
    // module body; so does this reader, as a module without a name.
    if (m_.modules.empty()) {
      m_.modules.emplace_back();
      module_ = 0;
      read_body();
      m_.modules[0].language = language_of(m_, m_.modules[0]);
      continue;
    }
    stop("a module header");
    skip_to_next_definition();
  }
}

void GrammarReader::read_module() {
  Module mod;
  mod.name = take_word();
  pos_ += 3;  // DEFINITIONS ::= BEGIN
  // A module's definitions, and arcs of their values besides.
  size_t header = ++headers_read_;
  if (header < module_assignments_.size()) {
    size_t definitions = module_assignments_[header];
    mod.by_name.reserve(definitions + definitions / 4);
  }
  module_ = static_cast<int>(m_.modules.size());
  m_.modules.push_back(std::move(mod));
  read_body();
  Module& read = m_.modules[static_cast<size_t>(module_)];
  read.language = language_of(m_, read);
}

void GrammarReader::read_body() {
  while (!at_end()) {
    if (at(Sym::kEnd)) {
      m_.modules[static_cast<size_t>(module_)].end_token = here_and_next();
      return;
    }
    if (header_at(0)) {
      stop("'END'");
      return;
    }
    if (at(Sym::kImports))
      read_imports();
    else if (at(Sym::kExports))
      skip_exports();
    else
      read_assignment();
  }
}

// IMPORTS name, name ... FROM Module ... ; where the ";" may stand alone or
// end the last module's name. A clause without its ";" ends where the
// first definition starts.
void GrammarReader::read_imports() {
  ++pos_;
  Module& mod = m_.modules[static_cast<size_t>(module_)];
  std::vector<Word> names;
  for (;;) {
    if (at_end() || definition_starts_at(0)) {
      stop("';'");
      resumed();
      return;
    }
    if (accept(Sym::kSemicolon)) return;
    if (accept(Sym::kComma)) continue;
    if (at(Sym::kFrom)) {
      ++pos_;
      if (at_end()) return;
      Word from{without_semicolon(tok()), here()};
      bool ends = tok().back() == ';';
      ++pos_;
      // A module may be named with its OBJECT IDENTIFIER value.
      if (at(Sym::kOpenBrace)) skip_braces();
      for (Word& name : names)
        mod.imports.push_back(Import{name, from});
      names.clear();
      if (ends) return;
      continue;
    }
    names.push_back(Word{without_semicolon(tok()), here()});
    bool ends = tok().back() == ';';
    ++pos_;
    if (ends) {
      stop("'FROM'");
      resumed();
      return;
    }
  }
}

// EXPORTS names ... ; (ASN.1's, which SMI forbids, but some modules keep).
void GrammarReader::skip_exports() {
  bool ends = false;
  do {
    ends = !tok().empty() && tok().back() == ';';
    ++pos_;
  } while (!ends && !at_end() && !definition_starts_at(0));
}

void GrammarReader::read_assignment() {
  if ((flags(1) & kMacroKeyword) != 0) {
    read_macro_definition(macro_kind(sym(1)));
  } else if (at(Sym::kObject, 1) && at(Sym::kIdentifier, 2)) {
    read_oid_definition();
  } else if ((flags(1) & kAssignment) != 0 && starts_name(tok())) {
    read_type_definition();
  } else if (at(Sym::kMacro, 1)) {
    read_macro_body();
  } else {
    read_other_value();
  }
}

// NAME KEYWORD clauses ::= value.
void GrammarReader::read_macro_definition(Kind kind) {
  Definition& d = start_definition();
  d.kind = kind;
  d.first_token = here();
  d.name = take_word();
  d.macro = take_word();
  bool in_part = false;  // inside a MODULE of a compliance or SUPPORTS of capabilities
  int revision = -1;     // the REVISION whose DESCRIPTION comes next
  for (;;) {
    if (at_end()) {
      stop("'::='");
      break;
    }
    if (at_assignment()) {
      ++pos_;
      read_value(d);
      break;
    }
    if (definition_starts_at(0)) {
      stop("'::='");
      resumed();
      break;
    }
    if (!read_clause(d, in_part, revision)) skip_unknown_clause();
  }
  d.last_token = here() - 1;
  commit_last();
}

// A word where a clause keyword should stand: reading goes on at the next
// clause keyword, "::=" or definition.
void GrammarReader::skip_unknown_clause() {
  stop("a clause keyword or '::='");
  ++pos_;
  while (!at_end() && !at_clause_keyword() && !at_assignment() && !definition_starts_at(0))
    ++pos_;
  resumed();
}

// NAME OBJECT IDENTIFIER ::= value.
void GrammarReader::read_oid_definition() {
  Definition& d = start_definition();
  d.kind = Kind::kNode;
  d.first_token = here();
  d.name = take_word();
  d.macro = take_word();
  ++pos_;  // IDENTIFIER
  if (at_assignment()) {
    ++pos_;
    read_value(d);
  } else {
    stop("'::='");
    skip_to_next_definition();
  }
  d.last_token = here() - 1;
  commit_last();
}

// Name ::= TEXTUAL-CONVENTION ... or Name ::= type.
void GrammarReader::read_type_definition() {
  Definition& d = start_definition();
  d.first_token = here();
  d.name = take_word();
  ++pos_;  // ::=
  if (at(Sym::kTextualConvention)) {
    d.kind = Kind::kTextualConvention;
    d.macro = take_word();
    read_textual_convention(d);
  } else {
    d.kind = Kind::kType;
    if (!read_type(d.syntax)) {
      stop("a type");
      skip_to_next_definition();
    }
  }
  d.last_token = here() - 1;
  commit_last();
}

// The clauses of a textual convention, SYNTAX last.
void GrammarReader::read_textual_convention(Definition& d) {
  bool in_part = false;
  int revision = -1;
  while (!at_end() && !d.syntax.present()) {
    if (!at_clause_keyword()) {
      stop("'SYNTAX'");
      skip_to_next_definition();
      return;
    }
    if (!read_clause(d, in_part, revision)) skip_unknown_clause();
  }
}

// NAME MACRO ::= BEGIN ... END, in the modules that define the SMI. The
// module pass ends the module at the macro's END, so this reader does too:
// the END is left for the module.
void GrammarReader::read_macro_body() {
  Definition& d = start_definition();
  d.kind = Kind::kMacro;
  d.first_token = here();
  d.name = take_word();
  d.macro = take_word();
  while (!at_end() && !at(Sym::kEnd))
    ++pos_;
  d.last_token = here() - 1;
  commit_last();
}

// NAME TYPE ::= value, a value of a type that is no macro, or a word where
// no definition starts.
void GrammarReader::read_other_value() {
  size_t start = pos_;
  size_t k = 1;
  while (pos_ + k < m_.tokens.size() && !definition_starts_at(k) && (flags(k) & kAssignment) == 0)
    ++k;
  if ((flags(k) & kAssignment) == 0 || !starts_name(tok())) {
    stop("a definition");
    skip_to_next_definition();
    return;
  }
  Definition& d = start_definition();
  d.kind = Kind::kValue;
  d.first_token = static_cast<int>(start);
  d.name = take_word();
  pos_ = start + k + 1;
  if (at(Sym::kOpenBrace))
    skip_braces();
  else if (!at_end() && !definition_starts_at(0))
    ++pos_;
  d.last_token = here() - 1;
  commit_last();
}

// The clause at the reading position, into `d`. False when the word there
// opens no clause. A DESCRIPTION after a REVISION is the revision's.
bool GrammarReader::read_clause(Definition& d, bool& in_part, int& revision) {
  if (!at_clause_keyword()) return false;
  Sym k = sym();
  ++pos_;
  if (in_part) {
    read_refining_clause(k);
    return true;
  }
  switch (k) {
    case Sym::kSyntax:
      if (!read_type(d.syntax)) stop("a type");
      break;
    case Sym::kUnits:
      read_text(d.more_clauses().units);
      break;
    case Sym::kAccess:
    case Sym::kMaxAccess:
    case Sym::kMibAccess:
      read_clause_word(d.access);
      break;
    case Sym::kStatus:
      read_clause_word(d.status);
      break;
    case Sym::kDescription:
      read_text(revision >= 0
                    ? d.more_clauses().revisions[static_cast<size_t>(revision)].description
                    : d.description);
      revision = -1;
      break;
    case Sym::kReference:
      read_text(d.reference);
      break;
    case Sym::kDisplayHint:
      read_text(d.more_clauses().hint);
      break;
    case Sym::kIndex:
      read_index(d.more_clauses().index);
      break;
    case Sym::kAugments: {
      std::vector<Word> rows;
      read_name_list(rows, Use::kAugments);
      if (!rows.empty()) d.more_clauses().augments = rows.front();
      break;
    }
    case Sym::kDefval:
      read_defval(d.more_clauses().defval, d.more_clauses().defval_last);
      break;
    case Sym::kObjects:
    case Sym::kVariables: {
      MoreClauses& more = d.more_clauses();
      bool group = d.kind == Kind::kGroup;
      read_name_list(group ? more.members : more.objects, group ? Use::kMember : Use::kObject);
      break;
    }
    case Sym::kNotifications:
      read_name_list(d.more_clauses().members, Use::kMember);
      break;
    case Sym::kEnterprise:
      if (at(Sym::kOpenBrace)) {
        skip_braces();
      } else {
        Word& enterprise = d.more_clauses().enterprise;
        read_clause_word(enterprise);
        if (enterprise.present()) use(enterprise.token, Use::kEnterprise);
      }
      break;
    case Sym::kLastUpdated:
      read_text(d.more_clauses().last_updated);
      break;
    case Sym::kOrganization:
      read_text(d.more_clauses().organization);
      break;
    case Sym::kContactInfo:
      read_text(d.more_clauses().contact);
      break;
    case Sym::kRevision: {
      std::vector<Revision>& revisions = d.more_clauses().revisions;
      revisions.emplace_back();
      read_text(revisions.back().date);
      revision = static_cast<int>(revisions.size()) - 1;
      break;
    }
    case Sym::kModule:
    case Sym::kSupports:
      in_part = true;
      read_refining_clause(k);
      break;
    default:
      read_refining_clause(k);
      break;
  }
  return true;
}

// The clauses of a compliance or capabilities statement from its first
// MODULE or SUPPORTS on, and the clauses that no definition keeps: they
// refine other objects, so they are read and their names noted, and
// nothing of them is kept.
void GrammarReader::read_refining_clause(Sym k) {
  Word word;
  std::vector<Word> names;
  switch (k) {
    case Sym::kSyntax:
    case Sym::kWriteSyntax: {
      Syntax s;
      if (!read_type(s)) stop("a type");
      break;
    }
    case Sym::kDescription:
    case Sym::kReference:
    case Sym::kProductRelease:
    case Sym::kUnits:
    case Sym::kDisplayHint:
    case Sym::kLastUpdated:
    case Sym::kOrganization:
    case Sym::kContactInfo:
    case Sym::kRevision:
      read_text(word);
      break;
    case Sym::kMandatoryGroups:
    case Sym::kIncludes:
      read_name_list(names, Use::kGroup);
      break;
    case Sym::kCreationRequires:
    case Sym::kObjects:
    case Sym::kNotifications:
    case Sym::kVariables:
    case Sym::kAugments:
      read_name_list(names, Use::kRefined);
      break;
    case Sym::kDefval: {
      std::int32_t last = -1;
      read_defval(word, last);
      break;
    }
    case Sym::kIndex: {
      std::vector<IndexItem> index;
      read_index(index);
      break;
    }
    case Sym::kModule:
    case Sym::kSupports:
      // MODULE names its module, or none for the module itself.
      if (at_word() && starts_name(tok())) ++pos_;
      if (at(Sym::kOpenBrace)) skip_braces();
      break;
    case Sym::kGroup:
    case Sym::kObject:
    case Sym::kVariation:
      read_clause_word(word);
      if (word.present()) use(word.token, k == Sym::kGroup ? Use::kGroup : Use::kRefined);
      break;
    default:  // an access or a status word
      read_clause_word(word);
      break;
  }
}

// The value after "::=": an OBJECT IDENTIFIER value in braces, or the
// number of a trap.
void GrammarReader::read_value(Definition& d) {
  if (at(Sym::kOpenBrace)) {
    read_oid_value(d);
  } else if (d.kind == Kind::kTrap && !at_end() && is_decimal(tok())) {
    d.more_clauses().trap_number = take_word();
    d.has_value = true;
  } else {
    stop(d.kind == Kind::kTrap ? "a trap number" : "'{'");
    resumed();
  }
}

// Adds the definition to the model and its module. The first definition of
// a name is the one found by name, unless it was only an arc of a value.
int GrammarReader::commit(Definition& d) {
  m_.definitions.push_back(std::move(d));
  return commit_last();
}

// The same for the definition read in place, the last of the model's.
int GrammarReader::commit_last() {
  int index = static_cast<int>(m_.definitions.size()) - 1;
  Definition& d = m_.definitions.back();
  d.module = module_;
  Module& mod = m_.modules[static_cast<size_t>(module_)];
  // A name defined twice stands for its first definition, unless that is
  // only an arc of a value and this one is written out.
  int& first = mod.by_name.entry(d.name.text());
  if (first < 0 || (!d.implicit && m_.definitions[static_cast<size_t>(first)].implicit))
    first = index;
  mod.definitions.push_back(index);
  if (d.kind == Kind::kModuleIdentity && mod.identity < 0) mod.identity = index;
  if (!d.implicit) add_implicit_arcs(index);
  return index;
}

// The arcs that the object pass writes for a value of several components,
// each a node of the module: a named arc by its name, one without a name
// by its parent's name, a "." and its number; and the arc "ENTERPRISE.0"
// of an SMIv1 trap.
void GrammarReader::add_implicit_arcs(int definition) {
  const Definition& d = m_.definitions[static_cast<size_t>(definition)];
  const Word& enterprise = d.clauses().enterprise;
  bool trap_arc = d.kind == Kind::kTrap && enterprise.present() && d.has_value;
  if (!trap_arc && d.value.size() < 3) return;
  std::vector<Definition> arcs;
  if (trap_arc) {
    Definition arc;
    arc.name = Word{m_.own(std::string(enterprise.text()) + ".0"), enterprise.token};
    arcs.push_back(std::move(arc));
  }
  std::string_view place = d.value.empty() ? std::string_view() : d.value.front().name.text();
  for (size_t i = 1; i + 1 < d.value.size(); ++i) {
    const OidComponent& c = d.value[i];
    Word name = c.name;
    if (!name.present())
      name = Word{m_.own(std::string(place) + "." + std::string(c.number.text())), c.number.token};
    Definition arc;
    arc.name = name;
    place = name.text();
    arcs.push_back(std::move(arc));
  }
  for (Definition& arc : arcs) {
    arc.kind = Kind::kNode;
    arc.implicit = true;
    arc.first_token = arc.last_token = arc.name.token;
    commit(arc);
  }
}

}  // namespace telvane::smi
