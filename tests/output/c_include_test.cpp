// The C include generator: the exact text, the copies of the work files
// between the fixed texts, the read failures, and the text as C source.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "output/work_files_fixture.h"
#include "output/writers.h"

namespace telvane {
namespace {

using testing::ScratchDir;
using testing::WorkFiles;

constexpr const char kPreamble[] =
    "/*\n"
    "* * * * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "*\n"
    "* --  VORN - V4.3\n"
    "* --  MANAGEMENT INFORMATION BASE (MIB) DEFINITIONS:\n"
    "*\n"
    "*  * * * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "*/\n"
    "int VERSION_4_3_MIB_COMPILED_OUTPUT = 0;\n\n"
    "#define UNKNOWN      0X00 \n"
    "#define INTEGER      0X02 \n"
    "#define DISP_STR     0X03 \n"
    "#define STRING       0X04 \n"
    "#define BRANCH       0X05 \n"
    "#define OBJECT       0X06 \n"
    "#define SEQUENCE     0X30 \n"
    "#define IP_ADDR      0x60 \n"
    "#define PHYS_ADDR    0x90 \n"
    "#define COUNTER      0x41 \n"
    "#define GAUGEVAL     0x42 \n"
    "#define TIMEVAL      0x43 \n"
    "#define READ_ONLY    0x01 \n"
    "#define READ_WRITE   0x02 \n"
    "#define NO_ACCESS    0x03 \n"
    "#define WRITE_ONLY   0x04 \n"
    "\n"
    "#define TABLE        SEQUENCE\n"
    "#define ENTRY        BRANCH\n"
    "#define IDENTIFIER   BRANCH\n"
    "#define READ_CREATE  READ_WRITE\n"
    "\n"
    "typedef unsigned char BYTE;\n"
    "\n"
    "struct mib_struct\n"
    "{\n"
    "   int  number;    /* SNMP number of this object.    */\n"
    "   char *desc;     /* Unique textual description.    */\n"
    "   BYTE parent_uid;/* Unique ident for MIB of parent.*/\n"
    "   BYTE uid;       /* Unique ident for MIB.          */\n"
    "   BYTE flags;     /* Is name duplicated in MIB?     */\n"
    "   BYTE type;      /* Type of this object.           */\n"
    "   BYTE access;    /* How object may be accessed.    */\n"
    "   char *parent;   /* Link to parent description.    */\n"
    "};\n"
    "\n"
    "struct enum_index_struct\n"
    "{\n"
    "   int value;      /* Hashed index to enum_vals.     */\n"
    "   int count;      /* Number enum vals for object.   */\n"
    "   char *object;   /* Name of this object.           */\n"
    "};\n"
    "\n";

// The whole text for the given work files and closing value.
std::string expected_text(const WorkFiles& f, const std::string& closing_row) {
  return std::string(kPreamble) +
         "struct mib_struct MIB_ref[] =\n"
         "{\n" +
         f.tre +
         "\n"
         "{0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 }\n"
         "};\n\n"
         "/*\n"
         "* Tree object number ranges are indexed as follows:\n"
         "*/\n"
         "int MIB_tree_index_ref[] =\n"
         "{\n" +
         f.trx +
         "\n"
         "-1 };\n\n"
         "/*\n"
         "* Enumerated values are indexed as follows:\n"
         "*/\n"
         "struct enum_index_struct MIB_enum_index_ref[] =\n"
         "{\n"
         "/*\n"
         "*    No: Count: Object name:\n"
         "*    --  ------ ------------\n"
         "*/\n" +
         f.enx + "\n" + closing_row +
         "};\n\n"
         "/*\n"
         "* Enumerated values are:\n"
         "*/\n"
         "char *MIB_enum_vals_ref[] =\n {\n" +
         f.enm +
         "    0\n};\n"
         "\n/* END OF FILE */\n";
}

std::string generate(RunContext& run) {
  ::testing::internal::CaptureStdout();
  output::write_c_include(run);
  return ::testing::internal::GetCapturedStdout();
}

TEST(CIncludeWriter, WritesTheFooMibExample) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  install(run, f);
  EXPECT_EQ(generate(run), expected_text(f, "{    16 , 0 , 0},\n"));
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
  f.tre += testing::tree_row({7, "x", 255, 255, 0, 5, 3, "p", true});
  install(run, f);
  EXPECT_EQ(generate(run), expected_text(f, "{    16 , 0 , 0},\n"));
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

TEST(CIncludeWriter, ClosingEnumRowCarriesTheValueTotal) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  // No enumerated objects and two modules: 4 + 6 + 2 + 2 values.
  f.enx = testing::builtin_index(2);
  f.enm = testing::builtin_values({"ROOT-MIB", "FOO-MIB"});
  f.enum_total = 14;
  install(run, f);
  EXPECT_EQ(generate(run), expected_text(f, "{    14 , 0 , 0},\n"));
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

// Generates the include text of `f`, compiles it with the walker as C89 and
// returns what the walker prints ("" when a step failed).
std::string compile_and_walk(const WorkFiles& f) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, f);
  testing::write_file(dir.file("vorn_mib.h"), generate(run));
  testing::write_file(dir.file("walk.c"), kWalker);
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
