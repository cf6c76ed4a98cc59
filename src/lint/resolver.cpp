// Names and types across the modules of the library.
#include "lint/resolver.h"

namespace telvane::lint {

namespace {

// A chain longer than this is a loop of types that name each other.
constexpr int kMaxChain = 32;

// Guards each step of a type chain: a name that resolves to any other kind of definition ends the
// walk instead of having its syntax followed.
bool is_type_definition(const smi::Definition& d) {
  return d.kind == smi::Kind::kTextualConvention || d.kind == smi::Kind::kType;
}

// An empty result is how type_facts learns that no base was reached. INTEGER is the one case that
// depends on the language, and that is the language of the module holding this last syntax: an
// SMIv2 module naming a type from an SMIv1 module gets "INTEGER", not "Integer32".
std::string_view base_of(const smi::Syntax& s, smi::Language language) {
  switch (s.built_in) {
    case smi::BuiltIn::kInteger:
      return language == smi::Language::kSMIv2 ? "Integer32" : "INTEGER";
    case smi::BuiltIn::kOctetString:
    case smi::BuiltIn::kObjectIdentifier:
    case smi::BuiltIn::kBits:
    case smi::BuiltIn::kBaseName:
      return s.type_name.text();
    default:
      return std::string_view();
  }
}

// Fills only what is still null. Callers go from the outermost syntax inwards, so the first
// restriction met wins. The pointers lead into the model's own vectors and hold only as long as
// those do.
void take_restrictions(const smi::Syntax& s, TypeFacts& f) {
  if (f.sizes == nullptr && !s.sizes.empty()) f.sizes = &s.sizes;
  if (f.ranges == nullptr && !s.ranges.empty()) f.ranges = &s.ranges;
  if (f.named == nullptr && s.has_named) f.named = &s.named;
}

}  // namespace

// Matches whole names exactly, case included. The empty base of an unfinished chain falls through
// to kUnknown.
BaseFamily family_of(std::string_view base) {
  if (base == "INTEGER" || base == "Integer32") return BaseFamily::kSigned;
  if (base == "Unsigned32" || base == "Gauge32" || base == "Gauge") return BaseFamily::kUnsigned;
  if (base == "Counter32" || base == "Counter64" || base == "Counter") return BaseFamily::kCounter;
  if (base == "TimeTicks") return BaseFamily::kTicks;
  if (base == "OCTET STRING" || base == "Opaque" || base == "IpAddress" || base == "NetworkAddress")
    return BaseFamily::kString;
  if (base == "OBJECT IDENTIFIER") return BaseFamily::kOid;
  if (base == "BITS") return BaseFamily::kBits;
  return BaseFamily::kUnknown;
}

// With duplicate imports of one name the first in the module's list wins.
const smi::Import* Resolver::import_of(const ModuleRef& in, std::string_view name) {
  for (const smi::Import& import : in.mod().imports)
    if (import.name.text() == name) return &import;
  return nullptr;
}

// The order decides: a module's own definition hides an import of the same name, and then `import`
// stays null. An import in turn hides an ASN.1 root.
Resolved Resolver::resolve(const ModuleRef& in, std::string_view name) {
  Resolved r;
  int own = in.model().find(in.module, name);
  if (own >= 0) {
    r.seen = Seen::kLocal;
    r.where = in;
    r.definition = own;
    return r;
  }
  r.import = import_of(in, name);
  if (r.import == nullptr) {
    if (is_asn1_root(name)) r.seen = Seen::kRoot;
    return r;
  }
  // The fallback for an imported name, replaced below only when the definition is found.
  r.seen = Seen::kTrusted;
  FoundModule from = library_.find(in, r.import->module.text());
  if (from.origin == Origin::kStandard) {
    r.standard = standard_name(r.import->module.text(), name);
    if (r.standard != nullptr) r.seen = Seen::kStandard;
  } else if (from.origin == Origin::kFile && !(from.ref == in)) {
    // The module itself is excluded above because its own definitions were already searched in
    // vain.
    int d = from.ref.model().find(from.ref.module, name);
    if (d >= 0) {
      r.seen = Seen::kImported;
      r.where = from.ref;
      r.definition = d;
    }
  }
  return r;
}

// The facts are cached by the address of the standard type. `f` receives pointers into the cache,
// which stay valid as later types are added because a std::map does not move its entries, and
// which end with the Resolver.
void Resolver::take_standard(const smi::StandardType& t, TypeFacts& f) {
  auto placed = standard_facts_.try_emplace(&t);
  StandardFacts& parsed = placed.first->second;
  // True only for a new entry, so the lists are filled once for each type.
  if (placed.second) {
    smi::add_limits(t.sizes, parsed.sizes);
    smi::add_limits(t.ranges, parsed.ranges);
    smi::add_named(t.named, parsed.named);
  }
  if (f.sizes == nullptr && !parsed.sizes.empty()) f.sizes = &parsed.sizes;
  if (f.ranges == nullptr && !parsed.ranges.empty()) f.ranges = &parsed.ranges;
  if (f.named == nullptr && !parsed.named.empty()) f.named = &parsed.named;
  f.base = t.base;
  f.known = true;
}

// Walks from the syntax to its base, gathering restrictions on the way. With Level defined as
// INTEGER (0..9), the syntax Level (1..5) takes 1..5 first, follows the reference, keeps 1..5 over
// 0..9 and ends at the base.
TypeFacts Resolver::type_facts(const ModuleRef& in, const smi::Syntax& s) {
  TypeFacts f;
  const smi::Syntax* at = &s;
  ModuleRef module = in;
  for (int depth = 0; depth < kMaxChain; ++depth) {
    take_restrictions(*at, f);
    if (at->built_in != smi::BuiltIn::kReference) {
      f.base = base_of(*at, module.mod().language);
      f.known = !f.base.empty();
      return f;
    }
    std::string_view name = at->reference.text();
    Resolved r = resolve(module, name);
    const smi::StandardType* standard = nullptr;
    // Both states are set only after an import was found, so r.import is not null here.
    if (r.seen == Seen::kStandard || r.seen == Seen::kTrusted)
      standard = smi::standard_type(r.import->module.text(), name);
    if (standard != nullptr) {
      take_standard(*standard, f);
      return f;
    }
    const smi::Definition* type = r.def();
    // The chain breaks off with `known` false, but the restrictions gathered so far stay in the
    // result.
    if (type == nullptr || !is_type_definition(*type)) return f;
    // The syntax and its module must move together: the next reference is looked up among the
    // definitions and imports of the module that defines this type.
    at = &type->syntax;
    module = r.where;
  }
  return f;
}

// Unlike type_facts it does not look into standard types: the name of one is the last entry, since
// def() is null for it. The list has at least one name, and a loop of types gives kMaxChain names
// with repeats.
std::vector<std::string_view> Resolver::type_chain(const ModuleRef& in, const smi::Syntax& s) {
  std::vector<std::string_view> names;
  const smi::Syntax* at = &s;
  ModuleRef module = in;
  for (int depth = 0; depth < kMaxChain; ++depth) {
    names.push_back(at->type_name.text());
    if (at->built_in != smi::BuiltIn::kReference) break;
    Resolved r = resolve(module, at->reference.text());
    const smi::Definition* type = r.def();
    if (type == nullptr || !is_type_definition(*type)) break;
    at = &type->syntax;
    module = r.where;
  }
  return names;
}

}  // namespace telvane::lint
