// The declaration record and the fallback type classification.
#include "objects/object_decl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/run_context.h"

namespace telvane::objects {
namespace {

TEST(ObjectDecl, ResetRestoresTheStartValuesAndIsClear) {
  ObjectDecl decl;
  decl.number = 7;
  decl.name = "x";
  decl.type = 2;
  decl.access = 1;
  decl.parent = "p";
  reset_object_decl(decl);
  EXPECT_EQ(decl.number, -1);
  EXPECT_EQ(decl.name.view(), "Unknown");
  EXPECT_EQ(decl.type, 0);
  EXPECT_EQ(decl.access, 3);
  EXPECT_EQ(decl.parent.view(), "Unknown");
  EXPECT_TRUE(is_clear(decl));
}

TEST(ObjectDecl, EveryFieldButTheNameTakesPartInTheClearTest) {
  const std::pair<const char*, std::function<void(ObjectDecl&)>> changes[] = {
      {"number", [](ObjectDecl& d) { d.number = 0; }},
      {"type", [](ObjectDecl& d) { d.type = 5; }},
      {"access", [](ObjectDecl& d) { d.access = 1; }},
      {"parent", [](ObjectDecl& d) { d.parent = "foo"; }},
  };
  for (const auto& change : changes) {
    ObjectDecl decl;
    reset_object_decl(decl);
    change.second(decl);
    EXPECT_FALSE(is_clear(decl)) << change.first;
  }
  ObjectDecl named;
  reset_object_decl(named);
  named.name = "sysDescr";
  EXPECT_TRUE(is_clear(named));
}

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
