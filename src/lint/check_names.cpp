// Names: what a module imports and whether its module defines it, every
// name a module uses (parents, types, INDEX, AUGMENTS, OBJECTS, group
// members, ENTERPRISE) and where it comes from, the macros and base types
// it writes, and the descriptors it defines: each once, in the case and
// the characters that the SMI allows, and at an OBJECT IDENTIFIER of its
// own.
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/smi_arcs.h"
#include "lint/checks.h"
#include "lint/nearest.h"
#include "lint/smi_modules.h"
#include "smi/keywords.h"

namespace telvane::lint {

namespace {

// A name of the SMI's descriptors is at most this long; 32 is advised.
constexpr size_t kLongestName = 64;
// A value nested deeper than this in its parents is a loop.
constexpr int kMostParents = 64;

bool starts_upper(std::string_view name) {
  return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
}
bool starts_lower(std::string_view name) {
  return !name.empty() && name[0] >= 'a' && name[0] <= 'z';
}

bool smiv2(const ModuleRef& ref) {
  return is_smiv2(ref);
}

// The macros that only SMIv2 knows (MODULE-IDENTITY and TEXTUAL-CONVENTION
// make a module SMIv2 by themselves), and SMIv1's TRAP-TYPE: in a module of
// the other version they are a mistake of their own (check_clauses).
bool is_smiv2_macro(std::string_view macro) {
  return macro == "NOTIFICATION-TYPE" || macro == "OBJECT-IDENTITY" || macro == "OBJECT-GROUP" ||
         macro == "NOTIFICATION-GROUP" || macro == "MODULE-COMPLIANCE" ||
         macro == "AGENT-CAPABILITIES";
}

// The base types of one version of the SMI that the other does not have.
bool is_smiv1_type(std::string_view type) {
  return type == "Counter" || type == "Gauge" || type == "NetworkAddress";
}
bool is_smiv2_type(std::string_view type) {
  return type == "Counter32" || type == "Counter64" || type == "Gauge32" || type == "Integer32" ||
         type == "Unsigned32";
}

// The module, other than those the checks know, that a module imports from
// and that defines `name`: the one to import it from.
std::string_view importable_from(Resolver& r, const ModuleRef& ref, std::string_view name) {
  std::set<std::string_view> seen;
  for (const smi::Import& import : ref.mod().imports) {
    std::string_view module = import.module.text();
    if (!seen.insert(module).second) continue;
    FoundModule f = r.library().find(ref, module);
    if (f.origin == Origin::kFile && !(f.ref == ref) && f.ref.model().find(f.ref.module, name) >= 0)
      return module;
  }
  return std::string_view();
}

// The nearest name that module `ref` defines or could import, of the kind
// that `types` says.
std::string nearest_name(Resolver& r, const ModuleRef& ref, std::string_view name, bool types) {
  NearestName nearest(name);
  auto offer = [&](std::string_view candidate) {
    if (types ? starts_upper(candidate) : starts_lower(candidate)) nearest.offer(candidate);
  };
  const smi::Model& m = ref.model();
  for (int d : ref.mod().definitions)
    offer(m.definitions[static_cast<size_t>(d)].name.text());
  std::set<std::string_view> modules;
  for (const smi::Import& import : ref.mod().imports) {
    offer(import.name.text());
    modules.insert(import.module.text());
  }
  for (std::string_view module : modules) {
    FoundModule f = r.library().find(ref, module);
    if (f.origin != Origin::kFile || f.ref == ref) continue;
    for (int d : f.ref.mod().definitions)
      offer(f.ref.model().definitions[static_cast<size_t>(d)].name.text());
  }
  for_each_standard_name([&](const StandardName& n) { offer(n.name); });
  return nearest.hint();
}

const char* role_of(smi::Use use) {
  switch (use) {
    case smi::Use::kParent:
      return "parent";
    case smi::Use::kType:
      return "type";
    case smi::Use::kIndex:
      return "INDEX object";
    case smi::Use::kAugments:
      return "AUGMENTS row";
    case smi::Use::kObject:
      return "object";
    case smi::Use::kMember:
      return "group member";
    case smi::Use::kEnterprise:
      return "ENTERPRISE";
    case smi::Use::kGroup:
      return "group";
    default:
      return "object";
  }
}

// A name that module `ref` neither defines nor imports.
void report_unseen(Checker& c, const ModuleRef& ref, int token, smi::Use use) {
  std::string_view name = c.model().token_text(token);
  if (const StandardName* home = standard_home(name, smiv2(ref))) {
    c.add(Code::kNotImported, token, quoted(name) + " is used but not imported",
          "import it from " + std::string(home->module));
    return;
  }
  std::string_view module = importable_from(c.resolver(), ref, name);
  if (!module.empty()) {
    c.add(Code::kNotImported, token, quoted(name) + " is used but not imported",
          "import it from " + std::string(module));
    return;
  }
  c.add(Code::kUnknownName, token, std::string("unknown ") + role_of(use) + " " + quoted(name),
        nearest_name(c.resolver(), ref, name, use == smi::Use::kType));
}

// The module whose names the MODULE or SUPPORTS part that holds token
// `token` refines: the module named after the keyword, or "" for the
// module itself.
std::string_view refined_module(const smi::Model& m, int token) {
  for (int t = token - 1; t >= 0; --t) {
    auto sym = static_cast<smi::Sym>(m.tokens[static_cast<size_t>(t)].sym);
    if ((m.tokens[static_cast<size_t>(t)].flags & smi::kMacroKeyword) != 0) break;
    if (sym != smi::Sym::kModule && sym != smi::Sym::kSupports) continue;
    if (t + 1 >= static_cast<int>(m.tokens.size())) break;
    const smi::SmiToken& next = m.tokens[static_cast<size_t>(t) + 1];
    std::string_view word = m.token_text(t + 1);
    if (next.sym == static_cast<std::uint8_t>(smi::Sym::kWord) && starts_upper(word)) return word;
    break;
  }
  return std::string_view();
}

// A group or object of a compliance or capabilities statement: defined in
// the module that its part names, when that module is known.
void check_refined(Checker& c, const ModuleRef& ref, const smi::NameUse& use) {
  std::string_view module = refined_module(c.model(), use.token);
  if (module.empty() || module == ref.mod().name.text()) {
    if (!c.resolver().resolve(ref, c.model().token_text(use.token)).visible())
      report_unseen(c, ref, use.token, use.use);
    return;
  }
  FoundModule f = c.resolver().library().find(ref, module);
  if (f.origin != Origin::kFile) return;
  std::string_view name = c.model().token_text(use.token);
  if (f.ref.model().find(f.ref.module, name) >= 0) return;
  NearestName nearest(name);
  for (int d : f.ref.mod().definitions)
    nearest.offer(f.ref.model().definitions[static_cast<size_t>(d)].name.text());
  c.add(Code::kUnknownName, use.token,
        std::string("unknown ") + role_of(use.use) + " " + quoted(name) + " of module " +
            quoted(module),
        nearest.hint());
}

// The macro that a definition is written with, and the base type of its
// SYNTAX, must be imported like any other name.
void check_macro_and_base_type(Checker& c, const ModuleRef& ref, const smi::Definition& d) {
  Resolver& r = c.resolver();
  bool v2 = smiv2(ref);
  if (d.macro.present() && d.kind != smi::Kind::kNode && d.kind != smi::Kind::kType &&
      d.kind != smi::Kind::kValue && d.kind != smi::Kind::kMacro) {
    std::string_view macro = d.macro.text();
    bool other_version = v2 ? macro == "TRAP-TYPE" : is_smiv2_macro(macro);
    if (!other_version && !r.resolve(ref, macro).visible()) {
      const StandardName* home = standard_home(macro, v2);
      c.add(Code::kNotImported, d.macro.token,
            "macro " + quoted(macro) + " is used but not imported",
            home != nullptr ? "import it from " + std::string(home->module) : std::string());
    }
  }
  if (d.syntax.built_in != smi::BuiltIn::kBaseName) return;
  std::string_view type = d.syntax.type_name.text();
  bool other_version = v2 ? is_smiv1_type(type) : is_smiv2_type(type);
  if (other_version || r.resolve(ref, type).visible()) return;
  const StandardName* home = standard_home(type, v2);
  c.add(Code::kNotImported, d.syntax.type_name.token,
        "type " + quoted(type) + " is used but not imported",
        home != nullptr ? "import it from " + std::string(home->module) : std::string());
}

// The token range of module `ref`: from its name to its END, or to the
// next module.
std::pair<int, int> token_range(const Checker& c, const ModuleRef& ref) {
  const smi::Model& m = c.model();
  int first = ref.mod().name.token;
  int last = ref.mod().end_token;
  if (last < 0) {
    last = static_cast<int>(m.tokens.size()) - 1;
    for (const smi::Module& other : m.modules)
      if (other.name.token > first && other.name.token <= last) last = other.name.token - 1;
  }
  return {first, last};
}

// An import that names nothing of its module is reported as that, not as
// unused too.
void check_unused_imports(Checker& c, const ModuleRef& ref, const std::set<int>& undefined) {
  const smi::Model& m = c.model();
  std::unordered_set<int> import_tokens;
  for (const smi::Import& import : ref.mod().imports) {
    import_tokens.insert(import.name.token);
    import_tokens.insert(import.module.token);
  }
  std::unordered_set<std::string_view> used;
  auto range = token_range(c, ref);
  for (int t = range.first; t <= range.second; ++t)
    if (!m.is_quoted(t) && import_tokens.count(t) == 0) used.insert(m.token_text(t));
  std::unordered_set<std::string_view> reported;
  for (const smi::Import& import : ref.mod().imports) {
    std::string_view name = import.name.text();
    if (used.count(name) != 0 || undefined.count(import.name.token) != 0 ||
        !reported.insert(name).second)
      continue;
    c.add(Code::kUnusedImport, import.name.token,
          quoted(name) + " is imported from " + quoted(import.module.text()) + " but never used",
          "remove it from the IMPORTS clause");
  }
}

// The OBJECT IDENTIFIER of a definition as a key: its numbers from the
// root where the chain of parents reaches it, else from the first parent
// that is not known, by name.
class OidKeys {
 public:
  explicit OidKeys(Resolver& r) : r_(r) {}

  std::string key(const ModuleRef& ref, int d, int depth = 0) {
    const smi::Definition& def = ref.model().definitions[static_cast<size_t>(d)];
    if (def.value.empty() || depth > kMostParents) return std::string();
    auto known = memo_.find(&def);
    if (known != memo_.end()) return known->second;
    std::string key = prefix(ref, def.value.front(), depth);
    for (size_t i = 1; i < def.value.size() && !key.empty(); ++i) {
      const smi::OidComponent& part = def.value[i];
      if (!part.number.present()) {
        key.clear();
        break;
      }
      key += '.';
      key += part.number.text();
    }
    memo_.emplace(&def, key);
    return key;
  }

 private:
  std::string prefix(const ModuleRef& ref, const smi::OidComponent& first, int depth) {
    if (first.number.present()) return std::string(first.number.text());
    std::string_view name = first.name.text();
    Resolved found = r_.resolve(ref, name);
    if (found.def() != nullptr) {
      if (found.def()->implicit) return "(" + std::string(name) + ")";
      return key(found.where, found.definition, depth + 1);
    }
    if (found.seen == Seen::kStandard || found.seen == Seen::kRoot) {
      if (name == "zeroDotZero") return "0.0";
      std::string numbers;
      for (const SmiArc* arc = smi_arc(name); arc != nullptr;
           arc = arc->parent.empty() ? nullptr : smi_arc(arc->parent))
        numbers = std::to_string(arc->number) + (numbers.empty() ? "" : "." + numbers);
      if (!numbers.empty()) return numbers;
    }
    return "(" + std::string(name) + ")";
  }

  Resolver& r_;
  std::unordered_map<const smi::Definition*, std::string> memo_;
};

bool has_oid(const smi::Definition& d) {
  switch (d.kind) {
    case smi::Kind::kTrap:
    case smi::Kind::kType:
    case smi::Kind::kTextualConvention:
    case smi::Kind::kMacro:
    case smi::Kind::kValue:
      return false;
    default:
      return d.has_value;
  }
}

void check_oids(Checker& c, const ModuleRef& ref) {
  OidKeys keys(c.resolver());
  std::unordered_map<std::string, int> first;
  for_each_checked_definition(c, ref, [&](int d, const smi::Definition& def) {
    if (!has_oid(def)) return;
    std::string key = keys.key(ref, d);
    if (key.empty()) return;
    auto placed = first.emplace(key, d);
    if (placed.second) return;
    const smi::Definition& other = c.model().definitions[static_cast<size_t>(placed.first->second)];
    if (other.name.text() == def.name.text()) return;
    c.add(Code::kDuplicateOid, def.name.token,
          quoted(def.name.text()) + " is registered at the same OBJECT IDENTIFIER as " +
              quoted(other.name.text()) + " (line " +
              std::to_string(c.file().line_of(other.name.token)) + ")",
          "give one of them another number");
  });
}

// Reports an IMPORTS clause that lost a FROM before a module's name, once;
// true when it did. (Where a macro follows the name, reading took the name
// for a definition: check_syntax reports that.)
bool lost_from(Checker& c, const ModuleRef& ref) {
  for (const smi::Import& import : ref.mod().imports) {
    if (!names_a_module(import.name.text())) continue;
    c.add(Code::kSyntaxError, import.name.token, "syntax error at " + c.text(import.name.token),
          "expected 'FROM' before it");
    c.set_imports_broken(ref.module);
    return true;
  }
  return false;
}

}  // namespace

void check_imports(Checker& c) {
  Resolver& r = c.resolver();
  for (const ModuleRef& ref : checked_modules(c)) {
    if (imports_broken(c, ref) || lost_from(c, ref)) continue;
    std::set<std::string_view> missing;
    std::set<int> undefined;
    for (const smi::Import& import : ref.mod().imports) {
      std::string_view module = import.module.text();
      std::string_view name = import.name.text();
      if (module == ref.mod().name.text() || c.past_open_text(import.name.token)) continue;
      FoundModule f = r.library().find(ref, module);
      if (f.origin == Origin::kMissing) {
        if (missing.insert(module).second)
          c.add(Code::kModuleNotFound, import.module.token,
                "module " + quoted(module) + " is in none of the -I directories",
                "add the directory that holds it with -I");
      } else if (f.origin == Origin::kStandard) {
        if (standard_name(module, name) != nullptr) continue;
        const StandardName* home = standard_home(name, smiv2(ref));
        NearestName nearest(name);
        for_each_standard_name([&](const StandardName& n) {
          if (n.module == module) nearest.offer(n.name);
        });
        undefined.insert(import.name.token);
        c.add(Code::kImportNotDefined, import.name.token,
              quoted(name) + " is not defined in " + quoted(module),
              home != nullptr ? "it is defined in " + std::string(home->module) : nearest.hint());
      } else if (f.origin == Origin::kFile && !(f.ref == ref)) {
        if (f.ref.model().find(f.ref.module, name) >= 0) continue;
        std::string hint;
        if (const smi::Import* again = Resolver::import_of(f.ref, name)) {
          hint = quoted(module) + " imports it from " + quoted(again->module.text()) +
                 "; import it from there";
        } else {
          NearestName nearest(name);
          for (int d : f.ref.mod().definitions)
            nearest.offer(f.ref.model().definitions[static_cast<size_t>(d)].name.text());
          hint = nearest.hint();
        }
        undefined.insert(import.name.token);
        c.add(Code::kImportNotDefined, import.name.token,
              quoted(name) + " is not defined in " + quoted(module), hint);
      }
    }
    // A quoted text left open swallows the names that the module uses.
    if (c.wants_style() && !c.has_open_text()) check_unused_imports(c, ref, undefined);
  }
}

void check_names(Checker& c) {
  const smi::Model& m = c.model();
  std::vector<ModuleRef> refs = checked_modules(c);
  std::vector<int> checked(m.modules.size(), 0);  // 1: checked, 2: checked, imports broken
  for (const ModuleRef& ref : refs)
    checked[static_cast<size_t>(ref.module)] = imports_broken(c, ref) ? 2 : 1;
  Resolver& r = c.resolver();
  for (const smi::NameUse& use : m.uses) {
    if (use.module < 0 || checked[static_cast<size_t>(use.module)] != 1 || m.is_quoted(use.token) ||
        c.past_open_text(use.token))
      continue;
    ModuleRef ref{&c.file(), use.module};
    std::string_view name = m.token_text(use.token);
    switch (use.use) {
      case smi::Use::kSequenceItem:
        continue;  // the columns of a row: check_tables
      case smi::Use::kGroup:
      case smi::Use::kRefined:
        check_refined(c, ref, use);
        continue;
      case smi::Use::kIndex:
        // SMIv1 lets an INDEX name a type, as in INDEX { INTEGER }.
        if (!smiv2(ref) && starts_upper(name)) continue;
        break;
      default:
        break;
    }
    if (!r.resolve(ref, name).visible()) report_unseen(c, ref, use.token, use.use);
  }
  for (const ModuleRef& ref : refs) {
    if (checked[static_cast<size_t>(ref.module)] != 1) continue;
    for_each_checked_definition(
        c, ref, [&](int, const smi::Definition& d) { check_macro_and_base_type(c, ref, d); });
  }
}

void check_descriptors(Checker& c) {
  for (const ModuleRef& ref : checked_modules(c)) {
    bool v2 = smiv2(ref);
    std::unordered_map<std::string_view, int> first;
    for_each_checked_definition(c, ref, [&](int d, const smi::Definition& def) {
      if (def.kind == smi::Kind::kMacro) return;
      std::string_view name = def.name.text();
      auto placed = first.emplace(name, d);
      if (!placed.second) {
        const smi::Definition& other =
            c.model().definitions[static_cast<size_t>(placed.first->second)];
        c.add(Code::kDuplicateName, def.name.token, quoted(name) + " is defined twice",
              "first defined on line " + std::to_string(c.file().line_of(other.name.token)));
      }
      bool type = def.kind == smi::Kind::kType || def.kind == smi::Kind::kTextualConvention;
      if (type && !starts_upper(name))
        c.add(Code::kNameCase, def.name.token,
              "type name " + quoted(name) + " must start with an upper-case letter");
      else if (!type && !starts_lower(name))
        c.add(Code::kNameCase, def.name.token,
              "descriptor " + quoted(name) + " must start with a lower-case letter");
      if (name.find('_') != std::string_view::npos)
        c.add(Code::kNameUnderscore, def.name.token, quoted(name) + " holds an underscore");
      if (v2 && !type && name.find('-') != std::string_view::npos)
        c.add(Code::kNameHyphen, def.name.token,
              "descriptor " + quoted(name) + " holds a hyphen, which SMIv2 does not allow");
      if (name.size() > kLongestName)
        c.add(Code::kNameLength, def.name.token,
              quoted(name) + " has " + std::to_string(name.size()) + " characters, more than " +
                  std::to_string(kLongestName));
    });
    check_oids(c, ref);
  }
}

}  // namespace telvane::lint
