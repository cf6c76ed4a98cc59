// Runs the object pass on a small fm5 text and splits what it wrote into the
// root lines and the object lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "base/run_context.h"
#include "objects/parse_objects.h"
#include "support/test_support.h"

namespace telvane::testing {

inline const char* const kV2RootLines =
    "security     5  3   /        5  0 0\n"
    "snmpV2       5  3   /        6  0 0\n"
    "snmpDomains  5  3   snmpV2   1  0 0\n"
    "snmpProxys   5  3   snmpV2   2  0 0\n"
    "snmpModules  5  3   snmpV2   3  0 0\n";

// One object line: name and parent left in 20 columns, the numbers right
// in 3, single blanks between.
inline std::string object_line(const std::string& name, int type, int access,
                               const std::string& parent, int number, int uid, int parent_uid) {
  auto left = [](std::string text) {
    if (text.size() < 20) text.append(20 - text.size(), ' ');
    return text;
  };
  auto right = [](int value) {
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    return text;
  };
  return left(name) + " " + right(type) + " " + right(access) + " " + left(parent) + " " +
         right(number) + " " + right(uid) + " " + right(parent_uid) + "\n";
}

struct ObjectPassResult {
  std::string objects;  // the str file after its root lines
  std::string err;      // standard error
};

// Writes `fm5` as the run's fm5, runs the object pass and checks that str
// starts with the root lines.
inline ObjectPassResult run_object_pass(RunContext& run, const std::string& fm5) {
  const std::string& fm5_path = run.work[WorkFile::fm5];
  write_file(fm5_path, fm5);
  ::testing::internal::CaptureStderr();
  objects::parse_objects(run, fm5_path, run.work[WorkFile::str]);
  ObjectPassResult result;
  result.err = ::testing::internal::GetCapturedStderr();
  std::string str = read_file(run.work[WorkFile::str]);
  std::string roots = kRootLines;
  if (run.options.v2_branches) roots += kV2RootLines;
  EXPECT_EQ(str.substr(0, roots.size()), roots);
  result.objects = str.size() > roots.size() ? str.substr(roots.size()) : "";
  return result;
}

// A diagnostics case for the object pass: the input, the options, the
// object lines, standard error and the error count expected.
struct PassCase {
  const char* title;
  std::string fm5;
  bool verbose;
  bool pedantic;
  std::string objects;
  std::string err;
  int errors;
};

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const PassCase& c, std::ostream* os) {
  *os << c.title;
}

inline void expect_pass_case(const PassCase& c) {
  ScratchDir dir;
  Options options;
  options.verbose = c.verbose;
  options.pedantic = c.pedantic;
  RunContext run = make_run(dir, options);
  ObjectPassResult result = run_object_pass(run, c.fm5);
  EXPECT_EQ(result.objects, c.objects);
  std::string err = result.err;
  const std::string progress = "Parsing objects.\n";
  if (c.verbose) {
    EXPECT_EQ(err.substr(0, progress.size()), progress);
    err = err.substr(std::min(err.size(), progress.size()));
  }
  EXPECT_EQ(err, c.err);
  EXPECT_EQ(run.error_count, c.errors);
}

}  // namespace telvane::testing
