// Hostile and oversized inputs: huge lines and tokens, floods of braces,
// modules, types and imports, names that make long work-file lines, numbers
// far past 32 bits, every byte value, and files cut off in the middle of a
// construct. Each run must end normally with the diagnostics and output
// that the rules give for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "base/database_format.h"
#include "e2e/harness.h"
#include "show/database_reader.h"

namespace telvane::e2e {
namespace {

constexpr size_t kTenMegabytes = 10 * 1000 * 1000;

struct Outcome {
  RunResult run;
  std::string db;  // the database, when the run wrote one
};

Outcome compile(const std::string& input, std::vector<std::string> args = {}) {
  Sandbox box;
  box.write("in.mib", input);
  Invocation invocation;
  invocation.args = std::move(args);
  invocation.args.push_back("in.mib");
  Outcome outcome;
  outcome.run = box.run(invocation);
  outcome.db = box.read("vorn.mdb");
  return outcome;
}

// The diagnostics of a database run: banner, creation line, `notes`, the
// VORN-MIB warning, the summary and the closing line.
std::string database_run_err(const std::string& notes, int errors) {
  return banner() + kCreating + notes + kVornWarning + "Telvane: " + std::to_string(errors) +
         " error(s).\n" + kFileCreated;
}

// Compares long texts by their first differing line, which keeps a failure
// readable where the texts run to thousands of lines.
void expect_same_text(const std::string& expected, const std::string& actual) {
  if (expected == actual) return;
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
    ++at;
  size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  ADD_FAILURE() << "texts differ at byte " << at << " (sizes " << expected.size() << " and "
                << actual.size() << ")\nexpected: " << expected.substr(line_start, 200)
                << "\nactual:   " << actual.substr(line_start, 200);
}

void expect_same(const Outcome& expected, const Outcome& actual) {
  EXPECT_EQ(expected.run.status, actual.run.status) << actual.run.describe();
  expect_same_text(expected.run.err, actual.run.err);
  expect_same_text(expected.run.out, actual.run.out);
  expect_same_text(expected.db, actual.db);
}

// ---------------------------------------------------------------------------
// A source line is never cut: a line of 10 MB of words, a token of 10 MB
// and a quoted text of 10 MB on one line compile exactly like the same line
// with a short run in their place, and the definition at the end of the
// line is kept.

struct LongLine {
  const char* name;
  std::string (*line)(size_t size);
};

std::string words(size_t size) {
  std::string line;
  while (line.size() < size)
    line += "word ";
  return line;
}

std::string one_token(size_t size) {
  return std::string(size, 't');
}

std::string quoted_text(size_t size) {
  return "x OBJECT-TYPE DESCRIPTION \"" + std::string(size, 'q') + "\" ::= { enterprises 1 }";
}

void PrintTo(const LongLine& c, std::ostream* os) {
  *os << c.name;
}

class HugeLine : public testing::TestWithParam<LongLine> {};

TEST_P(HugeLine, IsReadWholeToItsLastDefinition) {
  std::string before = "x OBJECT IDENTIFIER ::= { enterprises 7 }\n";
  std::string tail = " y OBJECT IDENTIFIER ::= { x 1 }\n";
  Outcome whole = compile(module_text("X-MIB", before + GetParam().line(kTenMegabytes) + tail));
  Outcome short_line = compile(module_text("X-MIB", before + GetParam().line(300) + tail));
  expect_same(short_line, whole);
  EXPECT_EQ(database_run_err("", 1), whole.run.err);
  EXPECT_NE(std::string::npos, whole.db.find(" y "));
}

INSTANTIATE_TEST_SUITE_P(TenMegabytes, HugeLine,
                         testing::Values(LongLine{"Words", words}, LongLine{"Token", one_token},
                                         LongLine{"QuotedText", quoted_text}),
                         [](const testing::TestParamInfo<LongLine>& info) {
                           return std::string(info.param.name);
                         });

// Only the line feeds of a quoted text count: a description of 10 MB over
// 100,000 lines compiles like 100,000 empty lines between the quotes.
TEST(HugeDescription, CompilesLikeItsLineFeeds) {
  std::string text;
  std::string blank;
  for (int i = 0; i < 100000; ++i) {
    text += std::string(99, 'd') + "\n";
    blank += "\n";
  }
  auto source = [](const std::string& description) {
    return module_text("X-MIB", "x OBJECT-TYPE SYNTAX INTEGER { a(1) }\nDESCRIPTION \"" +
                                    description +
                                    "\" ::= { enterprises 1 }\ny OBJECT-TYPE ::= { x 1 y }\n");
  };
  Outcome whole = compile(source(text));
  Outcome empty = compile(source(blank));
  expect_same(empty, whole);
  // The improper value after the description is reported at its own line.
  EXPECT_NE(std::string::npos,
            whole.run.err.find("!? - NOTE: Improper assignment format (Near line: 100004)\n"))
      << whole.run.err.substr(0, 2000);
}

// ---------------------------------------------------------------------------
// Floods.

std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i)
    result += text;
  return result;
}

// 100,000 braces, 100 to a line (so the notes name 1,000 lines),
// each after a letter, so that none opens right inside another: every '{'
// after the first is unmatched, and the last stays open. The count passes
// 255, so the status is 255.
TEST(Flood, HundredThousandOpeningBraces) {
  std::string body;
  std::string notes;
  for (int line = 2; line < 1002; ++line) {
    body += repeated("a{", 100) + "\n";
    notes +=
        repeated("!? - NOTE: Unmatched '{' brackets (Near line: " + std::to_string(line) + ")\n",
                 line == 2 ? 99 : 100);
  }
  Outcome o = compile(module_text("X-MIB", body));
  EXPECT_EQ(255, o.run.status);
  expect_same_text(database_run_err(notes + "!? - NOTE: Unbalanced '{ }' brackets.\n", 100001),
                   o.run.err);
}

// 50,000 nested pairs, the opening braces after letters: the inner opening
// braces and the outer closing ones are unmatched; the object pass skips to
// the first closing brace, and the object after the braces is compiled.
TEST(Flood, FiftyThousandNestedPairs) {
  std::string body;
  std::string notes;
  for (int line = 2; line < 502; ++line) {
    body += repeated("a{", 100) + "\n";
    notes +=
        repeated("!? - NOTE: Unmatched '{' brackets (Near line: " + std::to_string(line) + ")\n",
                 line == 2 ? 99 : 100);
  }
  for (int line = 502; line < 1002; ++line) {
    body += std::string(100, '}') + "\n";
    notes +=
        repeated("!? - NOTE: Unmatched '}' bracket (Near line: " + std::to_string(line) + ")\n",
                 line == 502 ? 99 : 100);
  }
  Outcome o = compile(module_text("X-MIB", body + "x OBJECT IDENTIFIER ::= { enterprises 3 }\n"));
  EXPECT_EQ(255, o.run.status);
  expect_same_text(database_run_err(notes, 99999), o.run.err);
  EXPECT_NE(std::string::npos, o.db.find(" 3 x 0 1 0 5 3 enterprises "));
}

// 300 module headers: from the 255th on, each says that the module table is
// full and takes uid 254, which ends up naming the last module.
TEST(Flood, ThreeHundredModuleHeaders) {
  std::string input;
  for (int i = 1; i <= 300; ++i)
    input += "M" + std::to_string(i) + "-MIB DEFINITIONS ::= BEGIN\nEND\n";
  Outcome o = compile(input);
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(database_run_err(
                repeated(std::string("!? - NOTE: MIB name table is full.\n") + kLiftHint, 46), 1),
            o.run.err);
  // Twelve built-in values and one per module table slot (255).
  EXPECT_EQ(
      0u, o.db.find(std::string(kDatabaseTag) + " " + std::string(kDatabaseNotice) + "\n8 4 267 "));
  std::string modules = "ROOT-MIB(1) ";
  for (int uid = 1; uid <= 253; ++uid)
    modules += "M" + std::to_string(uid) + "-MIB(" + std::to_string(uid + 1) + ") ";
  modules += "M300-MIB(255) ";
  ASSERT_GE(o.db.size(), modules.size());
  EXPECT_EQ(modules, o.db.substr(o.db.size() - modules.size()));
}

// With -big each of the 300 modules has a uid of its own and a value of
// mcCurrentMIB: twelve built-in values and 301 modules.
TEST(Flood, ThreeHundredModuleHeadersWithBig) {
  std::string input;
  std::string modules = "ROOT-MIB(1) ";
  for (int i = 1; i <= 300; ++i) {
    input += "M" + std::to_string(i) + "-MIB DEFINITIONS ::= BEGIN\nEND\n";
    modules += "M" + std::to_string(i) + "-MIB(" + std::to_string(i + 1) + ") ";
  }
  Outcome o = compile(input, {"-big"});
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(database_run_err("", 1), o.run.err);
  EXPECT_EQ(
      0u, o.db.find(std::string(kDatabaseTag) + " " + std::string(kDatabaseNotice) + "\n8 4 313 "));
  ASSERT_GE(o.db.size(), modules.size());
  EXPECT_EQ(modules, o.db.substr(o.db.size() - modules.size()));
}

// 2,000 type assignments: 878 fill the table to 1023 entries; the 879th is
// reported once (at the line after it) and the rest are dropped.
TEST(Flood, TwoThousandTypeAssignments) {
  std::string body;
  std::string listing;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "T" + std::to_string(i);
    body += name + " ::= Gauge32\n";
    if (i < 878) listing += name + std::string(30 - name.size(), ' ') + " ::= GAUGEVAL\n";
  }
  Outcome o = compile(module_text("X-MIB", body), {"-types"});
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(listing, o.run.out);
  EXPECT_EQ(banner() + "!? - NOTE: Type definition table full (Near line: 881)\n" + kLiftHint +
                kVornWarning + "Telvane: 1 error(s).\n",
            o.run.err);
}

// With -big all 2,000 are registered.
TEST(Flood, TwoThousandTypeAssignmentsWithBig) {
  std::string body;
  std::string listing;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "T" + std::to_string(i);
    body += name + " ::= Gauge32\n";
    listing += name + std::string(30 - name.size(), ' ') + " ::= GAUGEVAL\n";
  }
  Outcome o = compile(module_text("X-MIB", body), {"-types", "-big"});
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(listing, o.run.out);
  EXPECT_EQ(banner() + kVornWarning + "Telvane: 1 error(s).\n", o.run.err);
}

// 100 IMPORTS clauses of 60 names from an earlier module: 49 names wait for
// their FROM, 41 of them fit the table, the 42nd is refused with one note,
// and every later clause gives up at once.
TEST(Flood, HundredImportClausesOfSixtyNames) {
  std::string input = "A-MIB DEFINITIONS ::= BEGIN\nEND\nB-MIB DEFINITIONS ::= BEGIN\n";
  for (int clause = 0; clause < 100; ++clause) {
    input += "IMPORTS";
    for (int i = 1; i <= 60; ++i)
      input += (i == 1 ? " n" : ", n") + std::to_string(clause * 60 + i);
    input += " FROM A-MIB;\n";
  }
  input += "x41 OBJECT IDENTIFIER ::= { n41 1 }\nx42 OBJECT IDENTIFIER ::= { n42 2 }\nEND\n";
  Outcome o = compile(input);
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(database_run_err(std::string("!? - NOTE: Import table is full.\n") + kLiftHint, 1),
            o.run.err);
  // n41 was recorded with A-MIB's uid 1; n42 resolves to the current module.
  EXPECT_NE(std::string::npos, o.db.find(" 1 x41 1 2 0 5 3 n41 ")) << o.db;
  EXPECT_NE(std::string::npos, o.db.find(" 2 x42 2 2 0 5 3 n42 ")) << o.db;

  // With -big every group is recorded whole, the last name of the last
  // clause too.
  const std::string n42 = "{ n42 2 }";
  input.replace(input.find(n42), n42.size(), "{ n6000 2 }");
  Outcome big = compile(input, {"-big"});
  EXPECT_EQ(1, big.run.status);
  EXPECT_EQ(database_run_err("", 1), big.run.err);
  EXPECT_NE(std::string::npos, big.db.find(" 1 x41 1 2 0 5 3 n41 ")) << big.db;
  EXPECT_NE(std::string::npos, big.db.find(" 2 x42 1 2 0 5 3 n6000 ")) << big.db;
}

// ---------------------------------------------------------------------------
// Long names and long numbers.

// Names of 257 characters (the most a token keeps) make object lines and
// rows of well over 511 characters; they pass the sort and the reduction
// whole.
TEST(LongWorkLines, ObjectLineOver511Characters) {
  std::string parent(257, 'p');
  std::string child(257, 'c');
  Outcome o =
      compile(module_text("X-MIB", parent + " OBJECT IDENTIFIER ::= { enterprises 1 }\n" + child +
                                       " OBJECT IDENTIFIER ::= { " + parent + " 2 }\n"));
  EXPECT_EQ(1, o.run.status) << o.run.err;
  EXPECT_NE(std::string::npos, o.db.find(" 1 " + parent + " 0 1 0 5 3 enterprises "));
  EXPECT_NE(std::string::npos, o.db.find(" 2 " + child + " 1 1 0 5 3 " + parent + " "));
}

// A 30-digit object number does not fit 32 bits and is refused (the blank
// that spacing puts after the closing brace ends the reading on line 2); a
// 30-digit enumeration value is kept whole.
TEST(LongNumbers, ThirtyDigits) {
  const std::string digits = "123456789012345678901234567890";
  Outcome o = compile(module_text("X-MIB", "x OBJECT IDENTIFIER ::= { enterprises " + digits +
                                               " }\ny OBJECT-TYPE SYNTAX INTEGER { big(" + digits +
                                               ") } ::= { enterprises 2 }\n"));
  EXPECT_EQ(1, o.run.status);
  EXPECT_EQ(database_run_err("!? - NOTE: Bad object number for instance (Near line: 2)\n", 1),
            o.run.err);
  EXPECT_NE(std::string::npos, o.db.find(" big(" + digits + ") "));
  EXPECT_EQ(std::string::npos, o.db.find(" x "));
}

// ---------------------------------------------------------------------------
// Every byte value.

std::string all_bytes(bool without_quote) {
  std::string bytes;
  for (int b = 0; b < 256; ++b)
    if (!(without_quote && b == '"')) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The bytes alone: the NUL empties the first line, the quote opens a text
// that swallows the rest, and there is no module header, so there is
// nothing to compile and no database is written.
TEST(EveryByte, AloneInTheFile) {
  Outcome o = compile(all_bytes(false));
  EXPECT_EQ(3, o.run.status);
  EXPECT_EQ(banner() + kCreating +
                "!? - NOTE: Unbalanced double quote mark (After line: 2)\n"
                "!? - NOTE: No BEGIN / END keywords.\n"
                "!? - Nothing to compile: 'vorn.mdb' not written.\n" +
                kVornWarning + "Telvane: 3 error(s).\n",
            o.run.err);
  EXPECT_EQ("", o.db);
}

// The bytes (without the quote) inside a module, in every mode: they make
// tokens that no rule reacts to, and a brace pair that is skipped.
TEST(EveryByte, InsideAModuleInEveryMode) {
  std::string input = module_text("X-MIB", all_bytes(true) + "\n");
  EXPECT_EQ(database_run_err("", 1), compile(input).run.err);
  for (std::vector<std::string> mode : {std::vector<std::string>{"-check"},
                                        {"-types"},
                                        {"-geninc"},
                                        {"-V2"},
                                        {"-nomerge"},
                                        {"-verbose", "-pedantic"}}) {
    SCOPED_TRACE(mode[0]);
    Outcome o = compile(input, mode);
    EXPECT_EQ(1, o.run.status) << o.run.describe() << "\n" << o.run.err;
    EXPECT_NE(std::string::npos, o.run.err.find(kVornWarning));
  }
}

// ---------------------------------------------------------------------------
// Names that the rules keep but that a reader of the outputs trips over.

// The value name a/*b is kept by the enumeration pass; the database once
// announced 14 values and carried 15. Read by telvane-show's reader, which
// insists on the three counts, then exactly that many records and nothing
// after them.
TEST(AwkwardNames, ValueCountOfTheDatabaseAgreesWithItsRecords) {
  Sandbox box;
  box.write(
      "in.mib",
      module_text("X-MIB", "x OBJECT-TYPE SYNTAX INTEGER { a/*b(1) } ::= { enterprises 1 }\n"));
  Invocation invocation;
  invocation.args = {"in.mib"};
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  show::Database db;
  show::ReadResult read = show::read_database(box.path("vorn.mdb"), db);
  ASSERT_EQ(show::ReadStatus::kOk, read.status) << read.text;
  // Eight root rows and x; four built-in index rows and x's; twelve fixed
  // values, the two modules and a/*b(1).
  EXPECT_EQ(9u, db.objects.size());
  ASSERT_EQ(5u, db.indexes.size());
  ASSERT_EQ(15u, db.values.size());
  EXPECT_EQ("a/*b(1)", db.values.back());
  const show::IndexRecord& last = db.indexes.back();
  EXPECT_EQ(14, last.first);
  EXPECT_EQ(1, last.count);
  EXPECT_EQ("x", last.name);
}

// Object names q\, w"z" (the quote pass leaves a lone " as the name) and x*/
// once gave string literals and a comment that no C compiler took.
TEST(AwkwardNames, IncludeTextStillCompiles) {
  if (std::system("command -v cc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler";
  Sandbox box;
  box.write("in.mib",
            module_text("X-MIB",
                        "q\\ OBJECT IDENTIFIER ::= { enterprises 1 }\n"
                        "w\"z\" OBJECT IDENTIFIER ::= { enterprises 2 }\n"
                        "x*/ OBJECT-TYPE SYNTAX INTEGER { a(1) } ::= { enterprises 3 }\n"));
  Invocation invocation;
  invocation.args = {"-geninc", "in.mib"};
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_NE(std::string::npos, ended.out.find("\"q\\\\\""));
  EXPECT_NE(std::string::npos, ended.out.find("\"\\\"\""));
  EXPECT_NE(std::string::npos, ended.out.find("\"x*\\/\" */"));
  box.write("vorn_mib.h", ended.out);
  std::string compile =
      "cd '" + box.cwd() + "' && cc -std=c89 -pedantic-errors -x c -c vorn_mib.h -o vorn_mib.o";
  EXPECT_EQ(0, std::system(compile.c_str()));
}

// ---------------------------------------------------------------------------
// Files that end in the middle of a construct (no final line feed).

struct CutOff {
  const char* name;
  const char* body;  // after the header line
  const char* notes;
  int errors;
};

void PrintTo(const CutOff& c, std::ostream* os) {
  *os << c.name;
}

class EndsInside : public testing::TestWithParam<CutOff> {};

TEST_P(EndsInside, ReportsWhatTheCutLeaves) {
  const CutOff& c = GetParam();
  Outcome o = compile(std::string("X-MIB DEFINITIONS ::= BEGIN\n") + c.body);
  EXPECT_EQ(c.errors, o.run.status);
  EXPECT_EQ(database_run_err(c.notes, c.errors), o.run.err);
}

INSTANTIATE_TEST_SUITE_P(
    EachConstruct, EndsInside,
    testing::Values(CutOff{"Quote", "x OBJECT IDENTIFIER ::= { enterprises 1 }\ny \"abc",
                           "!? - NOTE: Unbalanced double quote mark (After line: 3)\n", 2},
                    CutOff{"Block", "x OBJECT IDENTIFIER ::= { enterprises",
                           "!? - NOTE: Unbalanced '{ }' brackets.\n"
                           "!? - NOTE: Improper assignment format (Near line: 6)\n",
                           2},
                    CutOff{"ImportClause", "IMPORTS a, b FROM", "", 1},
                    CutOff{"DescriptionKeyword", "x OBJECT-TYPE SYNTAX INTEGER DESCRIPTION", "", 1},
                    CutOff{"DescriptionText",
                           "x OBJECT-TYPE SYNTAX INTEGER DESCRIPTION \"The state of",
                           "!? - NOTE: Unbalanced double quote mark (After line: 2)\n", 2},
                    CutOff{"Enumeration", "x OBJECT-TYPE\nSYNTAX INTEGER { up(1), down(2)",
                           "!? - NOTE: Unbalanced '{ }' brackets.\n"
                           "!? - Unexpected end of file.\n",
                           3},
                    CutOff{"TextualConvention", "T ::= TEXTUAL-CONVENTION STATUS current",
                           "!? - NOTE: Unknown type declaration 'current' (Near line: 6)\n"
                           "!? - NOTE: No syntax for 'T' text-convention.\n",
                           2}),
    [](const testing::TestParamInfo<CutOff>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::e2e
