// The IMPORTS clause: its word reader and what a clause records.
#include "tables/import_clause.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/reader.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "support/test_support.h"
#include "tables/module_table.h"

namespace telvane::tables {
namespace {

using telvane::testing::make_run;
using telvane::testing::ScratchDir;

using Words = std::vector<std::pair<std::string, int>>;

// Runs the IMPORTS reader over small files in a scratch directory, at two levels. The word cases
// call read_import_word alone and compare the words and results up to the first -1. The clause
// cases run read_import_clause on a prepared context, then check the import table, stderr, the
// error count and the next token, since parsing goes on from the same reader. Two longer tests
// cover a full import table and names that come from modules of earlier files.
struct WordCase {
  const char* title;
  std::string input;
  Words words;  // up to and including the first result -1
};

// GoogleTest finds this overload by the argument's namespace and prints the title when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const WordCase& c, std::ostream* os) {
  *os << c.title;
}

class ImportWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ImportWords, SplitsOnBlanksCommasAndSemicolons) {
  const WordCase& c = GetParam();
  ScratchDir dir;
  Reader in;
  ASSERT_TRUE(in.open(dir.write("clause", c.input)));
  Words words;
  char buffer[kImportWordMax];
  int result;
  // The result -1 ends the loop after its word is stored, so the expected lists include it. The
  // limit of 10 words stops a reader that never reports the end from hanging the test.
  do {
    result = read_import_word(in, buffer);
    words.emplace_back(buffer, result);
  } while (result == 0 && words.size() < 10);
  EXPECT_EQ(words, c.words);
}

// The longest piece a word can hold in these cases. With "yz " after it, the y is lost and z
// starts the next word; a semicolon in the same place is kept and comes back as a word.
const std::string x258(258, 'x');

// A real semicolon comes back as ";" with result 0, and the end of input as ";" with -1, so a
// caller can stop on the word alone. A word needs a delimiter after it: "ab" at the end of input
// is dropped, while 257 characters and a blank come back whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportWords,
    ::testing::Values(
        WordCase{"CommaList", " a , b,c ;\n", {{"a", 0}, {"b", 0}, {"c", 0}, {";", 0}, {";", -1}}},
        WordCase{"SemicolonEndsAWord", "abc;", {{"abc", 0}, {";", 0}, {";", -1}}},
        WordCase{"PartialWordAtEndIsDropped", "ab", {{";", -1}}},
        WordCase{"OnlyWhiteSpace", " \n\t,", {{";", -1}}},
        WordCase{"LongWordLosesOneCharacter", x258 + "yz ", {{x258, 0}, {"z", 0}, {";", -1}}},
        WordCase{"LongWordKeepsItsSemicolon", x258 + ";", {{x258, 0}, {";", 0}, {";", -1}}},
        WordCase{"LongWordCutByEndOfInput", x258, {{";", -1}}},
        WordCase{"LongestWholeWord",
                 std::string(257, 'x') + " ",
                 {{std::string(257, 'x'), 0}, {";", -1}}}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return info.param.title; });

struct ClauseCase {
  const char* title;
  std::vector<const char*> modules;  // headers met before the clause
  std::string clause;                // what follows the word IMPORTS
  bool verbose;
  std::vector<std::pair<std::string, int>> recorded;
  std::string err;
  std::string next_token;  // what the object parser reads after the clause
};

void PrintTo(const ClauseCase& c, std::ostream* os) {
  *os << c.title;
}

class ImportClauses : public ::testing::TestWithParam<ClauseCase> {};

TEST_P(ImportClauses, RecordsNamesOfTheInputsOwnModules) {
  const ClauseCase& c = GetParam();
  ScratchDir dir;
  Options options;
  options.verbose = c.verbose;
  // Under pedantic a full table counts as an error, so the zero error count checked below also
  // shows that the note on an unknown module is not counted.
  options.pedantic = true;
  RunContext run = make_run(dir, options);
  // Uids follow the order of these calls, from 1 up, since ROOT-MIB holds 0. For {"A", "B"} the
  // expected uids are therefore 1 and 2.
  for (const char* module : c.modules)
    add_module(run, module, NotePlace());
  Reader in;
  ASSERT_TRUE(in.open(dir.write("fm5", c.clause)));

  ::testing::internal::CaptureStderr();
  read_import_clause(run, in);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);

  std::vector<std::pair<std::string, int>> recorded;
  // The first eight entries are the ones seeded without v2_branches; what the clause added starts
  // at index 8.
  for (int i = 8; i < run.imports.import_count(); ++i)
    recorded.emplace_back(run.imports.entries[i].name, run.imports.entries[i].uid);
  EXPECT_EQ(recorded, c.recorded);
  EXPECT_EQ(run.error_count, 0);
  // Shows where the clause left the reader: past the semicolon, so "next" follows, or at the end
  // of input, where the token's text is empty.
  normalise::Token token;
  normalise::read_token(in, token);
  EXPECT_EQ(token.text(), c.next_token);
}

// In SeveralGroups, a1 is recorded with uid 1 from A; the second group adds b1 with uid 2 and
// skips a1, which is already in the table; c from RFC1155-SMI leaves no entry; b2 gets uid 2. The
// last two cases differ by one newline: it completes the module word A, and without it the whole
// group is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportClauses,
    ::testing::Values(
        ClauseCase{"Empty", {}, " ; next\n", true, {}, "", "next"},
        ClauseCase{"StandardModules",
                   {"RFC1213-MIB"},
                   " OBJECT-TYPE FROM RFC-1212 DisplayString FROM RFC1213-MIB; next\n",
                   true,
                   {},
                   "",
                   "next"},
        ClauseCase{"EarlierModule",
                   {"FOO-MIB"},
                   " fooA , fooB FROM FOO-MIB ; next\n",
                   false,
                   {{"fooA", 1}, {"fooB", 1}},
                   "",
                   "next"},
        ClauseCase{"UnknownModuleIsRemarkedUnderVerbose",
                   {},
                   " fooA , fooB FROM FOO-MIB ; next\n",
                   true,
                   {},
                   "NOTE: Reference to unknown import 'FOO-MIB'\n",
                   "next"},
        ClauseCase{"UnknownModuleIsSilentOtherwise",
                   {},
                   " a FROM FOO-MIB ; next\n",
                   false,
                   {},
                   "",
                   "next"},
        ClauseCase{"SeededNameIsSkipped",
                   {"FOO-MIB"},
                   " mib-2 , x FROM FOO-MIB ;\n",
                   false,
                   {{"x", 1}},
                   "",
                   ""},
        ClauseCase{"RootModule", {}, " a FROM ROOT-MIB ;\n", false, {{"a", 0}}, "", ""},
        ClauseCase{"SeveralGroups",
                   {"A", "B"},
                   " a1 FROM A b1 , a1 FROM B c FROM RFC1155-SMI b2 FROM B ; next\n",
                   false,
                   {{"a1", 1}, {"b1", 2}, {"b2", 2}},
                   "",
                   "next"},
        ClauseCase{"NamesAfterTheLastGroupAreDropped",
                   {"A"},
                   " a FROM A b c ; next\n",
                   false,
                   {{"a", 1}},
                   "",
                   "next"},
        ClauseCase{"FromWithoutModule", {"A"}, " a FROM ; next\n", false, {}, "", "next"},
        ClauseCase{"EndOfInputEndsTheClause", {"A"}, " a FROM A\n", false, {{"a", 1}}, "", ""},
        ClauseCase{"ModuleCutByEndOfInput", {"A"}, " a FROM A", false, {}, "", ""}),
    [](const ::testing::TestParamInfo<ClauseCase>& info) { return info.param.title; });

// 41 names fit after the 8 seeded ones. The group that meets the limit
// reports it; the clause then gives up after reading one more word, and so
// does every later clause.
TEST(ImportClause, GivesUpWhenTheImportTableIsFull) {
  for (bool pedantic : {false, true}) {
    ScratchDir dir;
    Options options;
    options.pedantic = pedantic;
    RunContext run = make_run(dir, options);
    add_module(run, "FOO-MIB", NotePlace());
    std::string clause;
    // These are n0 to n41. The first 41 take indexes 8 to 48, so n41 is the one that meets the
    // limit.
    for (int i = 0; i < 42; ++i)
      clause += " n" + std::to_string(i) + " ,";
    // After the limit, "more" is the one further word read, which leaves "rest" for the next
    // token. The second IMPORTS is there to try a later clause on the same full table.
    clause += " last FROM FOO-MIB more rest FROM FOO-MIB ;\n IMPORTS z FROM FOO-MIB ; next\n";
    Reader in;
    ASSERT_TRUE(in.open(dir.write("fm5", clause)));

    ::testing::internal::CaptureStderr();
    read_import_clause(run, in);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "!? - NOTE: Import table is full.\nUse -big to lift this limit.\n");
    EXPECT_EQ(run.imports.import_count(), 49);
    EXPECT_EQ(run.imports.entries[48].name, "n40");
    EXPECT_EQ(run.error_count, pedantic ? 1 : 0);

    normalise::Token token;
    normalise::read_token(in, token);
    EXPECT_EQ(token.text(), "rest");
    normalise::read_token(in, token);  // FROM
    normalise::read_token(in, token);  // FOO-MIB
    normalise::read_token(in, token);  // ;
    normalise::read_token(in, token);
    ASSERT_EQ(token.text(), "IMPORTS");

    ::testing::internal::CaptureStderr();
    // This clause reads z and gives up without a second message, so FROM is the next token.
    read_import_clause(run, in);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    normalise::read_token(in, token);
    EXPECT_EQ(token.text(), "FROM");
  }
}

// With files compiled ahead of the input, each file starts with the seeded
// table; names it imports from a module of an earlier file are kept apart,
// so that the file has all the table's room for its own modules' names, as
// it would alone, and objects hanging from them still get their module.
TEST(ImportClause, NamesFromEarlierFilesTakeNoRoomInTheTable) {
  ScratchDir dir;
  Options options;
  options.verbose = true;
  RunContext run = make_run(dir, options);
  add_module(run, "EARLY-MIB", NotePlace());  // uid 1, a file compiled before
  // The call comes between the two modules: EARLY-MIB then counts as belonging to an earlier file
  // and OWN-MIB to the current one.
  start_import_file(run);
  add_module(run, "OWN-MIB", NotePlace());  // uid 2, the file's own
  std::string clause;
  // With "last" the group has 61 names, more than the 41 free entries of the table and more than
  // the 49 names a group keeps. Neither produces a message here, even under verbose.
  for (int i = 0; i < 60; ++i)
    clause += " e" + std::to_string(i) + " ,";
  clause += " last FROM EARLY-MIB own FROM OWN-MIB ; next\n";
  Reader in;
  ASSERT_TRUE(in.open(dir.write("fm5", clause)));
  ::testing::internal::CaptureStderr();
  read_import_clause(run, in);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(run.imports.import_count(), 9);
  EXPECT_EQ(run.imports.entries[8].name, "own");
  EXPECT_EQ(parent_module_uid(run, "own"), 2);
  EXPECT_EQ(parent_module_uid(run, "e0"), 1);
  EXPECT_EQ(parent_module_uid(run, "e48"), 1);
  EXPECT_EQ(parent_module_uid(run, "e49"), 2);  // the 50th name of a group is dropped
  EXPECT_EQ(parent_module_uid(run, "mib-2"), 2);
  // A new file forgets the names kept apart as well as the table's own additions, so e0 falls back
  // to the current module, uid 2.
  start_import_file(run);
  EXPECT_EQ(run.imports.import_count(), 8);
  EXPECT_EQ(parent_module_uid(run, "e0"), 2);
}

}  // namespace
}  // namespace telvane::tables
