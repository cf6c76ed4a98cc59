// The checks of one file, each a function over the file's model (or, for
// the characters, its bytes) that adds the findings it makes. check_file
// runs them all; each unit holds the checks of one subject.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lint/codes.h"
#include "lint/finding.h"
#include "lint/loaded_file.h"
#include "lint/resolver.h"

namespace telvane::lint {

class Checker {
 public:
  // `style`: whether findings of the style severity are wanted (they cost
  // a look at every token of a module, and are shown under -pedantic only).
  Checker(Resolver& resolver, const LoadedFile& file, bool style, std::vector<Finding>& out);

  bool wants_style() const { return style_; }

  Resolver& resolver() { return resolver_; }
  const LoadedFile& file() const { return file_; }
  const smi::Model& model() const { return file_.model; }

  // A finding at token `token` (its line and column), at the place right
  // after it, or at a line and column of the file.
  void add(Code code, int token, std::string message, std::string hint = std::string());
  void add_after(Code code, int token, std::string message, std::string hint = std::string());
  void add_at(Code code, long line, long column, std::string message,
              std::string hint = std::string());

  // Whether definition `d` holds a place where reading stopped: its
  // clauses are then not checked, since what the reader skipped would only
  // be found missing again.
  bool broken(int d) const { return broken_[static_cast<size_t>(d)]; }
  // Whether token `token` lies after the place where a quoted text was
  // left open: from there on the quotes pair wrongly, and nothing is
  // checked.
  bool past_open_text(int token) const;
  void set_open_text_line(long line) { open_text_line_ = line; }
  bool has_open_text() const { return open_text_line_ > 0; }
  // Whether a stray character or a typographic quote was found on `line`:
  // the passes read it as a blank, and what reading then stumbles on there
  // is the same mistake.
  bool has_stray_character(long line) const;

  // A definition that is none: what a module name, cut from its IMPORTS
  // clause, seemed to start. No check looks at it.
  void ignore_definition(int d) { ignored_.push_back(d); }
  bool ignored(int d) const;

  // A module whose IMPORTS clause lost a FROM: the names it takes are not
  // known, so none is checked.
  void set_imports_broken(int module) { imports_broken_.push_back(module); }
  bool imports_marked_broken(int module) const;

  // The token's text, escaped for a message.
  std::string text(int token) const;

 private:
  Resolver& resolver_;
  const LoadedFile& file_;
  bool style_;
  std::vector<Finding>& out_;
  std::vector<bool> broken_;
  long open_text_line_ = 0;
  std::vector<long> stray_lines_;
  std::vector<int> imports_broken_;
  std::vector<int> ignored_;
};

// The text of `name` escaped and in single quotes, for a message.
std::string quoted(std::string_view name);

// Whether a word of IMPORTS names a module rather than what it imports:
// one of the SMI's modules, or a name in capitals that ends in "-MIB".
bool names_a_module(std::string_view name);

// The modules of the file that are checked: not the SMI's own, whose text
// the compiler never reads, and none when the file has no module header.
std::vector<ModuleRef> checked_modules(const Checker& c);

// Whether module `ref` is written in SMIv2: it imports from SNMPv2-SMI, has
// a MODULE-IDENTITY, or imports from the other SMIv2 modules and from none
// of SMIv1's. (A module of RFC1155-SMI and RFC-1212 that takes a textual
// convention from SNMPv2-TC stays an SMIv1 module.)
bool is_smiv2(const ModuleRef& ref);

// Whether reading stopped before module `ref`'s first definition, in its
// IMPORTS clause or in its place: what it imports is then not known, and
// its names are not checked.
bool imports_broken(const Checker& c, const ModuleRef& ref);

// The definitions of module `ref` that are checked: written in the source
// (not arcs of a value), read whole, before any quoted text left open.
template <typename Visit>
void for_each_checked_definition(const Checker& c, const ModuleRef& ref, Visit&& visit) {
  const smi::Model& m = c.model();
  for (int d : ref.mod().definitions) {
    const smi::Definition& def = m.definitions[static_cast<size_t>(d)];
    if (def.implicit || c.broken(d) || c.ignored(d) || c.past_open_text(def.first_token)) continue;
    visit(d, def);
  }
}

// The checks, in the order check_file runs them.
void check_characters(Checker& c);  // check_characters.cpp
void check_syntax(Checker& c);      // check_syntax.cpp
void check_imports(Checker& c);     // check_names.cpp
void check_names(Checker& c);
void check_descriptors(Checker& c);
void check_clauses(Checker& c);        // check_clauses.cpp
void check_tables(Checker& c);         // check_tables.cpp
void check_values(Checker& c);         // check_values.cpp
void check_notifications(Checker& c);  // check_tables.cpp

// Runs every check on `file`; its findings sorted by place.
std::vector<Finding> check_file(Resolver& resolver, const LoadedFile& file, bool style);

}  // namespace telvane::lint
