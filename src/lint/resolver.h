// Names and types as a module sees them: what a name used in a module is
// (its own definition, one it imports, one of the SMI's), and what a SYNTAX
// comes to through the chain of textual conventions, across the modules of
// the library.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "lint/library.h"
#include "lint/smi_modules.h"
#include "smi/model.h"
#include "smi/standard_types.h"

namespace telvane::lint {

enum class Seen {
  kLocal,     // the module defines it
  kImported,  // it imports it, and the module it comes from defines it
  kStandard,  // it imports it from one of the SMI's modules, which defines it
  kTrusted,   // it imports it from a module whose definitions are not known
  kRoot,      // an ASN.1 root of the tree
  kNone,      // the module neither defines nor imports it
};

struct Resolved {
  Seen seen = Seen::kNone;
  ModuleRef where;  // the module whose definition it is (kLocal, kImported)
  int definition = -1;
  const StandardName* standard = nullptr;  // kStandard
  const smi::Import* import = nullptr;     // the import that brings it

  const smi::Definition* def() const {
    return definition < 0 ? nullptr : &where.model().definitions[static_cast<size_t>(definition)];
  }
  bool visible() const { return seen != Seen::kNone; }
};

// What a SYNTAX comes to. Each restriction is the innermost of the chain
// (the syntax's own first, then those of the types it names in turn).
struct TypeFacts {
  bool known = false;     // the chain reached a base type
  std::string_view base;  // "INTEGER", "Integer32", "OCTET STRING", "Counter", ...
  const std::vector<smi::NamedNumber>* named = nullptr;
  const std::vector<smi::Limit>* sizes = nullptr;
  const std::vector<smi::Limit>* ranges = nullptr;
};

// The families of base types that the checks tell apart.
enum class BaseFamily { kUnknown, kSigned, kUnsigned, kCounter, kTicks, kString, kOid, kBits };
BaseFamily family_of(std::string_view base);

class Resolver {
 public:
  explicit Resolver(Library& library) : library_(library) {}

  Library& library() { return library_; }

  // The import of `name` by `in`, or nullptr.
  static const smi::Import* import_of(const ModuleRef& in, std::string_view name);

  Resolved resolve(const ModuleRef& in, std::string_view name);

  TypeFacts type_facts(const ModuleRef& in, const smi::Syntax& s);

  // The names of the types that syntax `s` comes through: its own type
  // name, then the type name of each type it names in turn ("EntryStatus",
  // "INTEGER").
  std::vector<std::string_view> type_chain(const ModuleRef& in, const smi::Syntax& s);

 private:
  struct StandardFacts {
    std::vector<smi::Limit> sizes;
    std::vector<smi::Limit> ranges;
    std::vector<smi::NamedNumber> named;
  };
  void take_standard(const smi::StandardType& t, TypeFacts& f);

  Library& library_;
  std::map<const smi::StandardType*, StandardFacts> standard_facts_;
};

}  // namespace telvane::lint
