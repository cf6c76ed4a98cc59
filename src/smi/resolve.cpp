// Kinds and chains of types.
#include "smi/resolve.h"

#include <cstdint>

namespace telvane::smi {

namespace {

// A chain longer than this is a loop of types that name each other.
constexpr int kMaxChain = 32;

bool is_type_definition(const Definition& d) {
  return d.kind == Kind::kTextualConvention || d.kind == Kind::kType;
}

// The definitions that values hang their objects from, found by name in
// their modules. The columns of a row follow one another, so the last name
// asked for is kept.
class Parents {
 public:
  explicit Parents(const Model& m) : m_(m) {}

  // The definition that `d`'s value hangs it from, in its own module.
  const Definition* of(const Definition& d) {
    if (d.value.empty() || !d.value.front().name.present()) return nullptr;
    std::string_view name = d.value.front().name.text();
    if (d.module != last_module_ || name != last_name_) {
      last_module_ = d.module;
      last_name_ = name;
      int parent = m_.find(d.module, name);
      last_ = parent < 0 ? nullptr : &m_.definitions[static_cast<size_t>(parent)];
    }
    return last_;
  }

 private:
  const Model& m_;
  int last_module_ = -1;
  std::string_view last_name_;
  const Definition* last_ = nullptr;
};

// The names that SEQUENCE types may have, by their length and first byte:
// a name that no SEQUENCE type's length and first byte fit is none, and is
// not looked up (the columns of a table name their types, its row type
// is one of few).
class SequenceNames {
 public:
  explicit SequenceNames(const Model& m) {
    for (const Definition& d : m.definitions) {
      std::string_view name = d.name.text();
      if (d.syntax.built_in != BuiltIn::kSequence || name.empty()) continue;
      lengths_ |= std::uint64_t{1} << (name.size() % 64);
      firsts_[static_cast<unsigned char>(name[0]) / 64] |=
          std::uint64_t{1} << (static_cast<unsigned char>(name[0]) % 64);
    }
  }
  bool may_be(std::string_view name) const {
    if (name.empty()) return true;
    unsigned char first = static_cast<unsigned char>(name[0]);
    return (lengths_ >> (name.size() % 64) & 1) != 0 &&
           (firsts_[first / 64] >> (first % 64) & 1) != 0;
  }

 private:
  std::uint64_t lengths_ = 0;
  std::uint64_t firsts_[4] = {0, 0, 0, 0};
};

bool names_sequence_type(const Model& m, const SequenceNames& names, const Definition& d) {
  if (d.syntax.built_in != BuiltIn::kReference) return false;
  std::string_view name = d.syntax.reference.text();
  if (!names.may_be(name)) return false;
  int type = m.find(d.module, name);
  return type >= 0 &&
         m.definitions[static_cast<size_t>(type)].syntax.built_in == BuiltIn::kSequence;
}

// The base type of a built-in syntax written in a module of `language`:
// SMIv2 calls the INTEGER of SMIv1 Integer32.
std::string_view base_of(const Syntax& s, Language language) {
  switch (s.built_in) {
    case BuiltIn::kInteger:
      return language == Language::kSMIv1 ? "INTEGER" : "Integer32";
    case BuiltIn::kOctetString:
    case BuiltIn::kObjectIdentifier:
    case BuiltIn::kBits:
    case BuiltIn::kBaseName:
      return s.type_name.text();
    default:
      return std::string_view();
  }
}

// What `s` adds to the facts that are not known yet.
void take_restrictions(const Syntax& s, TypeFacts& f) {
  if (f.sizes == nullptr && !s.sizes.empty()) f.sizes = &s.sizes;
  if (f.ranges == nullptr && !s.ranges.empty()) f.ranges = &s.ranges;
  if (f.named == nullptr && s.has_named) f.named = &s.named;
}

}  // namespace

// Tables first, then rows (a table's), then columns (a row's); each
// OBJECT-TYPE's parent is looked up once.
void resolve_kinds(Model& m) {
  std::vector<const Definition*> parents(m.definitions.size(), nullptr);
  Parents parent_of(m);
  SequenceNames sequence_names(m);
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind != Kind::kScalar) continue;
    if (d.syntax.built_in == BuiltIn::kSequenceOf) d.kind = Kind::kTable;
    parents[i] = parent_of.of(d);
  }
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind != Kind::kScalar) continue;
    const Definition* parent = parents[i];
    if (!d.clauses().index.empty() || d.clauses().augments.present() ||
        names_sequence_type(m, sequence_names, d) ||
        (parent != nullptr && parent->kind == Kind::kTable))
      d.kind = Kind::kRow;
  }
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind == Kind::kScalar && parents[i] != nullptr && parents[i]->kind == Kind::kRow)
      d.kind = Kind::kColumn;
  }
}

TypeResolver::TypeResolver(const Model& model)
    : m_(model), found_(model.modules.size()), chains_(model.modules.size()) {
  for (size_t i = 0; i < model.modules.size(); ++i)
    modules_.emplace(model.modules[i].name.text(), static_cast<int>(i));
}

int TypeResolver::module_named(std::string_view name) const {
  auto it = modules_.find(name);
  return it == modules_.end() ? -1 : it->second;
}

void TypeResolver::take_standard(const StandardType& t, TypeFacts& f) const {
  auto placed = standard_facts_.try_emplace(&t);
  StandardFacts& parsed = placed.first->second;
  if (placed.second) {
    add_limits(t.sizes, parsed.sizes);
    add_limits(t.ranges, parsed.ranges);
    add_named(t.named, parsed.named);
  }
  if (f.hint.empty()) f.hint = t.hint;
  if (f.sizes == nullptr && !parsed.sizes.empty()) f.sizes = &parsed.sizes;
  if (f.ranges == nullptr && !parsed.ranges.empty()) f.ranges = &parsed.ranges;
  if (f.named == nullptr && !parsed.named.empty()) f.named = &parsed.named;
  f.base = t.base;
}

// A type by name as module `module` sees it: its own, then the one it
// imports (from a module of the run, or from SNMPv2-TC and the SMI
// modules), then a standard one of that name, then one that any module of
// the run defines.
TypeResolver::Target TypeResolver::find_type(int module, std::string_view name, int depth) const {
  // Most objects name one of a few types: each is looked up once a module.
  if (depth == 0) {
    auto& known = found_[static_cast<size_t>(module)];
    auto it = known.find(name);
    if (it != known.end()) return it->second;
    Target found = find_type(module, name, 1);
    known.emplace(name, found);
    return found;
  }
  Target found;
  if (depth > kMaxChain) return found;
  int own = m_.find(module, name);
  if (own >= 0 && is_type_definition(m_.definitions[static_cast<size_t>(own)])) {
    found.definition = own;
    return found;
  }
  for (const Import& import : m_.modules[static_cast<size_t>(module)].imports) {
    if (import.name.text() != name) continue;
    int from = module_named(import.module.text());
    if (from >= 0 && from != module) {
      found = find_type(from, name, depth + 1);
      if (found.definition >= 0 || found.standard != nullptr) return found;
    }
    found.standard = standard_type(import.module.text(), name);
    if (found.standard != nullptr) return found;
  }
  found.standard = standard_type(name);
  if (found.standard != nullptr) return found;
  for (size_t i = 0; i < m_.modules.size(); ++i) {
    int d = m_.find(static_cast<int>(i), name);
    if (d >= 0 && is_type_definition(m_.definitions[static_cast<size_t>(d)])) {
      found.definition = d;
      return found;
    }
  }
  return found;
}

// What a syntax's own clauses give comes first, then what the chain of the
// type it names gives, which is the same for every syntax of the module
// that names that type: it is found once.
TypeFacts TypeResolver::facts(int module, const Syntax& s, const Word& hint) const {
  TypeFacts f;
  if (hint.present()) f.hint = hint.text();
  take_restrictions(s, f);
  if (s.built_in != BuiltIn::kReference) {
    f.base = base_of(s, m_.modules[static_cast<size_t>(module)].language);
    return f;
  }
  const TypeFacts& chain = chain_facts(module, s.reference.text());
  if (f.hint.empty()) f.hint = chain.hint;
  if (f.sizes == nullptr) f.sizes = chain.sizes;
  if (f.ranges == nullptr) f.ranges = chain.ranges;
  if (f.named == nullptr) f.named = chain.named;
  f.base = chain.base;
  return f;
}

const TypeFacts& TypeResolver::chain_facts(int module, std::string_view name) const {
  auto& known = chains_[static_cast<size_t>(module)];
  auto it = known.find(name);
  if (it != known.end()) return it->second;
  TypeFacts f;
  std::string_view at_name = name;
  int at_module = module;
  // The syntax that names the type was the first link of the chain; the
  // last type looked up gives its hint but no more.
  for (int depth = 1; depth <= kMaxChain; ++depth) {
    Target target = find_type(at_module, at_name, 0);
    if (target.standard != nullptr) {
      take_standard(*target.standard, f);
      break;
    }
    if (target.definition < 0) break;
    const Definition& type = m_.definitions[static_cast<size_t>(target.definition)];
    const Word& hint_of_type = type.clauses().hint;
    if (f.hint.empty() && hint_of_type.present()) f.hint = hint_of_type.text();
    if (depth == kMaxChain) break;
    take_restrictions(type.syntax, f);
    if (type.syntax.built_in != BuiltIn::kReference) {
      f.base = base_of(type.syntax, m_.modules[static_cast<size_t>(type.module)].language);
      break;
    }
    at_name = type.syntax.reference.text();
    at_module = type.module;
  }
  return known.emplace(name, f).first->second;
}

}  // namespace telvane::smi
