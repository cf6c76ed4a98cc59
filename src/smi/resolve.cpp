// Kinds and chains of types.
#include "smi/resolve.h"

namespace telvane::smi {

namespace {

// A chain longer than this is a loop of types that name each other.
constexpr int kMaxChain = 32;

bool is_type_definition(const Definition& d) {
  return d.kind == Kind::kTextualConvention || d.kind == Kind::kType;
}

// The definition that `d`'s value hangs it from, in its own module.
const Definition* parent_of(const Model& m, const Definition& d) {
  if (d.value.empty() || !d.value.front().name.present()) return nullptr;
  int parent = m.find(d.module, d.value.front().name.text());
  return parent < 0 ? nullptr : &m.definitions[static_cast<size_t>(parent)];
}

bool names_sequence_type(const Model& m, const Definition& d) {
  if (d.syntax.built_in != BuiltIn::kReference) return false;
  int type = m.find(d.module, d.syntax.reference.text());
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
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind != Kind::kScalar) continue;
    if (d.syntax.built_in == BuiltIn::kSequenceOf) d.kind = Kind::kTable;
    parents[i] = parent_of(m, d);
  }
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind != Kind::kScalar) continue;
    const Definition* parent = parents[i];
    if (!d.clauses().index.empty() || d.clauses().augments.present() || names_sequence_type(m, d) ||
        (parent != nullptr && parent->kind == Kind::kTable))
      d.kind = Kind::kRow;
  }
  for (size_t i = 0; i < m.definitions.size(); ++i) {
    Definition& d = m.definitions[i];
    if (d.kind == Kind::kScalar && parents[i] != nullptr && parents[i]->kind == Kind::kRow)
      d.kind = Kind::kColumn;
  }
}

TypeResolver::TypeResolver(const Model& model) : m_(model), found_(model.modules.size()) {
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

TypeFacts TypeResolver::facts(int module, const Syntax& s, const Word& hint) const {
  TypeFacts f;
  if (hint.present()) f.hint = hint.text();
  const Syntax* at = &s;
  int at_module = module;
  for (int depth = 0; depth < kMaxChain; ++depth) {
    take_restrictions(*at, f);
    if (at->built_in != BuiltIn::kReference) {
      f.base = base_of(*at, m_.modules[static_cast<size_t>(at_module)].language);
      return f;
    }
    Target target = find_type(at_module, at->reference.text(), 0);
    if (target.standard != nullptr) {
      take_standard(*target.standard, f);
      return f;
    }
    if (target.definition < 0) return f;
    const Definition& type = m_.definitions[static_cast<size_t>(target.definition)];
    const Word& hint_of_type = type.clauses().hint;
    if (f.hint.empty() && hint_of_type.present()) f.hint = hint_of_type.text();
    at = &type.syntax;
    at_module = type.module;
  }
  return f;
}

}  // namespace telvane::smi
