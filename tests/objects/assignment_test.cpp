// The assignment handling: module headers, object values, type assignments
// and textual conventions, driven through the object pass.
#include <gtest/gtest.h>

#include <string>

#include "base/run_context.h"
#include "objects/object_pass_support.h"
#include "support/test_support.h"
#include "tables/type_table.h"

namespace telvane::objects {
namespace {

using telvane::testing::expect_pass_case;
using telvane::testing::make_run;
using telvane::testing::object_line;
using telvane::testing::PassCase;
using telvane::testing::run_object_pass;
using telvane::testing::ScratchDir;

// The fixture adds no state of its own; a row carries all that its case needs: a title, the input
// text, the verbose and pedantic switches, the expected object lines, the expected notes and a
// number. In the rows below that number equals the count of notes when pedantic is on, and is 0
// when it is off even if notes are printed. "Processing:" lines do not count:
// ModuleHeaderAfterUnfinishedUnderVerbosePedantic expects two lines on err but the number 1.
class Assignments : public ::testing::TestWithParam<PassCase> {};

TEST_P(Assignments, WriteLinesAndReportTheirNotes) {
  expect_pass_case(GetParam());
}

// A negative number, a third token that is no closing brace, and a good value. The two refused
// values leave their declarations open, so the heads of y and z each raise an obscure note, but
// only under verbose or pedantic. z is written in all three rows, which shows that a refusal does
// not spoil the next declaration.
const char* const kRefusedValues =
    "x OBJECT IDENTIFIER ::= { foo -1 }\n"
    "y OBJECT IDENTIFIER ::= { foo 1 y }\n"
    "z OBJECT IDENTIFIER ::= { foo 3 }\n";

// The head of a has no value when the module header arrives. The note for it needs verbose here,
// unlike the one between two heads in kRefusedValues: with pedantic alone nothing is printed or
// counted. b is written with module 1 in its last two columns, and a leaves no line.
const char* const kModuleAfterUnfinished =
    "a OBJECT-TYPE SYNTAX INTEGER\n"
    "M DEFINITIONS ::= BEGIN\n"
    "b OBJECT-TYPE SYNTAX INTEGER ::= { foo 1 }\n";

// Titles become part of the test names, so they must be unique and hold only letters, digits and
// underscores. In RefusedValueKeepsItsNumber the head of x stays open after { foo 5 y } is
// refused; the later abc has no digits, so the 5 already read stands and x is written at foo 5.
// With no earlier number, as in WordThatIsNoNumber, abc is refused. A convention that finds no
// word after SYNTAX names the last token read in its note, and a 300-character word there is
// reported whole, though read_token would keep only 257 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Assignments,
    ::testing::Values(
        PassCase{"ModuleHeader",
                 "FOO-MIB DEFINITIONS ::= BEGIN\nx OBJECT IDENTIFIER ::= { foo 1 }\nEND\n", true,
                 false, object_line("x", 5, 3, "foo", 1, 1, 1), "Processing: FOO-MIB\n", 0},
        PassCase{"ModuleHeaderAfterUnfinishedUnderVerbose", kModuleAfterUnfinished, true, false,
                 object_line("b", 2, 3, "foo", 1, 1, 1),
                 "Processing: M\n!? - NOTE: Obscure declaration syntax (Near line: 3)\n", 0},
        PassCase{"ModuleHeaderAfterUnfinishedUnderVerbosePedantic", kModuleAfterUnfinished, true,
                 true, object_line("b", 2, 3, "foo", 1, 1, 1),
                 "Processing: M\n!? - NOTE: Obscure declaration syntax (Near line: 3)\n", 1},
        PassCase{"ModuleHeaderAfterUnfinishedUnderPedantic", kModuleAfterUnfinished, false, true,
                 object_line("b", 2, 3, "foo", 1, 1, 1), "", 0},
        PassCase{"InternetValueWritesNothing",
                 "x OBJECT IDENTIFIER ::= { internet 7 }\ny OBJECT IDENTIFIER ::= { foo 1 }\n",
                 true, false, object_line("y", 5, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"RefusedValuesWithoutOptions", kRefusedValues, false, false,
                 object_line("z", 5, 3, "foo", 3, 0, 0),
                 "!? - NOTE: Bad object number for instance (Near line: 2)\n"
                 "!? - NOTE: Improper assignment format (Near line: 2)\n",
                 0},
        PassCase{"RefusedValuesUnderVerbose", kRefusedValues, true, false,
                 object_line("z", 5, 3, "foo", 3, 0, 0),
                 "!? - NOTE: Bad object number for instance (Near line: 2)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 2)\n"
                 "!? - NOTE: Improper assignment format (Near line: 2)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 3)\n",
                 0},
        PassCase{"RefusedValuesUnderPedantic", kRefusedValues, false, true,
                 object_line("z", 5, 3, "foo", 3, 0, 0),
                 "!? - NOTE: Bad object number for instance (Near line: 2)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 2)\n"
                 "!? - NOTE: Improper assignment format (Near line: 2)\n"
                 "!? - NOTE: Obscure declaration syntax (Near line: 3)\n",
                 4},
        PassCase{"LongerValueIsRefusedAndItsRestDispatched",
                 "x OBJECT IDENTIFIER ::= { iso org ( 3 ) dod ( 6 ) internet }\n", false, false, "",
                 "!? - NOTE: Improper assignment format (Near line: 1)\n", 0},
        PassCase{"RefusedValueKeepsItsNumber",
                 "x OBJECT IDENTIFIER ::= { foo 5 y }\ny ::= { foo abc }\n", false, false,
                 object_line("x", 5, 3, "foo", 5, 0, 0),
                 "!? - NOTE: Improper assignment format (Near line: 1)\n", 0},
        PassCase{"WordThatIsNoNumber", "x OBJECT IDENTIFIER ::= { foo abc }\n", false, false, "",
                 "!? - NOTE: Bad object number for instance (Near line: 2)\n", 0},
        PassCase{"ValueCutByTheEndOfInput", "x OBJECT IDENTIFIER ::= { foo 1\n", false, true, "",
                 "!? - NOTE: Improper assignment format (Near line: 2)\n", 1},
        PassCase{"ValueWithoutHead", "y ::= { foo 3 }\n", false, false,
                 object_line("Unknown", 5, 3, "foo", 3, 0, 0),
                 "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: 2)\n", 0},
        PassCase{"ValueWithoutHeadUnderVerbosePedantic", "y ::= { foo 3 }\n", true, true,
                 object_line("Unknown", 5, 3, "foo", 3, 0, 0),
                 "NOTE: Unknown object type 'y': branch assumed.\n"
                 "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: 2)\n",
                 2},
        PassCase{"TableWithoutSyntax", "fooTable OBJECT-TYPE ACCESS not-accessible ::= { foo 1 }\n",
                 true, false, object_line("fooTable", 48, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"ParentNamedUnknown", "x OBJECT IDENTIFIER ::= { Unknown 1 }\n", false, true,
                 object_line("x", 5, 3, "Unknown", 1, 0, 0),
                 "!? - NOTE: Unknown parent (Near line: 2)\n", 1},
        PassCase{"LongNameAndWideNumber",
                 "aVeryLongObjectNameOf25Ch OBJECT IDENTIFIER ::= { foo 1000 }\n", false, false,
                 "aVeryLongObjectNameOf25Ch   5   3 foo                  1000   0   0\n", "", 0},
        PassCase{"UnknownBase", "T ::= Nope\n", false, false, "",
                 "!? - NOTE: Unknown type declaration 'Nope' (Near line: 2)\n", 0},
        PassCase{"AssignmentAsTheLastToken", "T ::=\n", false, true, "",
                 "!? - NOTE: Unknown type declaration '' (Near line: 2)\n", 1},
        // The word after SYNTAX is read like C's "%s", which leaves its line
        // feed unread.
        PassCase{"ConventionWithUnknownSyntax", "T ::= TEXTUAL-CONVENTION SYNTAX Nope\nx\n", false,
                 false, "", "!? - NOTE: Unknown type declaration 'Nope' (Near line: 1)\n", 0},
        PassCase{"ConventionWithoutSyntax", "T ::= TEXTUAL-CONVENTION STATUS current\n", false,
                 false, "", "!? - NOTE: Unknown type declaration 'current' (Near line: 2)\n", 0},
        PassCase{"ConventionEndingAtSyntax", "T ::= TEXTUAL-CONVENTION SYNTAX\n", false, false, "",
                 "!? - NOTE: Unknown type declaration 'SYNTAX' (Near line: 2)\n", 0},
        PassCase{"ConventionWithoutWords", "T ::= TEXTUAL-CONVENTION\n", false, false, "",
                 "!? - NOTE: Unknown type declaration 'TEXTUAL-CONVENTION' (Near line: 2)\n", 0},
        PassCase{
            "ConventionWithALongWord",
            "T ::= TEXTUAL-CONVENTION SYNTAX " + std::string(300, 'w') + " x\n", false, false, "",
            "!? - NOTE: Unknown type declaration '" + std::string(300, 'w') + "' (Near line: 1)\n",
            0}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.title; });

// The number is decimal with an optional sign; what follows its digits is
// ignored, and one that does not fit 32 bits is refused like a negative one.
TEST(ObjectValue, ParsesTheNumberWithoutOverflow) {
  struct NumberCase {
    const char* word;
    // Accepted numbers are zero or greater, so -1 cannot be mistaken for one.
    int number;  // -1: refused
  };
  // Several words would turn into harmless-looking values if they wrapped at 32 bits: 4294967297
  // and -4294967295 would both become 1. 2147483647 is the largest value accepted and 2147483648
  // the first one refused, while -0 counts as 0 and not as negative.
  const NumberCase cases[] = {
      {"0", 0},
      {"12abc", 12},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"2147483648", -1},
      {"4294967297", -1},
      {"-4294967295", -1},
      {"4294967295", -1},
      {"-2147483648", -1},
      {"99999999999999999999999999", -1},
      {"-99999999999999999999", -1},
  };
  for (const NumberCase& c : cases) {
    ScratchDir dir;
    // A run holds state such as the type table and the token history, so each word gets a new one
    // and no result depends on the words before it.
    RunContext run = make_run(dir);
    auto result =
        run_object_pass(run, std::string("x OBJECT IDENTIFIER ::= { foo ") + c.word + " }\n");
    // An accepted number must give exactly one line and no note, a refused one exactly one note
    // and no line. The word is streamed into each check because the loop goes on after a failure.
    if (c.number >= 0) {
      EXPECT_EQ(result.objects, object_line("x", 5, 3, "foo", c.number, 0, 0)) << c.word;
      EXPECT_EQ(result.err, "") << c.word;
    } else {
      EXPECT_EQ(result.objects, "") << c.word;
      EXPECT_EQ(result.err, "!? - NOTE: Bad object number for instance (Near line: 2)\n") << c.word;
    }
  }
}

TEST(TypeAssignments, RegisterDerivedTypesAndLeaveTheDeclarationAlone) {
  ScratchDir dir;
  Options options;
  options.verbose = true;
  RunContext run = make_run(dir, options);
  auto result = run_object_pass(run,
                                "MyString ::= TEXTUAL-CONVENTION\n"
                                "DISPLAY-HINT \" \"\n"
                                "STATUS current\n"
                                "DESCRIPTION \" \"\n"
                                "SYNTAX OCTET STRING ( SIZE ( 0 .. 255 ) )\n"
                                "Foo ::= INTEGER { a ( 1 ) , b ( 2 ) }\n"
                                "XEntry ::= SEQUENCE { a INTEGER , b Foo }\n"
                                "Bar ::= Foo\n"
                                "x OBJECT-TYPE SYNTAX MyString ACCESS read-only ::= { foo 1 }\n"
                                "y OBJECT-TYPE SYNTAX Bar ACCESS read-only ::= { foo 2 }\n");
  // Verbose is on so that an obscure note would show up here if a type assignment were taken for
  // an unfinished declaration. The heading is the only output expected.
  EXPECT_EQ(result.err, "Parsing objects.\n");
  // x gets the code of MyString's base, and y reaches INTEGER through two steps, Bar to Foo to
  // INTEGER.
  EXPECT_EQ(result.objects,
            object_line("x", 4, 1, "foo", 1, 0, 0) + object_line("y", 2, 1, "foo", 2, 0, 0));
  // The run starts with 145 types, so the three new ones take indexes 145 to 147 in the order of
  // their assignments. This check is an ASSERT because the lines below index those entries and
  // must not run if the table is shorter.
  ASSERT_EQ(run.types.type_count(), 148);
  EXPECT_EQ(run.types.entries[145].name, "MyString");
  EXPECT_EQ(run.types.entries[145].code, STRING);
  EXPECT_EQ(run.types.entries[146].name, "Foo");
  EXPECT_EQ(run.types.entries[146].code, INTEGER);
  EXPECT_EQ(run.types.entries[147].name, "Bar");
  EXPECT_EQ(run.types.entries[147].code, INTEGER);
  // A SEQUENCE describes a row and is not registered as a type; -1 means not found.
  EXPECT_EQ(tables::find_type(run, "XEntry"), -1);
}

// A type assignment between an object head and its value changes nothing
// in the declaration in hand.
TEST(TypeAssignments, DoNotTouchTheDeclarationInHand) {
  ScratchDir dir;
  RunContext run = make_run(dir);
  auto result = run_object_pass(run,
                                "x OBJECT-TYPE SYNTAX INTEGER ACCESS read-write\n"
                                "T ::= Counter32\n"
                                "::= { foo 1 }\n");
  // Type 2 is the INTEGER from x's own head and access 2 its read-write. Had the assignment of T
  // leaked into the declaration, the type would be that of Counter32; had it closed the
  // declaration, the value would have no head and the name would be "Unknown".
  EXPECT_EQ(result.objects, object_line("x", 2, 2, "foo", 1, 0, 0));
  EXPECT_EQ(run.types.entries[145].code, COUNTER);
}

}  // namespace
}  // namespace telvane::objects
