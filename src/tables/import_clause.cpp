// The IMPORTS clause: records the names that a module takes from an earlier
// module of the compilation, with that module's uid: in the import table
// when the module stands in the same file, beside it when it stands in a
// file compiled ahead of it.
#include "tables/import_clause.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "tables/module_table.h"
#include "tables/standard_modules.h"

namespace telvane::tables {

namespace {

// Names waiting for their FROM; the 50th and later names of a group are
// skipped without a message, unless -big.
constexpr size_t kPendingMax = 49;

bool pending_has_room(const RunContext& run, const std::vector<std::string>& pending) {
  return run.options.big || pending.size() < kPendingMax;
}

bool is_end(const char* word) {
  return std::strcmp(word, ";") == 0;
}

int end_of_clause(char* buffer, int result) {
  std::strcpy(buffer, ";");
  return result;
}

// The group of `pending` ends with FROM `module`: its names go into the
// import table when the module is one of the file's own, and beside it when
// the module is one of a file compiled ahead of it.
void record_group(RunContext& run, const NotePlace& at, const char* module,
                  const std::vector<std::string>& pending) {
  if (is_standard_module(module)) return;
  int uid = find_module(run, module);
  if (uid < 0) {
    report(run, DiagnosticKind::VERBOSE_REMARK, at, "NOTE: Reference to unknown import '%s'\n",
           module);
    return;
  }
  if (uid > 0 && uid < run.imports.first_uid_of_file) {
    for (const std::string& name : pending)
      add_import_from_earlier_file(run, name.c_str(), uid);
    return;
  }
  for (const std::string& name : pending) {
    if (!add_import(run, name.c_str(), uid)) {
      report(run, DiagnosticKind::WARNING, at, "!? - NOTE: Import table is full.\n%s",
             kLiftLimitHint);
      return;
    }
  }
}

// What the clause reads, kept for the check of the module scan: a name
// (nullptr: a clause begins), and the module of a group. Out of the
// clause's loop, which runs on every compilation without them.
[[gnu::noinline]] void keep_read_word(ModulesRead& read, const char* name) {
  if (name == nullptr)
    read.names.clear();
  else
    read.names.emplace_back(name);
}
[[gnu::noinline]] void keep_read_group(ModulesRead& read, const char* module) {
  read.groups.push_back(ModulesRead::FromGroup{module, std::move(read.names)});
  read.names.clear();
}

}  // namespace

// Commas and white space separate words; ";" is a word of its own and is
// left unread when it ends a word. A partial word cut by the end of input
// is dropped. A word longer than kImportWordChars loses the character after
// its first kImportWordChars (unless that is ";" or the end of input), and
// the rest comes back as the next word.
int read_import_word(Reader& in, char* buffer) {
  int c;
  do
    c = in.get();
  while (c != EOF && (is_space(c) || c == ','));
  if (c == EOF) return end_of_clause(buffer, -1);
  if (c == ';') return end_of_clause(buffer, 0);

  size_t size = 0;
  for (;;) {
    buffer[size++] = static_cast<char>(c);
    buffer[size] = '\0';
    c = in.get();
    if (size == kImportWordChars) {
      if (c == ';') in.unget();
      if (c == EOF) return end_of_clause(buffer, -1);
      return 0;
    }
    if (c == EOF) return end_of_clause(buffer, -1);
    if (is_space(c) || c == ',') return 0;
    if (c == ';') {
      in.unget();
      return 0;
    }
  }
}

// Reads "a, b FROM M1 c FROM M2 ;" after IMPORTS. Gives up, leaving the
// rest of the clause to the object parser, as soon as the import table is
// full; the end of input ends the clause like its ";".
void read_import_clause(RunContext& run, Reader& in, std::vector<std::string>* names) {
  char word[kImportWordMax];
  std::vector<std::string> pending;
  ModulesRead& read = run.modules_read;
  if (read.keep) keep_read_word(read, nullptr);
  read_import_word(in, word);
  while (!is_end(word)) {
    if (import_table_full(run)) return;
    if (std::strcmp(word, "FROM") != 0) {
      if (names != nullptr) names->emplace_back(word);
      if (read.keep) keep_read_word(read, word);
      if (find_import(run, word) < 0 && pending_has_room(run, pending)) pending.emplace_back(word);
    } else {
      read_import_word(in, word);
      if (is_end(word) || import_table_full(run)) return;
      if (read.keep) keep_read_group(read, word);
      record_group(run, place_of(run.sources, in), word, pending);
      pending.clear();
    }
    read_import_word(in, word);
  }
}

}  // namespace telvane::tables
