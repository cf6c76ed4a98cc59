// Reads a MIB file for what the module search needs: the modules it holds,
// the LAST-UPDATED of each, and what each imports from which module. The
// text is taken the way the compiler's passes take it (whole-line and
// inline comments, quoted texts, brace blocks outside a module, glued
// module headers, lines of any length, and the tokens that the object pass
// reads as parts of something else), so that the modules found are the
// headers that the module-body pass writes, and the imports those of the
// IMPORTS clauses that the object pass reads.
#pragma once

#include <string>
#include <vector>

namespace telvane::imports {

// The names that a module imports from one other module.
struct ImportGroup {
  std::string module;              // the module named after FROM
  std::vector<std::string> names;  // what its clauses take from it, in order met

  bool operator==(const ImportGroup& other) const {
    return module == other.module && names == other.names;
  }
};

struct ScannedModule {
  std::string name;
  // The LAST-UPDATED text of its MODULE-IDENTITY when it reads as a date
  // (revision_date.h), else empty.
  std::string last_updated;
  // The modules named after FROM in its IMPORTS clauses, each once, in the
  // order met, with the names of all its groups.
  std::vector<ImportGroup> imports;

  bool operator==(const ScannedModule& other) const {
    return name == other.name && last_updated == other.last_updated && imports == other.imports;
  }
};

// Whether the names imported from a module bring a type: one of them begins
// with a capital letter. (Macros begin with one too, but they come from the
// SMI modules, which are never compiled.)
bool brings_type(const ImportGroup& group);

// Reads the whole file. False when it cannot be opened or read (a
// directory, a FIFO, an I/O error). A file without any header gives one
// module without a name: the compiler then takes the whole file as one
// module body, and reads its IMPORTS clauses.
bool scan_modules(const std::string& path, std::vector<ScannedModule>& modules);

// The most that is read of a file in search of its first module header.
constexpr long kHeaderSearchLimit = 1L << 20;

// The modules of a file of an -I folder, for the folder's listing: as
// scan_modules, except that a file gives no module when its first header
// does not come within kHeaderSearchLimit bytes or a NUL byte up to it
// shows that it is not text (a binary file is not read whole), or when it
// cannot be read.
std::vector<ScannedModule> scan_listed_file(const std::string& path);

}  // namespace telvane::imports
