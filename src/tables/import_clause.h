// The IMPORTS clause: records imported names with the uid of their module.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/token_history.h"

namespace telvane {
struct RunContext;
class Reader;
namespace tables {

// A clause word keeps at most this many characters.
constexpr size_t kImportWordChars = kTextMax - 1;
// Size of a clause word's buffer: a token buffer, room for the longest
// word, its NUL and one byte more.
constexpr size_t kImportWordMax = kTokenMax;

// Reads the next word of a clause into `buffer` (kImportWordMax bytes):
// commas and white space separate words, ";" is a word of its own. 0, or -1
// at the end of input (the buffer then holds ";").
int read_import_word(Reader& in, char* buffer);

// Consumes a clause up to its ";" (right after the word IMPORTS). When
// `names` is given, every name that the clause imports is appended to it.
void read_import_clause(RunContext& run, Reader& in, std::vector<std::string>* names = nullptr);

}  // namespace tables
}  // namespace telvane
