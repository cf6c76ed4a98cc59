// End-to-end runs with -I whose imported modules are found by their
// headers: the module index that a run keeps in the user's cache folder,
// where it goes, and that a run with it prints and writes exactly what a
// run without it does, also after the folder changed, after a file was
// edited in place, without a writable cache folder and with runs at once.
// And -m without any -I.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

bool before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Waits until the file system's clock has moved past the folder's last
// change: only then does a run keep an index of it (a change in the same
// step of the clock could leave the folder's stamp as it was). This waits
// for the clock's next step, whatever its length.
void wait_until_settled(const std::string& dir) {
  for (int i = 0; i < 10000; ++i) {
    struct stat info;
    struct timespec now;
    ASSERT_EQ(0, stat(dir.c_str(), &info));
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (before(info.st_mtim, now) && before(info.st_ctim, now)) return;
    usleep(1000);
  }
  FAIL() << "the clock did not move past the last change of " << dir;
}

// The name of the index file of a folder: its device and inode.
std::string index_name(const std::string& dir) {
  struct stat info;
  EXPECT_EQ(0, stat(dir.c_str(), &info));
  return "modules-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino);
}

// A folder of modules in files not named for them, so that a run must
// look at the headers, and an input that imports from one of them.
struct Tree {
  Sandbox box;

  Tree() {
    box.make_dir("mibs");
    box.write("mibs/base.my",
              "-- the vendor's root\n"
              "BASE-SMI DEFINITIONS ::= BEGIN\n"
              "IMPORTS enterprises FROM RFC1155-SMI;\n"
              "baseRoot OBJECT IDENTIFIER ::= { enterprises 4711 }\n"
              "END\n");
    box.write("mibs/other.my", module_text("OTHER-MIB"));
    box.write("in.mib", module_text("IN-MIB",
                                    "IMPORTS baseRoot FROM BASE-SMI;\n"
                                    "inObj OBJECT IDENTIFIER ::= { baseRoot 1 }\n"));
    wait_until_settled(box.path("mibs"));
  }

  RunResult run(std::vector<EnvChange> env = {}, std::vector<std::string> options = {},
                const std::string& input = "in.mib") const {
    Invocation invocation = with_args(options);
    for (const char* arg : {"-I", "mibs"})
      invocation.args.push_back(arg);
    invocation.args.push_back(input);
    invocation.env = std::move(env);
    return box.run(invocation);
  }
  std::string database() const { return read_file(box.path("vorn.mdb")).value_or("<none>"); }
};

// A run without any index, for comparison.
const std::vector<EnvChange> kNoIndex = {{"TELVANE_CACHE_DIR", ""}};

TEST(ModuleIndex, IsKeptInTheUsersCacheFolderOrWhereTheVariableSays) {
  struct Case {
    std::vector<EnvChange> env;  // "@" at the start of a value: the sandbox
    const char* folder;          // below the sandbox, where the index goes; "": none
  } cases[] = {
      {{}, "cache/telvane"},
      {{{"XDG_CACHE_HOME", std::nullopt}}, "home/.cache/telvane"},
      {{{"XDG_CACHE_HOME", "cache"}}, "home/.cache/telvane"},  // relative: not taken
      {{{"TELVANE_CACHE_DIR", "@/own"}}, "own"},
      {kNoIndex, ""},
  };
  for (Case& c : cases) {
    Tree t;
    std::string what;
    for (EnvChange& change : c.env) {
      if (change.value && change.value->rfind('@', 0) == 0)
        change.value = t.box.root() + change.value->substr(1);
      what += change.name + "=" + change.value.value_or("(unset)") + " ";
    }
    RunResult result = t.run(c.env);
    EXPECT_EQ(1, result.status) << what;
    EXPECT_EQ(banner() + kCreating + kDone, result.err) << what;
    std::vector<std::string> expected;
    if (*c.folder != '\0')
      expected = {std::string(c.folder) + "/" + index_name(t.box.path("mibs"))};
    std::vector<std::string> files;
    for (const char* top : {"cache", "home", "own"})
      for (const std::string& entry : list_tree(t.box.root() + "/" + top))
        if (entry.back() != '/') files.push_back(top + ("/" + entry));
    EXPECT_EQ(expected, files) << what;
  }
}

// The index tells which files a run compiles: its folder and the file are
// the user's alone, and a link found at the index's name (put there by
// someone else, say) is neither read nor written through: the run reads
// the folder itself and puts its own index in the link's place.
TEST(ModuleIndex, IsTheUsersAloneAndNeverGoesThroughALink) {
  Tree t;
  RunResult without = t.run(kNoIndex);
  t.run();
  const std::string folder = t.box.root() + "/cache/telvane";
  const std::string path = folder + "/" + index_name(t.box.path("mibs"));
  struct stat info;
  ASSERT_EQ(0, stat(folder.c_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 07777);
  ASSERT_EQ(0, stat(path.c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 07777);
  // The run's own index, moved away and linked back: a run that read
  // through the link would use it and write nothing, one that wrote
  // through it would leave the link.
  std::optional<std::string> index = read_file(path);
  ASSERT_TRUE(index);
  std::string elsewhere = t.box.root() + "/elsewhere";
  ASSERT_EQ(0, rename(path.c_str(), elsewhere.c_str()));
  ASSERT_EQ(0, symlink(elsewhere.c_str(), path.c_str()));
  RunResult with = t.run();
  EXPECT_EQ(without.err, with.err);
  EXPECT_EQ(index, read_file(elsewhere));
  ASSERT_EQ(0, lstat(path.c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(0600u, info.st_mode & 07777);
  EXPECT_EQ(index, read_file(path));
}

TEST(ModuleIndex, ARunWithTheIndexIsARunWithout) {
  Tree t;
  RunResult without = t.run(kNoIndex);
  std::string database = t.database();
  for (const char* when : {"index made", "index used"}) {
    RunResult with = t.run();
    EXPECT_EQ(without.err, with.err) << when;
    EXPECT_EQ(without.status, with.status) << when;
    EXPECT_EQ(database, t.database()) << when;
  }
  EXPECT_EQ(banner() + kCreating + kDone, without.err);
  Invocation oid;
  oid.program = TELVANE_SHOW_BINARY;
  oid.args = {"oid", "inObj"};
  EXPECT_EQ("inObj 1.3.6.1.4.1.4711.1\n", t.box.run(oid).out);
}

TEST(ModuleIndex, AModuleAddedToTheFolderAfterTheIndexIsFound) {
  Tree t;
  t.run();
  ASSERT_TRUE(read_file(t.box.root() + "/cache/telvane/" + index_name(t.box.path("mibs"))));
  t.box.write("mibs/new.my",
              module_text("NEW-MIB", "newRoot OBJECT IDENTIFIER ::= { mib-2 77 }\n"));
  t.box.write("new.mib", module_text("USER-MIB",
                                     "IMPORTS newRoot FROM NEW-MIB;\n"
                                     "userObj OBJECT IDENTIFIER ::= { newRoot 1 }\n"));
  RunResult without = t.run(kNoIndex, {"-check", "-verbose"}, "new.mib");
  RunResult with = t.run({}, {"-check", "-verbose"}, "new.mib");
  EXPECT_EQ(without.err, with.err);
  EXPECT_NE(std::string::npos, with.err.find("Importing module NEW-MIB from 'mibs/new.my'\n"))
      << with.err;
}

// A file edited in place leaves its folder as it was: the file that the
// index names is checked, and the folder read again.
TEST(ModuleIndex, AHeaderEditedInPlaceNeverGivesTheOldModule) {
  Tree t;
  // A second file of BASE-SMI, later in byte order: a search by header
  // takes it only when base.my no longer starts with the module.
  t.box.write("mibs/zz.my", module_text("BASE-SMI",
                                        "IMPORTS enterprises FROM RFC1155-SMI;\n"
                                        "baseRoot OBJECT IDENTIFIER ::= { enterprises 4712 }\n"));
  wait_until_settled(t.box.path("mibs"));
  t.run();
  Invocation oid;
  oid.program = TELVANE_SHOW_BINARY;
  oid.args = {"oid", "inObj"};
  EXPECT_EQ("inObj 1.3.6.1.4.1.4711.1\n", t.box.run(oid).out);
  // The same file, now of another module.
  std::fstream f(t.box.path("mibs/base.my"), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(std::string("-- the vendor's root\n").size());
  f << "BASX";
  f.close();
  RunResult with = t.run();
  EXPECT_EQ("inObj 1.3.6.1.4.1.4712.1\n", t.box.run(oid).out);
  std::string database = t.database();
  RunResult without = t.run(kNoIndex);
  EXPECT_EQ(without.err, with.err);
  EXPECT_EQ(database, t.database());
}

TEST(ModuleIndex, ACacheFolderThatCannotBeWrittenChangesNothingButAVerboseLine) {
  Tree t;
  t.box.write("plain", "");
  std::vector<EnvChange> env = {{"XDG_CACHE_HOME", t.box.path("plain")}};
  RunResult without = t.run(kNoIndex);
  RunResult result = t.run(env);
  EXPECT_EQ(without.err, result.err);
  EXPECT_EQ(without.status, result.status);
  result = t.run(env, {"-check", "-verbose"});
  std::string line =
      "Module index not kept: cannot write to '" + t.box.path("plain") + "/telvane'\n";
  EXPECT_EQ(0u, result.err.find(banner() + line)) << result.err;
  without = t.run(kNoIndex, {"-check", "-verbose"});
  EXPECT_EQ(banner() + line + without.err.substr(banner().size()), result.err);
}

// One byte changed inside a module name of an index (a damaged disk, a
// stray write) leaves a text of the index's form, which would hide the
// module in every run until the folder changes; its checksum refuses it.
TEST(ModuleIndex, OneByteChangedInAModuleNameHidesNothing) {
  Tree t;
  RunResult without = t.run(kNoIndex);
  std::string database = t.database();
  t.run();
  const std::string path = t.box.root() + "/cache/telvane/" + index_name(t.box.path("mibs"));
  std::optional<std::string> whole = read_file(path);
  ASSERT_TRUE(whole);
  std::string damaged = *whole;
  damaged[damaged.find("BASE-SMI") + 3] = 'X';
  write_file(path, damaged);
  RunResult with = t.run();
  EXPECT_EQ(without.err, with.err);
  EXPECT_EQ(database, t.database());
  EXPECT_EQ(whole, read_file(path));
}

// A folder whose listing is more than an index may hold is searched
// without one: its modules are found, -verbose says why there is no
// index, and no index is written that the next run would refuse. The
// bound is lowered for the test.
TEST(ModuleIndex, AFolderOverTheIndexBoundIsSearchedWithoutOne) {
  Tree t;
  t.run();
  const std::string path = t.box.root() + "/cache/telvane/" + index_name(t.box.path("mibs"));
  std::optional<std::string> index = read_file(path);
  ASSERT_TRUE(index);
  ASSERT_EQ(0, unlink(path.c_str()));
  std::vector<EnvChange> low = {{"TELVANE_INDEX_MAX_BYTES", std::to_string(index->size() - 1)}};
  RunResult without = t.run(kNoIndex, {"-check", "-verbose"});
  RunResult result = t.run(low, {"-check", "-verbose"});
  EXPECT_EQ(banner() + "Module index not kept for 'mibs': " + std::to_string(index->size()) +
                " bytes, more than the " + std::to_string(index->size() - 1) + " of an index\n" +
                without.err.substr(banner().size()),
            result.err);
  EXPECT_FALSE(read_file(path));
  result = t.run(low);
  EXPECT_EQ(t.run(kNoIndex).err, result.err);
  EXPECT_FALSE(read_file(path));
  // At the bound, it is kept.
  t.run({{"TELVANE_INDEX_MAX_BYTES", std::to_string(index->size())}});
  EXPECT_EQ(index, read_file(path));
}

// A relative TELVANE_CACHE_DIR would put a cache folder in every working
// directory: it is not used.
TEST(ModuleIndex, ARelativeCacheFolderIsRefused) {
  Tree t;
  RunResult without = t.run(kNoIndex, {"-check", "-verbose"});
  for (const char* relative : {"cache", "./own", "a/b"}) {
    RunResult result = t.run({{"TELVANE_CACHE_DIR", relative}}, {"-check", "-verbose"});
    EXPECT_EQ(banner() + "Module index not used: TELVANE_CACHE_DIR is not an absolute path: '" +
                  relative + "'\n" + without.err.substr(banner().size()),
              result.err);
    EXPECT_EQ(t.run(kNoIndex).err, t.run({{"TELVANE_CACHE_DIR", relative}}).err);
    EXPECT_EQ(
        (std::vector<std::string>{"in.mib", "mibs/", "mibs/base.my", "mibs/other.my", "vorn.mdb"}),
        list_tree(t.box.cwd()))
        << relative;
  }
  EXPECT_EQ(std::vector<std::string>{}, list_tree(t.box.root() + "/cache"));
}

// Runs at once that all find the folder without an index: each writes one,
// none reads a part of another's, and what stays is one whole index.
TEST(ModuleIndex, RunsAtOnceGiveWhatARunAloneGives) {
  constexpr int kRuns = 8;
  Tree t;
  RunResult alone = t.run(kNoIndex, {"-check"});
  std::vector<Process> running;
  for (int i = 0; i < kRuns; ++i)
    running.push_back(t.box.start(with_args({"-check", "-I", "mibs", "in.mib"})));
  for (Process& p : running) {
    RunResult together = p.wait();
    EXPECT_EQ(alone.err, together.err);
    EXPECT_EQ(alone.status, together.status);
  }
  std::vector<std::string> kept = {"telvane/", "telvane/" + index_name(t.box.path("mibs"))};
  EXPECT_EQ(kept, list_tree(t.box.root() + "/cache"));
  RunResult after = t.run({}, {"-check"});
  EXPECT_EQ(alone.err, after.err);
}

// -m names a module of the -I directories: without any, the run ends
// before it makes anything.
TEST(ModuleOption, WithoutAnyImportDirectoryEndsTheRunBeforeAnyWork) {
  Sandbox box;
  box.write("in.mib", module_text("IN-MIB"));
  struct Case {
    std::vector<std::string> args;
    const char* module;  // the first one named
  } cases[] = {
      {{"-m", "IF-MIB", "in.mib"}, "IF-MIB"},
      {{"-check", "in.mib", "-m", "IF-MIB", "-m", "X-MIB"}, "IF-MIB"},
      {{"-m", "SNMPv2-SMI", "in.mib"}, "SNMPv2-SMI"},  // one the compiler holds
  };
  for (const Case& c : cases) {
    const std::vector<std::string>& args = c.args;
    RunResult result = box.run(with_args(args));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(banner() + "!? - No import directory (-I) given to find module '" + c.module +
                  "' - Exiting.\n",
              result.err)
        << args[0];
    EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
    EXPECT_EQ(std::vector<std::string>{"in.mib"}, list_tree(box.cwd()));
  }
}

}  // namespace
}  // namespace telvane::e2e
