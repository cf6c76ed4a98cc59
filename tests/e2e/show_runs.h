// Runs of telvane-show for the end-to-end tests: a database compiled by
// telvane or written by hand in a sandbox, a command, and its output,
// messages and exit status compared exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/database_format.h"
#include "e2e/harness.h"
#include "e2e/json_value.h"

namespace telvane::e2e {

// The header line of a database written by hand.
inline const std::string kShowHeader =
    std::string(kDatabaseTag) + " " + std::string(kDatabaseNotice) + "\n";

// What describe says once when it describes an object without a
// companion beside the database (named `companion`).
inline std::string no_companion_note(const std::string& companion = "vorn.mdf") {
  return "telvane-show: note: the companion " + companion +
         ", which telvane -full writes, holds the rest: kind, syntax, index, description ...\n";
}

inline RunResult show(const Sandbox& box, std::vector<std::string> args) {
  Invocation invocation;
  invocation.program = TELVANE_SHOW_BINARY;
  invocation.args = std::move(args);
  return box.run(invocation);
}

// Compiles with telvane into vorn.mdb in the sandbox's run directory.
inline void compile(const Sandbox& box, std::vector<std::string> args) {
  Invocation invocation;
  invocation.args = std::move(args);
  RunResult result = box.run(invocation);
  ASSERT_TRUE(result.status == 0 || result.status == 1) << result.describe() << "\n" << result.err;
  ASSERT_TRUE(read_file(box.path("vorn.mdb"))) << result.err;
}

struct Expected {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

inline void expect_run(const Sandbox& box, const Expected& e) {
  std::string shown;
  for (const std::string& arg : e.args)
    shown += " " + arg;
  SCOPED_TRACE("telvane-show" + shown);
  RunResult result = show(box, e.args);
  EXPECT_EQ(e.out, result.out);
  EXPECT_EQ(e.err, result.err);
  EXPECT_EQ(e.status, result.status) << result.describe();
}

// The standard output of a run of `json`, parsed; a failure if it is no JSON.
inline JsonValue parsed(const RunResult& run) {
  JsonValue value;
  std::string error;
  EXPECT_TRUE(parse_json(run.out, value, error)) << error << "\n" << run.out;
  return value;
}

// "NAME OID" of each name, as telvane-show prints them for the database
// in the run directory.
inline std::string oids(const Sandbox& box, std::vector<std::string> names) {
  std::vector<std::string> args = {"oid"};
  args.insert(args.end(), names.begin(), names.end());
  RunResult result = show(box, std::move(args));
  return result.out + result.err;
}

// What telvane-show's check says of the database in the run directory.
inline std::string show_check(const Sandbox& box) {
  RunResult result = show(box, {"check"});
  return result.out + result.err;
}

}  // namespace telvane::e2e
