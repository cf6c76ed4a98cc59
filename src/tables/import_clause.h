// The IMPORTS clause: records imported names with the uid of their module.
#pragma once

namespace telvane {
struct RunContext;
class Reader;
namespace tables {

// Word size of the clause reader: at most 258 characters and a NUL.
constexpr int kImportWordMax = 260;

// Reads the next word of a clause into `buffer` (kImportWordMax bytes):
// commas and white space separate words, ";" is a word of its own. 0, or -1
// at the end of input (the buffer then holds ";").
int read_import_word(Reader& in, char* buffer);

// Consumes a clause up to its ";" (right after the word IMPORTS).
void read_import_clause(RunContext& run, Reader& in);

}  // namespace tables
}  // namespace telvane
