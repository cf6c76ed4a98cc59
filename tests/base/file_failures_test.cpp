// Which file of which pass ends the run with which message and status when
// it cannot be opened or created: one row per pass and file. The database
// writer's work files have rows of their own in its test, which also checks
// that the old database survives.
#include "base/file_failures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/run_context.h"
#include "enums/enumerations.h"
#include "normalise/passes.h"
#include "objects/parse_objects.h"
#include "output/work_files_fixture.h"
#include "output/writers.h"
#include "support/test_support.h"
#include "tables/type_table.h"
#include "tree/tree.h"

namespace telvane {
namespace {

using testing::ScratchDir;

constexpr const char* kCannotFind = "!? - Cannot find - %s - exiting.\n";
constexpr const char* kCannotRead = "!? - Cannot read '%s' - Exiting.\n";
constexpr const char* kCannotWrite = "!? - Cannot write '%s' - Exiting.\n";
constexpr const char* kNotCreated = "!? - File - %s - not created.\n";

// A file that does not exist, and a file in a directory that does not.
constexpr const char* kMissing = "missing";
constexpr const char* kUncreatable = "none/file";

struct FailureCase {
  const char* label;
  // Runs the pass in `dir` with the file under test at `bad` (kMissing or
  // kUncreatable); every other file it needs is in place.
  void (*run_pass)(RunContext& run, const ScratchDir& dir, const std::string& bad);
  const char* bad;
  int status;           // exit status as the shell sees it (255 for -1)
  const char* message;  // format with the path of the bad file
};

// A work file of `run` moved to `path`.
void place(RunContext& run, WorkFile file, const std::string& path) {
  run.work.files[static_cast<int>(file)] = path;
}

// The include text from the FOO-MIB example's work files, with `file` moved
// to `bad`. The text goes to standard output, which the test does not want.
void include_without(RunContext& run, WorkFile file, const std::string& bad) {
  testing::install(run, testing::foo_mib());
  place(run, file, bad);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::exit(99);
  output::write_c_include(run);
}

const FailureCase kCases[] = {
    {"StripMajorCommentsInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::strip_major_comments(run, bad, dir.file("fm1"));
     },
     kMissing, 255, kCannotFind},
    {"StripMajorCommentsOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::strip_major_comments(run, dir.write("in", "x\n"), bad);
     },
     kUncreatable, 255, kCannotWrite},
    {"BlankQuotedTextInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::blank_quoted_text(run, bad, dir.file("fm2"));
     },
     kMissing, 255, kCannotFind},
    {"UnbalancedQuoteReport",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       normalise::report_unbalanced_quote(run, bad);
     },
     kMissing, 255, kNotCreated},
    {"StripInlineCommentsOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::strip_inline_comments(run, dir.write("fm2", "x\n"), bad);
     },
     kUncreatable, 255, kCannotWrite},
    {"ModuleBodiesInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::extract_module_bodies(run, bad, dir.file("fm4"));
     },
     kMissing, 255, kCannotFind},
    {"SpaceTokensInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::space_tokens(run, bad, dir.file("fm5"));
     },
     kMissing, 255, kCannotFind},
    {"SpaceTokensOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       normalise::space_tokens(run, dir.write("fm4", "x\n"), bad);
     },
     kUncreatable, 255, kCannotWrite},
    {"EntryTypesInput",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       tables::scan_entry_types(run, bad);
     },
     kMissing, 255, kCannotRead},
    {"ObjectPassInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       objects::parse_objects(run, bad, dir.file(kUncreatable));
     },
     kMissing, 255, kCannotRead},
    // The output is created before the progress line is written.
    {"ObjectPassOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       run.options.verbose = true;
       objects::parse_objects(run, dir.write("fm5", "END\n"), bad);
     },
     kUncreatable, 255, kCannotWrite},
    {"ReductionInput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       tree::reduce_tree(run, bad, dir.file("str"));
     },
     kMissing, 1, kCannotRead},
    {"ReductionOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       tree::reduce_tree(run, dir.write("tre", "a 5 3 p 1 1 1\n"), bad);
     },
     kUncreatable, 1, kCannotWrite},
    {"TreeIndexInput",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       tree::write_tree_index(run, bad);
     },
     kMissing, 1, kCannotRead},
    {"TreeIndexOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       place(run, WorkFile::trx, bad);
       tree::write_tree_index(run, dir.write("tre", "{ 1 , \"a\" },\n"));
     },
     kUncreatable, 1, kCannotWrite},
    {"EnumerationsInput",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       enums::extract_enumerations(run, bad);
     },
     kMissing, 1, kCannotRead},
    {"EnumerationsIndexOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       place(run, WorkFile::enx, bad);
       enums::extract_enumerations(run, dir.write("fm5", ""));
     },
     kUncreatable, 1, kCannotWrite},
    {"EnumerationsValuesOutput",
     [](RunContext& run, const ScratchDir& dir, const std::string& bad) {
       place(run, WorkFile::enm, bad);
       enums::extract_enumerations(run, dir.write("fm5", ""));
     },
     kUncreatable, 1, kCannotWrite},
    {"IncludeRows",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       include_without(run, WorkFile::tre, bad);
     },
     kMissing, 1, kCannotRead},
    {"IncludeTreeIndex",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       include_without(run, WorkFile::trx, bad);
     },
     kMissing, 1, kCannotRead},
    {"IncludeEnumIndex",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       include_without(run, WorkFile::enx, bad);
     },
     kMissing, 1, kCannotRead},
    {"IncludeEnumValues",
     [](RunContext& run, const ScratchDir&, const std::string& bad) {
       include_without(run, WorkFile::enm, bad);
     },
     kMissing, 255, kCannotRead},
};

class FileFailureDeathTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileFailureDeathTest, EndsTheRunWithItsMessageAndStatus) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::string bad = dir.file(c.bad);
  EXPECT_EXIT(c.run_pass(run, dir, bad), ::testing::ExitedWithCode(c.status),
              "^" + testing::literal_regex(testing::format(c.message, bad.c_str())) + "$");
}

INSTANTIATE_TEST_SUITE_P(Passes, FileFailureDeathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace telvane
