// The declaration record, through the object pass, and the fallback type
// classification.
#include "objects/object_decl.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_context.h"
#include "objects/object_pass_support.h"

namespace telvane::objects {
namespace {

using telvane::testing::expect_pass_case;
using telvane::testing::object_line;
using telvane::testing::PassCase;

// The record is seen through what the pass does with it: a head that meets
// a declaration which is not clear says so (a quiet note, shown under
// -verbose), and an accepted value starts the next declaration afresh.
class DeclarationRecord : public ::testing::TestWithParam<PassCase> {};

TEST_P(DeclarationRecord, IsClearUntilAClauseOrANumberFillsIt) {
  expect_pass_case(GetParam());
}

const char* const kObscureLine2 = "!? - NOTE: Obscure declaration syntax (Near line: 2)\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeclarationRecord,
    ::testing::Values(
        // A head sets the name, which the clear test leaves out.
        PassCase{"ANameAloneLeavesItClear",
                 "a OBJECT-TYPE\nb OBJECT-TYPE SYNTAX INTEGER ::= { foo 1 }\n", true, false,
                 object_line("b", 2, 3, "foo", 1, 0, 0), "", 0},
        PassCase{"ABranchHeadsTypeFillsIt",
                 "a OBJECT IDENTIFIER\nb OBJECT-TYPE SYNTAX INTEGER ::= { foo 1 }\n", true, false,
                 object_line("b", 2, 3, "foo", 1, 0, 0), kObscureLine2, 0},
        PassCase{"AnAccessFillsIt",
                 "a OBJECT-TYPE ACCESS read-only\nb OBJECT-TYPE SYNTAX INTEGER ::= { foo 1 }\n",
                 true, false, object_line("b", 2, 3, "foo", 1, 0, 0), kObscureLine2, 0},
        // A refused value without a head leaves only the number it read.
        PassCase{
            "ANumberFillsIt", "::= { foo 5 y }\nb OBJECT-TYPE SYNTAX INTEGER ::= { foo 1 }\n", true,
            false, object_line("b", 2, 3, "foo", 1, 0, 0),
            "!? - NOTE: Improper assignment format (Near line: 1)\n" + std::string(kObscureLine2),
            0},
        // b has no SYNTAX: it is typed by the fallback, not by a's INTEGER,
        // and keeps no access of a.
        PassCase{"AnAcceptedValueStartsAfresh",
                 "a OBJECT-TYPE SYNTAX INTEGER ACCESS read-only ::= { foo 1 }\n"
                 "b OBJECT-TYPE ::= { foo 2 }\n",
                 true, false,
                 object_line("a", 2, 1, "foo", 1, 0, 0) + object_line("b", 5, 3, "foo", 2, 0, 0),
                 "NOTE: Unknown object type 'OBJECT-TYPE': branch assumed.\n", 0},
        PassCase{
            "AnAcceptedValueForgetsTheName", "a OBJECT IDENTIFIER ::= { foo 1 }\n::= { foo 2 }\n",
            true, false,
            object_line("a", 5, 3, "foo", 1, 0, 0) + object_line("Unknown", 5, 3, "foo", 2, 0, 0),
            "NOTE: Unknown object type '::=': branch assumed.\n"
            "!? - NOTE: OBJECT-TYPE missing in declaration (Near line: 3)\n",
            0}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.title; });

struct ClassifyCase {
  const char* name;
  const char* type_word;
  std::uint8_t code;
  bool noted;  // the unknown-type note applies
};

void PrintTo(const ClassifyCase& c, std::ostream* os) {
  *os << c.name << " / " << c.type_word;
}

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, TablesByNameEntriesByNameOrWordElseBranch) {
  const ClassifyCase& c = GetParam();
  const std::string note =
      std::string("NOTE: Unknown object type '") + c.type_word + "': branch assumed.\n";
  struct Mode {
    bool verbose, pedantic;
  };
  for (Mode mode : {Mode{false, false}, Mode{true, false}, Mode{false, true}, Mode{true, true}}) {
    RunContext run;
    run.options.verbose = mode.verbose;
    run.options.pedantic = mode.pedantic;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(classify_object_type(run, c.name, c.type_word, NotePlace()), c.code);
    bool shown = c.noted && (mode.verbose || mode.pedantic);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), shown ? note : "")
        << mode.verbose << mode.pedantic;
    EXPECT_EQ(run.error_count, c.noted && mode.pedantic ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Classify,
    ::testing::Values(
        ClassifyCase{"fooTable", "FooBar", 48, false},
        ClassifyCase{"fooTABLE", "FooBar", 48, false},
        ClassifyCase{"footable", "FooBar", 48, false}, ClassifyCase{"fooTab", "FooBar", 48, false},
        ClassifyCase{"FOOTAB", "FooBar", 48, false}, ClassifyCase{"Tab", "FooBar", 48, false},
        ClassifyCase{"footab", "FooBar", 5, true}, ClassifyCase{"fooTabs", "FooBar", 5, true},
        ClassifyCase{"fooEntry", "FooBar", 5, false}, ClassifyCase{"fooentry", "FooBar", 5, false},
        ClassifyCase{"FOOENTRY", "FooBar", 5, false}, ClassifyCase{"x", "XyzEntry", 5, false},
        ClassifyCase{"fooTable", "XyzEntry", 48, false}, ClassifyCase{"ab", "b", 5, true},
        ClassifyCase{"", "", 5, true}));

}  // namespace
}  // namespace telvane::objects
