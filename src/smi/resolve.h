// What the definitions come to once every module of the run is read: the
// kind of each OBJECT-TYPE by its syntax and its place (table, row, column
// or scalar), and for a syntax the facts that its chain of textual
// conventions gives: the base type, the display hint, the size and range
// limits and the named numbers in effect.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "smi/model.h"
#include "smi/standard_types.h"

namespace telvane::smi {

// A table has the syntax SEQUENCE OF; a row has INDEX or AUGMENTS, a
// SEQUENCE type as its syntax or a table as its parent; a column has a row
// as its parent; any other OBJECT-TYPE stays a scalar.
void resolve_kinds(Model& model);

// The facts point into the model and into the standard types: they are
// valid as long as the model and the resolver.
struct TypeFacts {
  std::string_view base;  // one of the companion's base types; empty when the chain is not known
  std::string_view hint;
  const std::vector<Limit>* sizes = nullptr;
  const std::vector<Limit>* ranges = nullptr;
  const std::vector<NamedNumber>* named = nullptr;  // enumeration or BITS labels
};

class TypeResolver {
 public:
  explicit TypeResolver(const Model& model);

  // The facts of syntax `s` written in module `module`: each the innermost
  // of the chain, that of `s` itself first, then of the types it names in
  // turn. `hint` is the DISPLAY-HINT of the definition that `s` belongs to
  // (a textual convention's own), which comes before the chain's.
  TypeFacts facts(int module, const Syntax& s, const Word& hint) const;

  // The module of the run named `name`, or -1.
  int module_named(std::string_view name) const;

 private:
  struct Target {
    int definition = -1;
    const StandardType* standard = nullptr;
  };
  // A standard type's limits and named numbers, read once from its texts.
  struct StandardFacts {
    std::vector<Limit> sizes;
    std::vector<Limit> ranges;
    std::vector<NamedNumber> named;
  };
  Target find_type(int module, std::string_view name, int depth) const;
  // The facts that the type `name` as module `module` sees it gives, with
  // the types it names in turn.
  const TypeFacts& chain_facts(int module, std::string_view name) const;
  void take_standard(const StandardType& t, TypeFacts& f) const;

  const Model& m_;
  std::unordered_map<std::string_view, int> modules_;
  mutable std::unordered_map<const StandardType*, StandardFacts> standard_facts_;
  // The types found by name, by the module that names them.
  mutable std::vector<std::unordered_map<std::string_view, Target>> found_;
  // The facts of those types, by the module that names them.
  mutable std::vector<std::unordered_map<std::string_view, TypeFacts>> chains_;
};

}  // namespace telvane::smi
