// Syntax: the places where the grammar reader stopped, with what it
// expected there; a keyword that is misspelt; a module without END or a
// file without a module header.
#include <set>
#include <string>

#include "lint/checks.h"
#include "lint/nearest.h"
#include "smi/keywords.h"

namespace telvane::lint {

namespace {

// A word written in capitals, digits and hyphens, as the SMI's keywords are.
bool is_upper_word(std::string_view word) {
  if (word.size() < 2 || word[0] < 'A' || word[0] > 'Z') return false;
  for (char ch : word)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-')) return false;
  return true;
}

// The keyword of the grammar nearest to `word`: a macro when `macros`, else
// any word of the grammar.
std::string keyword_hint(std::string_view word, bool macros) {
  NearestName nearest(word);
  auto first = macros ? smi::Sym::kObjectType : smi::Sym::kDefinitions;
  auto last = macros ? smi::Sym::kAgentCapabilities : smi::Sym::kCreationRequires;
  for (int s = static_cast<int>(first); s <= static_cast<int>(last); ++s)
    nearest.offer(smi::sym_text(static_cast<smi::Sym>(s)));
  if (macros) nearest.offer(smi::sym_text(smi::Sym::kTextualConvention));
  return nearest.hint();
}

bool is_punctuation(const std::string& expected) {
  return expected == "','" || expected == "';'" || expected == "')'" || expected == "'}'";
}

std::string module_name(const smi::Module& mod) {
  return quoted(mod.name.text());
}

// A file without a module header: a header whose DEFINITIONS or BEGIN is
// misspelt, or none at all.
void check_header(Checker& c) {
  const smi::Model& m = c.model();
  int count = static_cast<int>(m.tokens.size());
  for (int i = 0; i + 3 < count && i < 16; ++i) {
    if (m.tokens[static_cast<size_t>(i) + 2].sym != static_cast<std::uint8_t>(smi::Sym::kAssign))
      continue;
    std::string_view definitions = m.token_text(i + 1);
    std::string_view begin = m.token_text(i + 3);
    if (definitions != "DEFINITIONS" && is_upper_word(definitions)) {
      c.add(Code::kUnknownKeyword, i + 1,
            "unknown keyword " + c.text(i + 1) + " in a module header", "expected 'DEFINITIONS'");
      return;
    }
    if (definitions == "DEFINITIONS" && begin != "BEGIN") {
      c.add(Code::kUnknownKeyword, i + 3,
            "unknown keyword " + c.text(i + 3) + " in a module header", "expected 'BEGIN'");
      return;
    }
  }
  c.add(Code::kNoModule, 0, "no module header in the file",
        "a module starts with 'NAME DEFINITIONS ::= BEGIN'");
}

void check_stop(Checker& c, const smi::Stop& s) {
  const smi::Model& m = c.model();
  int t = s.token;
  int count = static_cast<int>(m.tokens.size());
  bool at_end = t >= count;
  const std::string& e = s.expected;
  if (!at_end &&
      m.tokens[static_cast<size_t>(t)].sym == static_cast<std::uint8_t>(smi::Sym::kWord) &&
      is_upper_word(m.token_text(t))) {
    bool clause = e == "a clause keyword or '::='";
    std::string hint = keyword_hint(m.token_text(t), e == "a definition");
    if (!hint.empty() || clause) {
      c.add(Code::kUnknownKeyword, t, "unknown keyword " + c.text(t),
            hint.empty() ? "expected " + e : hint);
      return;
    }
  }
  if (t > 0 && is_punctuation(e)) {
    c.add_after(Code::kSyntaxError, t - 1, "syntax error after " + c.text(t - 1), "expected " + e);
  } else if (t > 0 && e == "'FROM'") {
    c.add(Code::kSyntaxError, t - 1, "syntax error at " + c.text(t - 1),
          "expected 'FROM' before it");
  } else if (at_end) {
    c.add_after(Code::kSyntaxError, count - 1, "syntax error at the end of the file",
                "expected " + e);
  } else {
    c.add(Code::kSyntaxError, t, "syntax error at " + c.text(t), "expected " + e);
  }
}

// The module that token `token` lies in.
int module_of_token(const smi::Model& m, int token) {
  int found = 0;
  for (size_t i = 0; i < m.modules.size(); ++i)
    if (m.modules[i].name.token >= 0 && m.modules[i].name.token <= token)
      found = static_cast<int>(i);
  return found;
}

// A value whose words hold clauses is a macro that is not known: its
// name is misspelt (foo OBJECT-TPYE SYNTAX ...).
void check_unknown_macros(Checker& c) {
  const smi::Model& m = c.model();
  for (size_t d = 0; d < m.definitions.size(); ++d) {
    const smi::Definition& def = m.definitions[d];
    if (def.kind != smi::Kind::kValue || def.implicit || def.first_token + 1 > def.last_token)
      continue;
    int macro = def.first_token + 1;
    if (c.past_open_text(macro) || c.has_stray_character(c.file().line_of(macro))) continue;
    bool clauses = false;
    for (int t = macro + 1; t <= def.last_token && !clauses; ++t)
      clauses = (m.tokens[static_cast<size_t>(t)].flags & smi::kClauseKeyword) != 0;
    if (!clauses) continue;
    std::string hint = keyword_hint(m.token_text(macro), true);
    c.add(Code::kUnknownKeyword, macro, "unknown macro " + c.text(macro),
          hint.empty() ? "expected a macro such as 'OBJECT-TYPE'" : hint);
  }
}

// An IMPORTS clause cut at a module's name, which stands where FROM should
// precede it: reading took the name for a definition (a macro followed
// it). That definition is none; what it spans is passed over. Returns its
// last token but one.
int missing_from(Checker& c, int token) {
  const smi::Model& m = c.model();
  c.add(Code::kSyntaxError, token, "syntax error at " + c.text(token), "expected 'FROM' before it");
  c.set_imports_broken(module_of_token(m, token));
  for (size_t d = 0; d < m.definitions.size(); ++d) {
    if (m.definitions[d].first_token != token) continue;
    c.ignore_definition(static_cast<int>(d));
    return m.definitions[d].last_token + 1;
  }
  return token;
}

}  // namespace

void check_syntax(Checker& c) {
  const smi::Model& m = c.model();
  if (m.modules.empty() || m.modules[0].name.token < 0) {
    check_header(c);
    return;
  }
  std::set<int> reported;
  int passed_up_to = -1;
  const smi::Stop* before = nullptr;
  for (const smi::Stop& s : m.stops) {
    // Where reading went on after a stop, it may stop again at once (a
    // clause skipped to the next definition, which ends the one in hand):
    // that is the same mistake.
    bool follows = before != nullptr && before->resumed == s.token && before->token != s.token;
    before = &s;
    if (follows || s.token <= passed_up_to || c.past_open_text(s.token) ||
        !reported.insert(s.token).second)
      continue;
    if (s.token < static_cast<int>(m.tokens.size()) &&
        c.has_stray_character(c.file().line_of(s.token)))
      continue;
    if (s.expected == "';'" && s.token < static_cast<int>(m.tokens.size()) &&
        names_a_module(m.token_text(s.token))) {
      passed_up_to = missing_from(c, s.token);
      continue;
    }
    if (s.expected == "'END'") {
      const smi::Module& mod = m.modules[static_cast<size_t>(module_of_token(m, s.token - 1))];
      c.add_after(Code::kMissingEnd, s.token - 1,
                  "module " + module_name(mod) + " is not ended by END before the next module",
                  "add END after its last definition");
      continue;
    }
    check_stop(c, s);
  }
  const smi::Module& last = m.modules.back();
  if (last.end_token < 0)
    c.add_after(Code::kMissingEnd, static_cast<int>(m.tokens.size()) - 1,
                "module " + module_name(last) + " is not ended by END",
                "add END after its last definition");
  check_unknown_macros(c);
}

}  // namespace telvane::lint
