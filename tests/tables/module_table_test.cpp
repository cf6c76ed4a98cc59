// The module table, the import table and their start-up set-up.
#include "tables/module_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/run_context.h"
#include "support/test_support.h"

namespace telvane::tables {
namespace {

using telvane::testing::make_run;
using telvane::testing::ScratchDir;

using Imports = std::vector<std::pair<std::string, int>>;

// Checks the tables that give modules their uids and tell which module a parent name belongs to.
// Each test starts from make_run, which seeds ROOT-MIB as uid 0 and the root imports, then adds
// modules or imports and looks them up. parent_module_uid joins the two tables: it takes the uid
// of a matching import and otherwise the current module's. The limits of both tables are tested at
// their last free place and just past it.
Imports imports_of(const RunContext& run) {
  Imports result;
  for (const ImportEntry& e : run.imports.entries)
    result.emplace_back(e.name, e.uid);
  return result;
}

// Seeds thirteen imports instead of eight, so the tests that use it have five entries less to
// fill.
Options v2_options() {
  Options options;
  options.v2_branches = true;
  return options;
}

TEST(InitTables, SeedsTheRootModuleAndTheRootImports) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  EXPECT_EQ(run.modules.current_module, 0);
  EXPECT_EQ(run.modules.names[0], "ROOT-MIB");
  EXPECT_EQ(run.types.type_count(), 145);
  EXPECT_EQ(imports_of(run), (Imports{{"internet", 0},
                                      {"mgmt", 0},
                                      {"enterprises", 0},
                                      {"experimental", 0},
                                      {"nmenv", 0},
                                      {"nmAgentTable", 0},
                                      {"mib-2", 2},
                                      {"mib", 2}}));
}

TEST(InitTables, AddsTheSnmpV2BranchesWithV2) {
  ScratchDir dir;
  RunContext run = make_run(dir, v2_options());
  // The five added names stand before mib-2 and mib, which move from indexes 6 and 7 to 11 and 12.
  // The comparison covers order as well as content.
  EXPECT_EQ(imports_of(run), (Imports{{"internet", 0},
                                      {"mgmt", 0},
                                      {"enterprises", 0},
                                      {"experimental", 0},
                                      {"nmenv", 0},
                                      {"nmAgentTable", 0},
                                      {"security", 0},
                                      {"snmpV2", 0},
                                      {"snmpDomains", 0},
                                      {"snmpProxys", 0},
                                      {"snmpModules", 0},
                                      {"mib-2", 2},
                                      {"mib", 2}}));
}

TEST(InitTables, ResetsTablesThatWereUsed) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  add_module(run, "A", NotePlace());
  add_import(run, "x", 1);
  // make_run has already set the tables up once, so this second call has to clear module A and
  // import x rather than add to them.
  init_tables(run);
  EXPECT_EQ(run.modules.current_module, 0);
  EXPECT_EQ(run.modules.names[1], "");
  EXPECT_EQ(run.imports.import_count(), 8);
  EXPECT_EQ(run.types.type_count(), 145);
}

TEST(AddModule, GivesUidsInHeaderOrderAndFindsTheFirstOfTwins) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  EXPECT_EQ(find_module(run, "ROOT-MIB"), 0);
  EXPECT_EQ(find_module(run, "A"), -1);
  add_module(run, "A", NotePlace());
  add_module(run, "B", NotePlace());
  add_module(run, "A", NotePlace());
  EXPECT_EQ(run.modules.current_module, 3);
  EXPECT_EQ(run.modules.names[3], "A");
  EXPECT_EQ(find_module(run, "A"), 1);
  EXPECT_EQ(find_module(run, "B"), 2);
  EXPECT_EQ(find_module(run, "b"), -1);
}

// uid 254 is the last: the 255th header and every later one report the full
// table and take uid 254 in turn.
TEST(AddModule, ReusesTheLastUidWhenTheTableIsFull) {
  for (bool pedantic : {false, true}) {
    ScratchDir dir;
    Options options;
    options.pedantic = pedantic;
    RunContext run = make_run(dir, options);
    ::testing::internal::CaptureStderr();
    // ROOT-MIB holds uid 0, so these 254 headers take uids 1 to 254 and fill the table without a
    // note.
    for (int i = 1; i <= 254; ++i)
      add_module(run, ("M" + std::to_string(i)).c_str(), NotePlace());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run.modules.current_module, 254);

    ::testing::internal::CaptureStderr();
    add_module(run, "Late1", NotePlace());
    add_module(run, "Late2", NotePlace());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "!? - NOTE: MIB name table is full.\n"
              "Use -big to lift this limit.\n"
              "!? - NOTE: MIB name table is full.\n"
              "Use -big to lift this limit.\n");
    EXPECT_EQ(run.modules.current_module, 254);
    EXPECT_EQ(run.modules.names[254], "Late2");
    EXPECT_EQ(run.modules.names[253], "M253");
    // Late1 took the place of M254 and Late2 then that of Late1, so the older name can no longer
    // be found, while M253 below it is untouched.
    EXPECT_EQ(find_module(run, "M254"), -1);
    EXPECT_EQ(run.error_count, pedantic ? 2 : 0);
  }
}

// With -big every module gets a uid of its own, past 254, without a note;
// a name met twice is still found at its first uid.
TEST(AddModule, BigGivesEveryModuleItsOwnUid) {
  ScratchDir dir;
  Options options;
  options.big = true;
  RunContext run = make_run(dir, options);
  ::testing::internal::CaptureStderr();
  for (int i = 1; i <= 300; ++i)
    add_module(run, ("M" + std::to_string(i)).c_str(), NotePlace());
  // The second M7 becomes module 301, yet a lookup by name still gives 7. An unknown parent gets
  // 301, since the fallback is the current module's uid and not a search for its name.
  add_module(run, "M7", NotePlace());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(run.modules.current_module, 301);
  EXPECT_EQ(run.modules.names[300], "M300");
  EXPECT_EQ(run.modules.names[301], "M7");
  EXPECT_EQ(find_module(run, "M300"), 300);
  EXPECT_EQ(find_module(run, "M7"), 7);
  EXPECT_EQ(find_module(run, "ROOT-MIB"), 0);
  EXPECT_EQ(parent_module_uid(run, "anything"), 301);
  EXPECT_EQ(run.error_count, 0);
}

TEST(ParentModuleUid, UsesTheImportTableElseTheCurrentModule) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  EXPECT_EQ(parent_module_uid(run, "foo"), 0);  // before any module: ROOT-MIB
  add_module(run, "A", NotePlace());
  // Only A has been added, as uid 1, so the 2 for mib-2 and mib comes from their seeded entries
  // and not from a module in the table. MIB-2 shows that case matters; directory and private are
  // not seeded, and snmpV2 is not without v2_branches, so they fall back to A.
  const std::pair<const char*, int> cases[] = {
      {"mib-2", 2}, {"mib", 2},    {"internet", 0},  {"enterprises", 0}, {"MIB-2", 1},
      {"foo", 1},   {"snmpV2", 1}, {"directory", 1}, {"private", 1},     {"", 1}};
  for (const auto& c : cases)
    EXPECT_EQ(parent_module_uid(run, c.first), c.second) << c.first;

  RunContext v2 = make_run(dir, v2_options());
  add_module(v2, "A", NotePlace());
  EXPECT_EQ(parent_module_uid(v2, "snmpV2"), 0);
  EXPECT_EQ(parent_module_uid(v2, "snmpModules"), 0);
}

TEST(AddImport, HoldsFortyNineEntriesAndTheFirstOfTwinsWins) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  // The eight seeded entries and these 41 make 49. Entry n1 is therefore at index 8 + 1 = 9, and
  // n41 is refused without being stored.
  for (int i = 0; i < 41; ++i)
    ASSERT_TRUE(add_import(run, ("n" + std::to_string(i)).c_str(), 1 + i % 2)) << i;
  EXPECT_FALSE(add_import(run, "n41", 1));
  EXPECT_EQ(run.imports.import_count(), 49);
  EXPECT_EQ(find_import(run, "n41"), -1);
  EXPECT_EQ(find_import(run, "n1"), 9);

  RunContext v2 = make_run(dir, v2_options());
  // Thirteen seeded entries leave room for 36. add_import accepts the same name again and again,
  // each time with another uid; the search stops at the first, index 13, whose uid is 0.
  for (int i = 0; i < 36; ++i)
    ASSERT_TRUE(add_import(v2, "twin", i));
  EXPECT_FALSE(add_import(v2, "more", 0));
  EXPECT_EQ(find_import(v2, "twin"), 13);
  EXPECT_EQ(parent_module_uid(v2, "twin"), 0);
}

TEST(AddImport, KeepsAtMost259CharactersOfAName) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  // A name that is too long is cut, not refused: the call succeeds and the last 41 of the 300
  // characters are dropped.
  ASSERT_TRUE(add_import(run, std::string(300, 'x').c_str(), 1));
  EXPECT_EQ(run.imports.entries.back().name, std::string(259, 'x'));
}

}  // namespace
}  // namespace telvane::tables
