// The enumeration pass: built-in blocks, inline and named enumerations,
// textual conventions, the value item rules and the failures.
#include "enums/enumerations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/run_context.h"
#include "support/test_support.h"

namespace telvane {
namespace {

using testing::read_file;
using testing::ScratchDir;

// The index rows and value lines of the four built-in blocks when ROOT-MIB
// is the only module.
const std::string kBuiltinIndex =
    "{     0 ,     4 , \"EntryStatus\"            },\n"
    "{     4 ,     6 , \"RowStatus\"              },\n"
    "{    10 ,     2 , \"TruthValue\"             },\n"
    "{    12 ,     1 , \"mcCurrentMIB\"           },\n";
// Three blocks in full and only the comment line of the fourth, whose values are the module names,
// so a test with more modules can append its own lines. The comparison is byte for byte: padding
// and spelling are part of the expected text.
const std::string kFixedBlocks =
    "/*                               \"EntryStatus\" */\n"
    "   \"valid(1)\"        ,\n"
    "   \"creatRequest(2)\"  ,\n"
    "   \"underCreation(3)\" ,\n"
    "   \"invalid(4)\"       ,\n"
    "/*                               \"RowStatus\" */\n"
    "   \"active(1)\"        ,\n"
    "   \"notInService(2)\"  ,\n"
    "   \"notReady(3)\"      ,\n"
    "   \"createAndGo(4)\"   ,\n"
    "   \"createAndWait(5)\" ,\n"
    "   \"distroy(6)\"       ,\n"
    "/*                               \"TruthValue\" */\n"
    "   \"true(1)\"          ,\n"
    "   \"false(2)\"         ,\n"
    "/*                               \"mcCurrentMIB\" */\n";
// Must stay below kFixedBlocks, since globals of one file are initialised in the order they are
// defined. The blocks hold 4 + 6 + 2 + 1 = 13 values, so with ROOT-MIB alone the first value a
// test adds has index 13.
const std::string kBuiltinValues = kFixedBlocks + "   \"ROOT-MIB(1)\" ,\n";

// What one pass leaves behind, held by value so that a test can check it after the scratch folder
// object of run_pass has gone out of scope.
struct PassResult {
  std::string index;
  std::string values;
  std::string stderr_text;
  int errors;
  int enum_total;
  // The whole context after the pass, for checks on what was entered in the type table.
  RunContext run;
};

// Registers a type the way the pass expects to find it. The number given to index_of has to be the
// position of the entry in `entries`, as it is used as a subscript there; so it is taken before
// the push_back.
void add_type(RunContext& run, const std::string& name, std::uint8_t code) {
  run.types.index_of.add(name, run.types.type_count());
  TypeEntry entry;
  entry.name = name;
  entry.code = code;
  run.types.entries.push_back(entry);
}

// Runs the pass over `fm5`; `setup` may add modules or types first.
PassResult run_pass(const std::string& fm5,
                    const std::function<void(RunContext&)>& setup = nullptr) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  // Module 0 appears as "ROOT-MIB(1)": the number in the value line is the position in `names`
  // plus one.
  run.modules.names[0] = "ROOT-MIB";
  // Runs after ROOT-MIB is set and before the pass, so a test can add to the context or override
  // it. A null `setup` converts to an empty function, which tests false here.
  if (setup) setup(run);
  std::string path = dir.write("TLVwork.fm5", fm5);
  ::testing::internal::CaptureStderr();
  enums::extract_enumerations(run, path);
  // Ends the capture begun just before the pass. Googletest allows one stderr capture at a time,
  // so the two calls must stay paired for a test that calls run_pass twice.
  std::string err = ::testing::internal::GetCapturedStderr();
  // The initialisers follow the order of the members of PassResult; index and values are both
  // strings, so a swap would still compile. The files are read here, while `dir` is still in
  // scope.
  return PassResult{read_file(run.work[WorkFile::enx]),
                    read_file(run.work[WorkFile::enm]),
                    err,
                    run.error_count,
                    run.enum_total,
                    run};
}

// Even an input with no enumeration gives the four blocks, so the other tests expect their own
// rows and lines after these.
TEST(Enumerations, InputWithoutEnumerationsGivesTheBuiltinBlocks) {
  PassResult r = run_pass("A DEFINITIONS ::= BEGIN\nEND\n");
  EXPECT_EQ(r.index, kBuiltinIndex);
  EXPECT_EQ(r.values, kBuiltinValues);
  EXPECT_EQ(r.enum_total, 13);
  EXPECT_EQ(r.stderr_text, "");
  // The comma after "valid(1)" stands one column left of the others.
  EXPECT_EQ(r.values.find("   \"valid(1)\"        ,\n"), r.values.find('\n') + 1);
}

TEST(Enumerations, FooMibExample) {
  const char* fm5 =
      "FOO-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS enterprises FROM RFC1155-SMI ;\n"
      "foo OBJECT IDENTIFIER ::= { enterprises 99 }\n"
      "fooStatus OBJECT-TYPE\n"
      "SYNTAX INTEGER { up ( 1 ) , down ( 2 ) }\n"
      "ACCESS read-only\n"
      "DESCRIPTION\n"
      "\"\"\n"
      "::= { foo 1 }\n"
      "END\n";
  PassResult r = run_pass(fm5, [](RunContext& run) {
    // A second module adds a line to the mcCurrentMIB block, whose count becomes 2. Everything
    // after it moves up by one: fooStatus starts at 4 + 6 + 2 + 2 = 14 instead of 13.
    run.modules.names[1] = "FOO-MIB";
    run.modules.current_module = 1;
  });
  EXPECT_EQ(r.index,
            "{     0 ,     4 , \"EntryStatus\"            },\n"
            "{     4 ,     6 , \"RowStatus\"              },\n"
            "{    10 ,     2 , \"TruthValue\"             },\n"
            "{    12 ,     2 , \"mcCurrentMIB\"           },\n"
            "{    14 ,     2 , \"fooStatus\"              },\n");
  EXPECT_EQ(r.values, kFixedBlocks +
                          "   \"ROOT-MIB(1)\" ,\n"
                          "   \"FOO-MIB(2)\" ,\n"
                          "/*                               \"fooStatus\" */\n"
                          "   \"up(1)\" , \n"
                          "   \"down(2)\" , \n");
  // 14 built-in values with two modules, plus up and down.
  EXPECT_EQ(r.enum_total, 16);
  EXPECT_EQ(r.errors, 0);
}

// Sets up the pass by hand because run_pass offers no way to hand options to make_run. The input
// is empty, so the progress line must be all that reaches stderr.
TEST(Enumerations, ProgressLineUnderVerbose) {
  ScratchDir dir;
  Options verbose;
  verbose.verbose = true;
  RunContext run = testing::make_run(dir, verbose);
  std::string path = dir.write("TLVwork.fm5", "");
  ::testing::internal::CaptureStderr();
  enums::extract_enumerations(run, path);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Parsing enumerated types.\n");
}

// The values of T are written once, under the name of the type, and both objects point at index
// 13. The total therefore grows by one, not two, and T itself gets no index row.
TEST(Enumerations, NamedTypeValuesAreSharedByItsObjects) {
  const char* fm5 =
      "T ::= INTEGER { a ( 1 ) }\n"
      "y OBJECT-TYPE SYNTAX T ACCESS read-only ::= { x 1 }\n"
      "z OBJECT-TYPE SYNTAX T ACCESS read-only ::= { x 2 }\n";
  PassResult r = run_pass(fm5, [](RunContext& run) { add_type(run, "T", INTEGER); });
  EXPECT_EQ(r.index, kBuiltinIndex +
                         "{    13 ,     1 , \"y\"                      },\n"
                         "{    13 ,     1 , \"z\"                      },\n");
  EXPECT_EQ(r.values, kBuiltinValues +
                          "/*                               \"T\" */\n"
                          "   \"a(1)\" , \n");
  EXPECT_EQ(r.enum_total, 14);
  // The pass also records the start and count of the values in the type's entry.
  const TypeEntry& t = r.run.types.entries[r.run.types.index_of.find("T")];
  EXPECT_EQ(t.enum_index, 13);
  EXPECT_EQ(t.enum_count, 1);
}

// U is not in the type table. Its values are still written and counted, so the total is 14, but
// the index stays as it was.
TEST(Enumerations, UnregisteredNamedTypeKeepsItsValuesWithoutARow) {
  PassResult r = run_pass("U ::= INTEGER { a ( 1 ) }\n");
  EXPECT_EQ(r.index, kBuiltinIndex);
  EXPECT_EQ(r.values,
            kBuiltinValues + "/*                               \"U\" */\n   \"a(1)\" , \n");
  EXPECT_EQ(r.enum_total, 14);
}

// RowStatus already has its block at index 4 with 6 values, so r gets a row that points there and
// no value line is added.
TEST(Enumerations, BuiltinEnumeratedSyntaxPointsAtItsBlock) {
  PassResult r = run_pass("r OBJECT-TYPE SYNTAX RowStatus ACCESS read-write\n");
  EXPECT_EQ(r.index, kBuiltinIndex + "{     4 ,     6 , \"r\"                      },\n");
  EXPECT_EQ(r.values, kBuiltinValues);
}

// The enumeration is found behind the clauses of the convention and filed under the name Status,
// just as for a plain type assignment; s then shares it from index 13.
TEST(Enumerations, TextualConventionWithEnumeratedSyntaxIsANamedType) {
  const char* fm5 =
      "Status ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"\"\n"
      "SYNTAX INTEGER { on ( 1 ) , off ( 2 ) }\n"
      "s OBJECT-TYPE SYNTAX Status MAX-ACCESS read-only\n";
  PassResult r = run_pass(fm5, [](RunContext& run) { add_type(run, "Status", INTEGER); });
  EXPECT_EQ(r.index, kBuiltinIndex + "{    13 ,     2 , \"s\"                      },\n");
  EXPECT_EQ(r.values, kBuiltinValues +
                          "/*                               \"Status\" */\n"
                          "   \"on(1)\" , \n"
                          "   \"off(2)\" , \n");
  EXPECT_EQ(r.enum_total, 15);
}

// The syntaxes inside a compliance or a capabilities statement refine
// objects defined elsewhere: neither an inline enumeration nor an
// enumerated type gives the object before them (ifTestOwner, a
// DisplayString) any value, up to the statement's "::=" or the next object
// name. The values after it are filed as ever.
TEST(Enumerations, RefinementsAddNothing) {
  // The statement of c ends at its "::=", so `after` is filed normally at 13. That of d has no
  // "::=" and ends at the object name r, which gets the RowStatus block. In the last one,
  // TruthValue after `OBJECT r` adds nothing, while the one after the "::=" of id gives id the row
  // 10, 2.
  const char* fm5 =
      "ifTestOwner OBJECT-TYPE SYNTAX DisplayString MAX-ACCESS read-write ::= { t 1 }\n"
      "c MODULE-COMPLIANCE MODULE OBJECT ifTestOwner SYNTAX INTEGER { up ( 1 ) }\n"
      "OBJECT s SYNTAX RowStatus { active ( 1 ) } MIN-ACCESS read-only ::= { t 2 }\n"
      "after OBJECT-TYPE SYNTAX INTEGER { x ( 1 ) } ::= { t 3 }\n"
      "d AGENT-CAPABILITIES VARIATION after SYNTAX INTEGER { x ( 1 ) }\n"
      "r OBJECT-TYPE SYNTAX RowStatus ::= { t 4 }\n"
      "e MODULE-COMPLIANCE OBJECT r SYNTAX TruthValue\n"
      "id OBJECT IDENTIFIER ::= { t 5 } SYNTAX TruthValue\n";
  PassResult r = run_pass(fm5);
  EXPECT_EQ(r.index, kBuiltinIndex +
                         "{    13 ,     1 , \"after\"                  },\n"
                         "{     4 ,     6 , \"r\"                      },\n"
                         "{    10 ,     2 , \"id\"                     },\n");
  EXPECT_EQ(r.values, kBuiltinValues +
                          "/*                               \"after\" */\n"
                          "   \"x(1)\" , \n");
  EXPECT_EQ(r.errors, 0);
}

// An enumerated type followed by its own list restricts the object to
// that list; the type alone gives all its values, and a type that is not
// known leaves the list as it was (no values).
TEST(Enumerations, EnumeratedTypeRestrictedByItsOwnList) {
  // T takes 13 to 16. The list of a is stored again as its own block at 17 and 18, while b,
  // without a list, points back at all four values of T. c gets neither row nor lines. d shows
  // that the list may open on the next line; it takes 19, which makes the total 20.
  const char* fm5 =
      "T ::= INTEGER { unknown ( 0 ) , ipv4 ( 1 ) , ipv6 ( 2 ) , dns ( 16 ) }\n"
      "a OBJECT-TYPE SYNTAX T { ipv4 ( 1 ) , ipv6 ( 2 ) } ACCESS read-only ::= { x 1 }\n"
      "b OBJECT-TYPE SYNTAX T ACCESS read-only ::= { x 2 }\n"
      "c OBJECT-TYPE SYNTAX Unknown { u ( 1 ) } ACCESS read-only ::= { x 3 }\n"
      "d OBJECT-TYPE SYNTAX TruthValue\n{\ntrue ( 1 ) }\n";
  PassResult r = run_pass(fm5, [](RunContext& run) { add_type(run, "T", INTEGER); });
  EXPECT_EQ(r.index, kBuiltinIndex +
                         "{    17 ,     2 , \"a\"                      },\n"
                         "{    13 ,     4 , \"b\"                      },\n"
                         "{    19 ,     1 , \"d\"                      },\n");
  EXPECT_EQ(r.values, kBuiltinValues +
                          "/*                               \"T\" */\n"
                          "   \"unknown(0)\" , \n"
                          "   \"ipv4(1)\" , \n"
                          "   \"ipv6(2)\" , \n"
                          "   \"dns(16)\" , \n"
                          "/*                               \"a\" */\n"
                          "   \"ipv4(1)\" , \n"
                          "   \"ipv6(2)\" , \n"
                          "/*                               \"d\" */\n"
                          "   \"true(1)\" , \n");
  EXPECT_EQ(r.enum_total, 20);
}

// Inputs that add nothing to either file.
class NothingWritten : public ::testing::TestWithParam<const char*> {};

TEST_P(NothingWritten, OnlyTheBuiltinBlocks) {
  // Octets is registered in every case, though one input uses it: a known type whose code is
  // STRING must give its object no row.
  PassResult r = run_pass(GetParam(), [](RunContext& run) { add_type(run, "Octets", STRING); });
  EXPECT_EQ(r.index, kBuiltinIndex);
  EXPECT_EQ(r.values, kBuiltinValues);
  EXPECT_EQ(r.errors, 0);
}

// In turn: conventions over a string and over a range, an object of a type without values, a range
// in place of a value list, and an enumeration that is only text within a quoted description.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NothingWritten,
    ::testing::Values("O ::= TEXTUAL-CONVENTION STATUS current SYNTAX OCTET STRING\n",
                      "S ::= TEXTUAL-CONVENTION STATUS current SYNTAX INTEGER ( 0 .. 255 )\n",
                      "x OBJECT-TYPE SYNTAX Octets ACCESS read-only\n",
                      "x OBJECT-TYPE SYNTAX INTEGER ( 0 .. 7 )\n",
                      "x OBJECT-TYPE DESCRIPTION \"SYNTAX INTEGER { a ( 1 ) }\" ::= { y 1 }\n"));

TEST(Enumerations, TextualConventionWithoutSyntaxIsCounted) {
  PassResult r = run_pass("X ::= TEXTUAL-CONVENTION STATUS current\n");
  EXPECT_EQ(r.stderr_text, "!? - NOTE: No syntax for 'X' text-convention.\n");
  // The message calls itself a note, yet it adds to the error count.
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.index, kBuiltinIndex);
}

// Covers which name an enumeration is filed under when no ordinary object name precedes it.
TEST(Enumerations, ObjectNameRules) {
  // Imported names are skipped, so this enumeration has no object yet.
  PassResult unknown =
      run_pass("IMPORTS bogus OBJECT-TYPE FROM X-MIB ;\nSYNTAX INTEGER { a ( 1 ) }\n");
  EXPECT_EQ(unknown.index, kBuiltinIndex + "{    13 ,     1 , \"Unknown\"                },\n");
  EXPECT_EQ(unknown.values,
            kBuiltinValues + "/*                               \"Unknown\" */\n   \"a(1)\" , \n");

  // SYNTAX OBJECT IDENTIFIER names the next enumeration "SYNTAX".
  PassResult syntax = run_pass(
      "o OBJECT-TYPE SYNTAX OBJECT IDENTIFIER ACCESS read-only ::= { p 1 }\n"
      "OBJECT o SYNTAX INTEGER { a ( 1 ) }\n");
  // The name comes from the earlier SYNTAX clause and not from `OBJECT o`, which stands directly
  // before the enumeration.
  EXPECT_EQ(syntax.index, kBuiltinIndex + "{    13 ,     1 , \"SYNTAX\"                 },\n");
}

TEST(Enumerations, EndOfFileInsideAnInlineEnumeration) {
  PassResult r = run_pass("x OBJECT-TYPE SYNTAX INTEGER { a ( 1 ) , b");
  EXPECT_EQ(r.stderr_text, "!? - Unexpected end of file.\n");
  EXPECT_EQ(r.errors, 1);
  // The input stops at b, before the closing brace. The line of a(1) is already in the values
  // file, but the row says 0 values and the total stays at 13, so the two files disagree after
  // this error.
  EXPECT_EQ(r.index, kBuiltinIndex + "{    13 ,     0 , \"x\"                      },\n");
  EXPECT_EQ(r.values,
            kBuiltinValues + "/*                               \"x\" */\n   \"a(1)\" , \n");
  EXPECT_EQ(r.enum_total, 13);
}

// The value items of an inline enumeration: `text` follows the "{" of
// "x OBJECT-TYPE SYNTAX INTEGER {" and `lines` are the value lines written
// under x's comment line.
struct ItemCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* label;
  std::string text;
  std::string lines;
  int count;
};

// The index row that an inline enumeration of x gets after the built-in
// blocks (ROOT-MIB alone).
std::string row_of_x(int count) {
  char row[64];
  // The width in %5d keeps the count in the same right-aligned column as in kBuiltinIndex.
  std::snprintf(row, sizeof row, "{    13 , %5d , \"x\"                      },\n", count);
  return row;
}

const std::string kCommentOfX = "/*                               \"x\" */\n";

class EnumValues : public ::testing::TestWithParam<ItemCase> {};

// Each complete item adds one line, and the row and the total must agree with the number of lines.
// Odd items are dropped or joined without an error being counted.
TEST_P(EnumValues, WritesOneLinePerCompleteItem) {
  const ItemCase& c = GetParam();
  PassResult r = run_pass("x OBJECT-TYPE SYNTAX INTEGER {" + c.text + "\n");
  EXPECT_EQ(r.values, kBuiltinValues + kCommentOfX + c.lines);
  EXPECT_EQ(r.index, kBuiltinIndex + row_of_x(c.count));
  EXPECT_EQ(r.enum_total, 13 + c.count);
  EXPECT_EQ(r.errors, 0);
}

// Blanks inside an item are dropped. In MinusAfterADigitAbandons the minus discards "a(1"; the
// "2)" left over does not complete an item, so b(3) is joined to it as "2)b(3)". The long number
// is above the signed 64-bit range and still comes out digit for digit.
INSTANTIATE_TEST_SUITE_P(
    Items, EnumValues,
    ::testing::Values(
        ItemCase{"Spaced", " up ( 1 ) , down ( 2 ) }\n", "   \"up(1)\" , \n   \"down(2)\" , \n", 2},
        ItemCase{"Empty", " }\n", "", 0},
        ItemCase{"NegativeValue", " a ( -1 ) , b ( 2 ) }", "   \"a(-1)\" , \n   \"b(2)\" , \n", 2},
        ItemCase{"SignAfterBlanks", " a ( \t- 1 ) }", "   \"a(-1)\" , \n", 1},
        ItemCase{"MinusAfterADigitAbandons", " a ( 1 - 2 ) , b ( 3 ) }", "   \"2)b(3)\" , \n", 1},
        ItemCase{"SecondMinusAbandons", " a ( - - 2 ) }", "", 0},
        ItemCase{"NameOnThePreviousLineIsLost", " up\n( 1 ) }", "   \"(1)\" , \n", 1},
        ItemCase{"LongNumbersKeptWhole", " a ( 12345678901234567890 ) }",
                 "   \"a(12345678901234567890)\" , \n", 1}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return info.param.label; });

TEST(EnumValues, LongNamesAreCutWithOneNotePerEnumeration) {
  // Both names are 250 letters and are cut to 247, which with "(1)" makes 250 characters again.
  // Two cuts in one enumeration give one note and one error. The line in the note is 3, where the
  // closing brace stands, not that of a cut name.
  std::string name(250, 'n');
  PassResult r =
      run_pass("x OBJECT-TYPE SYNTAX INTEGER { " + name + " ( 1 ) ,\n" + name + " ( 2 )\n}\n");
  EXPECT_EQ(r.stderr_text, "!? - NOTE: Truncated enum value (Near line: 3)\n");
  std::string cut = name.substr(0, 247);
  EXPECT_EQ(r.values,
            kBuiltinValues + kCommentOfX + "   \"" + cut + "(1)\" , \n   \"" + cut + "(2)\" , \n");
  EXPECT_EQ(r.index, kBuiltinIndex + row_of_x(2));
  EXPECT_EQ(r.errors, 1);
}

}  // namespace
}  // namespace telvane
