// The recursive-descent reader of the SMI grammar, over the tokens of the
// model: modules, their IMPORTS, and every kind of definition (the SMIv1 and
// SMIv2 macros, textual conventions, type assignments, OBJECT IDENTIFIER
// values, the conformance macros, TRAP-TYPE). It is lenient: where a
// definition cannot be read it records where it stopped and what it
// expected, and goes on at the next definition. grammar.cpp reads modules
// and definitions, syntax_reader.cpp the types, values and lists in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "smi/keywords.h"
#include "smi/model.h"

namespace telvane::smi {

// Reads the modules of model.tokens into the model.
void read_grammar(Model& model);

// The reading state, shared by the two units of the reader.
class GrammarReader {
 public:
  explicit GrammarReader(Model& model)
      : m_(model), tokens_(model.tokens.data()), count_(model.tokens.size()), chars_(model.chars) {}

  void read_all();

 private:
  // Tokens: the text and the sym of the token `k` places ahead (none, and
  // Sym::kCount, past the end).
  // (As Model::token_text, from the reader's own view of the tokens.)
  std::string_view tok(size_t k = 0) const {
    size_t at = pos_ + k;
    if (at >= count_) return std::string_view();
    const SmiToken& t = tokens_[at];
    if ((t.flags & kQuotedText) != 0) return "\"";
    return std::string_view(chars_ + t.text, t.size);
  }
  Sym sym(size_t k = 0) const {
    size_t at = pos_ + k;
    return at < count_ ? static_cast<Sym>(tokens_[at].sym) : Sym::kCount;
  }
  std::uint8_t flags(size_t k = 0) const {
    size_t at = pos_ + k;
    return at < count_ ? tokens_[at].flags : 0;
  }
  bool at(Sym s, size_t k = 0) const { return sym(k) == s; }
  bool at_end() const { return pos_ >= count_; }
  bool at_word() const { return at(Sym::kWord); }
  bool at_clause_keyword() const { return (flags() & kClauseKeyword) != 0; }
  bool at_quoted() const { return (flags() & kQuotedText) != 0; }
  bool at_assignment() const { return (flags() & kAssignment) != 0; }
  bool accept(Sym s) {
    if (!at(s)) return false;
    ++pos_;
    return true;
  }
  int here() const { return static_cast<int>(pos_); }
  int here_and_next() { return static_cast<int>(pos_++); }
  Word take_word() { return Word{tok(), here_and_next()}; }

  // Where reading stopped and what it expected; resumed() notes where it
  // went on.
  void stop(std::string expected);
  void resumed() {
    if (!m_.stops.empty() && m_.stops.back().resumed < 0) m_.stops.back().resumed = here();
  }
  // Expects `s`: consumed when it is there, else a stop.
  bool expect(Sym s);
  void use(int token, Use use) { m_.uses.push_back(NameUse{token, module_, use}); }

  // Where things start.
  bool header_at(size_t k) const;
  bool definition_starts_at(size_t k) const;
  // Where a list in braces cannot go on: the end, a clause, "::=", a
  // definition.
  bool list_cut_off() const {
    return at_end() || at_assignment() || at_clause_keyword() || definition_starts_at(0);
  }
  // Skips to the next definition, END or module header, at least one token.
  void skip_to_next_definition();

  // grammar.cpp
  void read_module();
  void read_body();
  void read_imports();
  void skip_exports();
  void read_assignment();
  void read_macro_definition(Kind kind);
  void read_oid_definition();
  void read_type_definition();
  void read_textual_convention(Definition& d);
  void read_macro_body();
  void read_other_value();
  bool read_clause(Definition& d, bool& in_part, int& revision);
  void read_refining_clause(Sym keyword);
  void skip_unknown_clause();
  void read_value(Definition& d);
  // A definition is read in place, at the end of the model's list, and
  // then committed.
  Definition& start_definition() { return m_.definitions.emplace_back(); }
  int commit_last();
  int commit(Definition& d);
  void add_implicit_arcs(int definition);

  // syntax_reader.cpp
  template <typename CutOff, typename ReadItem>
  void read_list_items(CutOff cut_off, ReadItem read_item);
  bool read_type(Syntax& s);
  void read_refinement(Syntax& s);
  void read_named_numbers(std::vector<NamedNumber>& named);
  void read_constraint(Syntax& s);
  void read_limits(std::vector<Limit>& limits);
  void read_sequence_members(Syntax& s);
  bool skip_braces();
  void read_text(Word& w);
  void read_clause_word(Word& w);
  void read_name_list(std::vector<Word>& names, Use use);
  void read_index(std::vector<IndexItem>& index);
  void read_defval(Word& defval, std::int32_t& last_token);
  void read_oid_value(Definition& d);
  // `text` in decimal (see decimal_of), kept in the model when it changed.
  std::string_view number_text(std::string_view text);

  bool at_index(Sym s, size_t at) const {
    return at < count_ && static_cast<Sym>(tokens_[at].sym) == s;
  }

  Model& m_;
  // The tokens and their words as the model holds them, which the reader
  // does not change: looked at through these, every look is one load.
  const SmiToken* tokens_;
  size_t count_;
  const char* chars_;
  size_t pos_ = 0;
  int module_ = -1;
  // The assignments before the first module header, and after each.
  std::vector<size_t> module_assignments_;
  size_t headers_read_ = 0;
};

// A number of a range or an enumeration in decimal: decimal, 'hex'H and
// 'binary'B; anything else as written.
std::string decimal_of(std::string_view text);

}  // namespace telvane::smi
