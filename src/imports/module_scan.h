// Reads a MIB file for what the module search needs: the modules it holds
// and the modules that each imports from. The text is taken the way the
// compiler's text passes take it (whole-line and inline comments, quoted
// texts, brace blocks outside a module, 1023-character lines), so that the
// headers and IMPORTS clauses found are the ones the compilation will see.
#pragma once

#include <string>
#include <vector>

namespace telvane::imports {

struct ScannedModule {
  std::string name;
  // The modules named after FROM in its IMPORTS clauses, each once, in the
  // order met.
  std::vector<std::string> imports;
};

// Reads the whole file. False when it cannot be opened or read (a
// directory, a FIFO, an I/O error); a file without any header gives true
// and no module.
bool scan_modules(const std::string& path, std::vector<ScannedModule>& modules);

// The most a header search reads of one file before giving it up.
constexpr long kHeaderSearchLimit = 1L << 20;

// The name of the first module header of the file, reading no further than
// that header: "" when there is none in the first kHeaderSearchLimit bytes,
// when a NUL byte shows that the file is not text, or when it cannot be
// read.
std::string first_module_name(const std::string& path);

}  // namespace telvane::imports
