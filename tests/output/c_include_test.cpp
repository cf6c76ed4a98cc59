// The C include generator: the work files copied between the fixed texts,
// and the text as C source, compiled and read back by small C programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "output/work_files_fixture.h"
#include "output/writers.h"

namespace telvane {
namespace {

using testing::ScratchDir;
using testing::WorkFiles;

std::string generate(RunContext& run) {
  ::testing::internal::CaptureStdout();
  output::write_c_include(run);
  return ::testing::internal::GetCapturedStdout();
}

// The arrays are the work files themselves: each is copied as it is (the
// rows, the index entries with their line ends, the value comments and the
// blanks before the line ends), in the order of the arrays, and the closing
// row of the enumeration index follows its copy with the number of values,
// right-aligned in five columns.
TEST(CIncludeWriter, HoldsTheWorkFilesAsTheyAreInTheOrderOfTheArrays) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  install(run, f);
  std::string text = generate(run);
  size_t at = 0;
  for (const std::string& part : {f.tre, f.trx, f.enx + "\n{    16 , 0 , 0},\n", f.enm}) {
    size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found + part.size();
  }
}

// With -big a module uid can pass what the C's BYTE holds: a row whose
// parent_uid or uid is above 255 refuses the text before any of it is
// written; 255 still fits.
TEST(CIncludeWriterDeathTest, BigRefusesAUidAboveOneByte) {
  using testing::Row;
  struct Case {
    Row row;
    int uid;
  };
  const Case cases[] = {
      {{7, "x", 256, 1, 0, 5, 3, "p", false}, 256},
      {{7, "x", 1, 300, 0, 5, 3, "p", false}, 300},
      {{7, "x", 1, 300, 1, 5, 3, "p", true}, 300},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    Options big;
    big.big = true;
    RunContext run = testing::make_run(dir, big);
    run.modules.names.resize(301);
    run.modules.names[c.uid] = "M" + std::to_string(c.uid);
    WorkFiles f = testing::foo_mib();
    f.tre += testing::tree_row(c.row);
    install(run, f);
    std::string message = "!? - Module uid " + std::to_string(c.uid) + " ('M" +
                          std::to_string(c.uid) +
                          "') is too big for the C include file (at most 255) - Exiting.\n";
    EXPECT_EXIT(generate(run), ::testing::ExitedWithCode(1), "^" + testing::literal_regex(message));
  }

  ScratchDir dir;
  Options big;
  big.big = true;
  RunContext run = testing::make_run(dir, big);
  WorkFiles f = testing::foo_mib();
  const std::string row = testing::tree_row({7, "x", 255, 255, 0, 5, 3, "p", true});
  f.tre += row;
  install(run, f);
  EXPECT_NE(generate(run).find(row), std::string::npos);
}
// The tree index copy: empty, ending in a full line, ending mid-line.
TEST(CIncludeWriter, TreeIndexKeepsItsLineEnds) {
  struct Case {
    std::vector<int> entries;
    const char* array;
  };
  const Case cases[] = {
      {{}, "{\n\n-1 };\n\n"},
      {{0, 1, 2, 3, 4, 5, 6},
       "{\n     0,      1,      2,      3,      4,      5,      6, \n\n-1 };\n\n"},
      {{0, 1, 2, 3, 4, 5, 6, 1234},
       "{\n     0,      1,      2,      3,      4,      5,      6, \n  1234, \n-1 };\n\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    RunContext run = testing::make_run(dir);
    WorkFiles f = testing::foo_mib();
    f.trx = testing::tree_index(c.entries);
    install(run, f);
    std::string text = generate(run);
    const std::string head = "int MIB_tree_index_ref[] =\n";
    size_t start = text.find(head) + head.size();
    EXPECT_EQ(text.substr(start, text.find("/*", start) - start), c.array);
  }
}

int run_command(const std::string& command) {
  return std::system(command.c_str());
}

// A C program that includes the text walks the arrays the way their users
// do: rows up to the all-zero element, the index up to -1, each enumeration
// through its range of values.
constexpr const char kWalker[] =
    "#include <stdio.h>\n"
    "#include \"vorn_mib.h\"\n"
    "int main(void)\n"
    "{\n"
    "  int i, n, rows;\n"
    "  for (n = 0; MIB_ref[n].desc != 0; n++)\n"
    "    printf(\"%d %s %d %d %d %d %d %s\\n\", MIB_ref[n].number, MIB_ref[n].desc,\n"
    "           MIB_ref[n].parent_uid, MIB_ref[n].uid, MIB_ref[n].flags, MIB_ref[n].type,\n"
    "           MIB_ref[n].access, MIB_ref[n].parent);\n"
    "  printf(\"objects %d\\nindex\", n);\n"
    "  for (i = 0; MIB_tree_index_ref[i] != -1; i++)\n"
    "    printf(\" %d\", MIB_tree_index_ref[i]);\n"
    "  printf(\"\\n\");\n"
    "  for (n = 0; MIB_enum_index_ref[n].object != 0; n++) {\n"
    "    const struct enum_index_struct *e = &MIB_enum_index_ref[n];\n"
    "    printf(\"%s:\", e->object);\n"
    "    for (i = e->value; i < e->value + e->count; i++)\n"
    "      printf(\" %s\", MIB_enum_vals_ref[i]);\n"
    "    printf(\"\\n\");\n"
    "  }\n"
    "  rows = n;\n"
    "  n = 0;\n"
    "  while (MIB_enum_vals_ref[n] != 0)\n"
    "    n++;\n"
    "  printf(\"total %d values %d\\n\", MIB_enum_index_ref[rows].value, n);\n"
    "  printf(\"%s %s\\n\", READ_CREATE == READ_WRITE ? \"codes\" : \"?\",\n"
    "         TABLE == 0x30 && IDENTIFIER == 5 ? \"ok\" : \"?\");\n"
    "  return 0;\n"
    "}\n";

// A C program that includes the text and prints what the declarations give
// it: the version marker, the code macros and their aliases, the BYTE type,
// and the members of both structures, by name, from initialisers written in
// the order of the rows' fields.
constexpr const char kDeclarationReader[] =
    "#include <stdio.h>\n"
    "#include \"vorn_mib.h\"\n"
    "static const struct mib_struct row = {7, \"x\", 1, 2, 3, 4, 5, \"p\"};\n"
    "static const struct enum_index_struct values = {12, 3, \"o\"};\n"
    "int main(void)\n"
    "{\n"
    "  BYTE most = (BYTE)-1;\n"
    "  printf(\"version %d\\n\", VERSION_4_3_MIB_COMPILED_OUTPUT);\n"
    "  printf(\"types %d %d %d %d %d %d %d %d %d %d %d %d\\n\", UNKNOWN, INTEGER, DISP_STR,\n"
    "         STRING, BRANCH, OBJECT, SEQUENCE, IP_ADDR, PHYS_ADDR, COUNTER, GAUGEVAL, TIMEVAL);\n"
    "  printf(\"access %d %d %d %d\\n\", READ_ONLY, READ_WRITE, NO_ACCESS, WRITE_ONLY);\n"
    "  printf(\"aliases %d %d %d %d\\n\", TABLE, ENTRY, IDENTIFIER, READ_CREATE);\n"
    "  printf(\"byte %d %d\\n\", (int)sizeof(BYTE), (int)most);\n"
    "  printf(\"row %d %s %d %d %d %d %d %s\\n\", row.number, row.desc, row.parent_uid, row.uid,\n"
    "         row.flags, row.type, row.access, row.parent);\n"
    "  printf(\"enum %d %d %s\\n\", values.value, values.count, values.object);\n"
    "  return 0;\n"
    "}\n";

// Generates the include text of `f` (a run with `options`), compiles it and
// `program` as C89 and returns what the program prints ("" when a step
// failed).
std::string compile_and_walk(const WorkFiles& f, const char* program = kWalker,
                             const Options& options = Options()) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir, options);
  install(run, f);
  testing::write_file(dir.file("vorn_mib.h"), generate(run));
  testing::write_file(dir.file("walk.c"), program);
  const std::string in = "cd '" + dir.path() + "' && ";
  EXPECT_EQ(run_command(in + "cc -std=c89 -pedantic-errors -x c -c vorn_mib.h -o vorn_mib.o"), 0);
  EXPECT_EQ(run_command(in + "cc -std=c89 -pedantic-errors walk.c -o walk"), 0);
  EXPECT_EQ(run_command(in + "./walk > walk.out"), 0);
  return testing::read_file(dir.file("walk.out"));
}

bool have_c_compiler() {
  return run_command("command -v cc >/dev/null 2>&1") == 0;
}

TEST(CIncludeWriter, CompilesAsC89AndReadsBackThroughTheArrays) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler";
  EXPECT_EQ(compile_and_walk(testing::foo_mib()),
            "1 / 0 0 0 5 3 internet\n"
            "1 directory 0 0 0 5 3 /\n"
            "1 enterprises 0 0 0 5 3 private\n"
            "1 fooStatus 1 1 0 2 1 foo\n"
            "2 mgmt 0 0 0 5 3 /\n"
            "3 experimental 0 0 0 5 3 /\n"
            "4 private 0 0 0 5 3 /\n"
            "98 nmenv 0 0 0 5 3 /\n"
            "99 foo 0 1 0 5 3 enterprises\n"
            "99 nmAgentTable 0 0 0 48 3 /\n"
            "objects 10\n"
            "index 0 4 5 6 7 8\n"
            "EntryStatus: valid(1) creatRequest(2) underCreation(3) invalid(4)\n"
            "RowStatus: active(1) notInService(2) notReady(3) createAndGo(4) createAndWait(5) "
            "distroy(6)\n"
            "TruthValue: true(1) false(2)\n"
            "mcCurrentMIB: ROOT-MIB(1) FOO-MIB(2)\n"
            "fooStatus: up(1) down(2)\n"
            "total 16 values 16\n"
            "codes ok\n");
}

TEST(CIncludeWriter, DeclaresTheCodesAndStructuresThatTheRowsUse) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler";
  EXPECT_EQ(compile_and_walk(testing::foo_mib(), kDeclarationReader),
            "version 0\n"
            "types 0 2 3 4 5 6 48 96 144 65 66 67\n"
            "access 1 2 3 4\n"
            "aliases 48 5 5 2\n"
            "byte 1 255\n"
            "row 7 x 1 2 3 4 5 p\n"
            "enum 12 3 o\n");
}

// The closing element of MIB_enum_index_ref carries the number of values:
// with no enumerated objects and two modules, 4 + 6 + 2 + 2.
TEST(CIncludeWriter, ClosingEnumerationRowCarriesTheNumberOfValues) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler";
  WorkFiles f = testing::foo_mib();
  f.enx = testing::builtin_index(2);
  f.enm = testing::builtin_values({"ROOT-MIB", "FOO-MIB"});
  f.enum_total = 14;
  std::string walked = compile_and_walk(f);
  EXPECT_NE(walked.find("mcCurrentMIB: ROOT-MIB(1) FOO-MIB(2)\ntotal 14 values 14\n"),
            std::string::npos)
      << walked;
}

// With -big, a module uid of 255 is the largest that the one-byte members
// hold: it reads back whole.
TEST(CIncludeWriter, BigKeepsAUidOf255InItsByte) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler";
  Options big;
  big.big = true;
  WorkFiles f = testing::foo_mib();
  f.tre += testing::tree_row({7, "x", 255, 255, 1, 5, 3, "p", true});
  std::string walked = compile_and_walk(f, kWalker, big);
  EXPECT_NE(walked.find("\n7 x 255 255 1 5 3 p\nobjects 11\n"), std::string::npos) << walked;
}

// Names that a C string or comment cannot take as they are: a backslash, a
// double quote, a trigraph that would make a backslash, a "*/" in a comment.
// The include text once broke on each; the names reach the arrays unchanged.
TEST(CIncludeWriter, NamesThatCannotStandInCAsTheyAreStillCompile) {
  if (!have_c_compiler()) GTEST_SKIP() << "no C compiler";
  // "e??/" without a trigraph in this source.
  const std::string trigraph = std::string("e?") + "?/";
  WorkFiles f;
  f.tre = testing::tree_rows({
      {1, "q\\", 1, 1, 0, 5, 3, "enterprises", false},
      {2, "\"", 1, 1, 0, 5, 3, "enterprises", false},
      {3, "x*/", 1, 1, 0, 5, 3, trigraph, true},
  });
  f.trx = testing::tree_index({0, 1, 2});
  f.enx = testing::builtin_index(1) + testing::index_row(13, 2, "x*/");
  f.enm = testing::builtin_values({"ROOT-MIB"}) + testing::value_comment("x*/") +
          testing::source_value("a/*b(1)") + testing::source_value("c\\d\"(2)");
  f.enum_total = 15;
  std::string walked = compile_and_walk(f);
  EXPECT_EQ(walked.substr(0, walked.find("objects")),
            "1 q\\ 1 1 0 5 3 enterprises\n"
            "2 \" 1 1 0 5 3 enterprises\n"
            "3 x*/ 1 1 0 5 3 " +
                trigraph + "\n");
  EXPECT_NE(walked.find("x*/: a/*b(1) c\\d\"(2)\n"), std::string::npos) << walked;
  EXPECT_NE(walked.find("total 15 values 15\n"), std::string::npos) << walked;
}

}  // namespace
}  // namespace telvane
