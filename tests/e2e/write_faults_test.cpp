// Runs that meet a failing write, and inputs or temporary directories that
// cannot be used. A write that fails (file size limit, full disk, full
// device) must end the run with "Cannot write" naming the file and status 1,
// leave an existing database byte for byte as it was, leave no temporary
// database behind and never print "File created.".
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldWrittenDatabase = "old database\n";
constexpr long kPage = 4096;
// A run that could wait for ever is given this long before it counts as hung.
constexpr std::chrono::seconds kWriteHangLimit{10};

// ---------------------------------------------------------------------------
// Inputs. Each makes one file the largest of those written up to its turn.

// Short object values: the object lines and rows outgrow the source.
std::string objects(int count) {
  std::string body;
  for (int i = 1; i <= count; ++i)
    body += "o" + std::to_string(i) + " OBJECT IDENTIFIER ::= { enterprises " + std::to_string(i) +
            " }\n";
  return module_text("F-MIB", body);
}

// Empty quoted texts: each "" becomes the four characters of a blanked text.
std::string empty_quotes() {
  std::string line(100, '"');
  std::string body;
  for (int i = 0; i < 100; ++i)
    body += "x " + line + "\n";
  return module_text("F-MIB", body);
}

// Headers inside a module are copied and then written again.
std::string repeated_headers() {
  std::string body;
  for (int i = 0; i < 150; ++i)
    body += "F-MIB DEFINITIONS ::= BEGIN\n";
  return module_text("F-MIB", body);
}

// Commas are spaced out to three characters each.
std::string commas() {
  return module_text("F-MIB", std::string(100, '\n') + std::string(20000, ',') + "\n");
}

// Every SYNTAX of an enumerated type adds an index row for the object.
std::string enumerated_syntaxes() {
  std::string body = "x OBJECT-TYPE\n";
  for (int i = 0; i < 1000; ++i)
    body += "SYNTAX TruthValue\n";
  return module_text("F-MIB", body);
}

// Many short values: a value line is longer than its spaced source.
std::string many_values() {
  std::string body = "x OBJECT-TYPE SYNTAX INTEGER {\n";
  for (int i = 0; i < 1000; ++i)
    body += "a(1)b(2)c(3)d(4)\n";
  return module_text("F-MIB", body + "} ::= { enterprises 1 }\n");
}

// The database joins three files: long enumerated object rows and long
// values together outweigh each file alone.
std::string database_heavy() {
  std::string body = std::string(200, 'o') + " OBJECT-TYPE\n";
  for (int i = 0; i < 400; ++i)
    body += "SYNTAX TruthValue\n";
  body += "SYNTAX INTEGER {\n";
  for (int i = 0; i < 400; ++i)
    body += std::string(200, 'v') + "(" + std::to_string(i) + ")\n";
  return module_text("F-MIB", body + "} ::= { enterprises 1 }\n");
}

// Type assignments: the -types listing outgrows its source.
std::string type_assignments() {
  std::string body;
  for (int i = 0; i < 600; ++i)
    body += "T" + std::to_string(i) + " ::= Gauge32\n";
  return module_text("F-MIB", body);
}

// ---------------------------------------------------------------------------
// What a run writes, in the order in which it writes it.

// The ten work files in the order of their first write, then the two ends.
const char* const kWriteOrder[] = {"fm1", "fm2", "fm3", "fm4", "fm5", "str",
                                   "tre", "trx", "enx", "enm", "out"};
constexpr int kWorkFiles = 10;

int order_of(const std::string& target) {
  for (int i = 0; i <= kWorkFiles; ++i)
    if (target == kWriteOrder[i]) return i;
  return kWorkFiles;  // the database and standard output come last
}

struct Sizes {
  std::map<std::string, long> bytes;  // work file base suffix, "out", "db"
};

long file_size(const std::string& path) {
  std::error_code error;
  auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<long>(size);
}

// One run without limits and with -d tells how large every file grows.
Sizes measure(const Sandbox& box, const std::vector<std::string>& args) {
  Invocation invocation;
  invocation.args = {"-d"};
  invocation.args.insert(invocation.args.end(), args.begin(), args.end());
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.stdout_path = box.root() + "/measured.out";
  RunResult ended = box.run(invocation);
  Sizes sizes;
  std::string dir = reported_work_dir(ended.err);
  EXPECT_NE("", dir) << ended.describe();
  for (int i = 0; i < kWorkFiles; ++i)
    sizes.bytes[kWriteOrder[i]] = file_size(dir + "/TLVwork." + kWriteOrder[i]);
  sizes.bytes["out"] = file_size(invocation.stdout_path);
  sizes.bytes["db"] = file_size(box.path("vorn.mdb"));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::remove(invocation.stdout_path, ignored);
  return sizes;
}

// ---------------------------------------------------------------------------
// The checks that every failed write shares.

// The message that names the file, as the run spells it.
std::string expected_message(const std::string& target, const std::string& tmp) {
  if (target == "db") return "!? - Cannot write 'vorn.mdb' - Exiting.\n";
  if (target == "out") return "!? - Cannot write 'standard output' - Exiting.\n";
  return "!? - Cannot write '" + tmp + "/TLVwork.XXXXXX/TLVwork." + target + "' - Exiting.\n";
}

// The private directory's six random characters, shown as XXXXXX.
std::string mask_work_dir(std::string text) {
  const std::string lead = "/TLVwork.";
  for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    size_t random = at + lead.size();
    if (random + 6 < text.size() && (text[random + 6] == '/' || text[random + 6] == '\''))
      text.replace(random, 6, "XXXXXX");
  }
  return text;
}

// The last `count` lines of `text`.
std::string last_lines(const std::string& text, int count) {
  size_t start = text.size() > 0 ? text.size() - 1 : 0;
  for (int n = 0; n < count; ++n) {
    if (start == 0) return text;
    start = text.rfind('\n', start - 1);
    if (start == std::string::npos) return text;
  }
  return text.substr(start + 1);
}

// `db_dir` holds the database, whose content before the run was `old_db`.
void expect_failed_write(const RunResult& ended, const std::string& target, const std::string& tmp,
                         const std::string& db_dir,
                         const std::string& old_db = kOldWrittenDatabase) {
  SCOPED_TRACE(ended.describe());
  EXPECT_EQ(1, ended.status);
  // The message ends the run: no summary and no "File created." after it,
  // only the place of the work files that the run leaves for inspection.
  std::string work_dir = tmp + "/TLVwork.XXXXXX";
  EXPECT_EQ(expected_message(target, tmp) + "Work files: '" + work_dir + "'\n",
            mask_work_dir(last_lines(ended.err, 2)));
  std::string left = reported_work_dir(ended.err);
  EXPECT_TRUE(fs::is_directory(left)) << left;
  EXPECT_EQ(std::string::npos, ended.err.find("File created."));
  EXPECT_EQ(old_db, read_file(db_dir + "/vorn.mdb").value_or("<missing>"));
  for (const auto& entry : fs::directory_iterator(db_dir))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".vorn.mdb."))
        << "temporary database left: " << entry.path();
}

// ---------------------------------------------------------------------------
// File size limit: the limit lies between the largest file written before
// the target (or together with it) and the target's own size.

struct SizeLimitCase {
  const char* target;  // a work file, "db" or "out"
  std::function<std::string()> input;
  std::vector<std::string> mode;
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) {
  *os << c.target;
}

class FileSizeLimit : public ::testing::TestWithParam<SizeLimitCase> {};

TEST_P(FileSizeLimit, EndsWithCannotWriteAndKeepsTheDatabase) {
  const SizeLimitCase& c = GetParam();
  Sandbox box;
  box.write("in.mib", c.input());
  std::vector<std::string> args = c.mode;
  args.push_back("in.mib");
  Sizes sizes = measure(box, args);
  box.write("vorn.mdb", kOldWrittenDatabase);

  std::string target = c.target;
  long target_size = sizes.bytes.at(target);
  long limit = 0;
  for (const auto& [name, size] : sizes.bytes) {
    bool earlier = order_of(name) < order_of(target) || (target == "enx" && name == "enm") ||
                   (target == "enm" && name == "enx");
    if (name != target && earlier && name != "db" && name != "out") limit = std::max(limit, size);
  }
  ASSERT_LT(limit, target_size) << "the input does not make " << target << " the largest file";

  Invocation invocation;
  invocation.args = args;
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.stdout_path = box.root() + "/stdout";
  invocation.file_size_limit = limit;
  expect_failed_write(box.run(invocation), target, box.tmp(), box.cwd());
}

// The two sorted files hold the bytes of the file they were sorted from,
// and the tree index is smaller than the rows it indexes: a size limit
// always meets str first, so tre and trx fail only on a full disk (below).
INSTANTIATE_TEST_SUITE_P(
    EachFile, FileSizeLimit,
    ::testing::Values(SizeLimitCase{"fm1", [] { return objects(100); }, {}},
                      SizeLimitCase{"fm2", empty_quotes, {}},
                      SizeLimitCase{"fm3", [] { return objects(100); }, {}},
                      SizeLimitCase{"fm4", repeated_headers, {}}, SizeLimitCase{"fm5", commas, {}},
                      SizeLimitCase{"str", [] { return objects(200); }, {}},
                      SizeLimitCase{"enx", enumerated_syntaxes, {}},
                      SizeLimitCase{"enm", many_values, {}},
                      SizeLimitCase{"db", database_heavy, {}},
                      SizeLimitCase{"out", [] { return objects(200); }, {"-geninc"}},
                      SizeLimitCase{"out", type_assignments, {"-types"}}),
    [](const ::testing::TestParamInfo<SizeLimitCase>& info) {
      std::string name = info.param.target;
      for (const std::string& arg : info.param.mode)
        name += "_" + arg.substr(1);
      return name;
    });

// ---------------------------------------------------------------------------
// Full disk: a tmpfs of a chosen number of pages, mounted in a mount
// namespace of this test process alone (so nothing outlives the test).
// Needs the rights to mount; the tests are skipped without them.

class SmallDisk {
 public:
  // Mounts a tmpfs of `pages` pages at `dir` (created if missing).
  SmallDisk(const std::string& dir, long pages) : dir_(dir) {
    static const bool isolated = ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    fs::create_directories(dir);
    std::string options = "size=" + std::to_string(pages * kPage);
    mounted_ = isolated && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted_) ::chmod(dir.c_str(), 0755);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

long pages(long bytes) {
  return (bytes + kPage - 1) / kPage;
}

// A file of one page that takes room on the disk, so that a disk of 0
// free pages can be made (a tmpfs of size 0 has no limit). Returns what it
// wrote.
std::string write_ballast(const std::string& path, const std::string& lead = "") {
  std::string content = lead + std::string(kPage - lead.size(), 'b');
  write_file(path, content);
  return content;
}

// Pages in use when the target's first write begins. The second sort
// removes the first sort's output before writing, so tre fails on its
// last page with a disk one page too small for both sorted files.
long pages_before(const Sizes& s, const std::string& target) {
  auto p = [&](const char* name) { return pages(s.bytes.at(name)); };
  long texts = p("fm1") + p("fm2") + p("fm3") + p("fm4") + p("fm5");
  if (target == "fm1") return 0;
  if (target == "fm2") return p("fm1");
  if (target == "fm3") return p("fm1") + p("fm2");
  if (target == "fm4") return p("fm1") + p("fm2") + p("fm3");
  if (target == "fm5") return texts - p("fm5");
  if (target == "str") return texts;
  if (target == "tre") return texts + 2 * p("str") - 1;
  if (target == "trx") return texts + p("str") + p("tre");
  if (target == "enx") return texts + p("str") + p("tre") + p("trx");
  return texts + p("str") + p("tre") + p("trx") + p("enx");  // enm
}

class FullDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDisk, WorkFileEndsWithCannotWrite) {
  std::string target = GetParam();
  Sandbox box;
  box.write("in.mib", objects(200));
  Sizes sizes = measure(box, {"in.mib"});
  box.write("vorn.mdb", kOldWrittenDatabase);
  ASSERT_GT(sizes.bytes.at("str") / kPage, 2) << "the rows must outgrow the object lines";

  std::string disk = box.root() + "/disk";
  SmallDisk small(disk, 1 + pages_before(sizes, target));
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  write_ballast(disk + "/ballast");
  Invocation invocation;
  invocation.args = {"in.mib"};
  invocation.cwd = box.cwd();
  invocation.tmp = disk;
  expect_failed_write(box.run(invocation), target, disk, box.cwd());
}

INSTANTIATE_TEST_SUITE_P(EachWorkFile, FullDisk,
                         ::testing::Values("fm1", "fm2", "fm3", "fm4", "fm5", "str", "tre", "trx",
                                           "enx", "enm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// The database half written when the disk fills: the old one (one page)
// and one page of the new one fit.
TEST(FullDiskDatabase, TemporaryDatabaseRemovedAndOldOneKept) {
  Sandbox box;
  box.write("in.mib", objects(300));
  Sizes sizes = measure(box, {"in.mib"});
  ASSERT_GT(sizes.bytes.at("db"), kPage);

  std::string disk = box.root() + "/disk";
  SmallDisk small(disk, 2);
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  std::string old_db = write_ballast(disk + "/vorn.mdb", kOldWrittenDatabase);
  Invocation invocation;
  invocation.args = {box.path("in.mib")};
  invocation.cwd = disk;
  invocation.tmp = box.tmp();
  RunResult ended = box.run(invocation);
  expect_failed_write(ended, "db", box.tmp(), disk, old_db);
  EXPECT_EQ(std::vector<std::string>{"vorn.mdb"}, list_tree(disk)) << ended.describe();
}

// Standard output on a full device, and on a file that fills its disk half
// way.
TEST(FullDiskStandardOutput, IncludeTextAndTypeListing) {
  Sandbox box;
  box.write("objects.mib", objects(200));
  box.write("types.mib", type_assignments());
  box.write("vorn.mdb", kOldWrittenDatabase);
  const std::string disk = box.root() + "/disk";
  for (const char* mode : {"-geninc", "-types"}) {
    std::string input = std::string(mode) == "-geninc" ? "objects.mib" : "types.mib";
    for (bool device : {true, false}) {
      SCOPED_TRACE(std::string(mode) + (device ? " on /dev/full" : " on a full tmpfs"));
      Invocation invocation;
      invocation.args = {mode, input};
      invocation.cwd = box.cwd();
      invocation.tmp = box.tmp();
      invocation.stdout_path = "/dev/full";
      if (device) {
        expect_failed_write(box.run(invocation), "out", box.tmp(), box.cwd());
        continue;
      }
      SmallDisk small(disk, 2);
      if (!small.mounted()) continue;
      write_ballast(disk + "/ballast");
      invocation.stdout_path = disk + "/stdout";
      expect_failed_write(box.run(invocation), "out", box.tmp(), box.cwd());
      EXPECT_EQ(kPage, file_size(invocation.stdout_path));
    }
  }
}

// ---------------------------------------------------------------------------
// Inputs and temporary directories that cannot be used.

TEST(UnusableInput, FifoOnTheCommandLineIsRefusedAtOnce) {
  Sandbox box;
  ASSERT_EQ(0, ::mkfifo(box.path("in.mib").c_str(), 0644));
  Invocation invocation;
  invocation.args = {"in.mib"};
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.timeout = kWriteHangLimit;
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(banner() + "!? - Cannot open 'in.mib' - Exiting.\n", ended.err);
}

// The prompt only tests that the name exists; opening a FIFO for reading
// used to wait for a writer for ever.
TEST(UnusableInput, FifoAtThePromptDoesNotHang) {
  Sandbox box;
  ASSERT_EQ(0, ::mkfifo(box.path("in.mib").c_str(), 0644));
  Invocation invocation;
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.stdin_text = "in.mib\n";
  invocation.timeout = kWriteHangLimit;
  RunResult ended = box.run(invocation);
  EXPECT_FALSE(ended.timed_out);
  EXPECT_EQ(255, ended.status) << ended.describe();
  EXPECT_EQ(banner() +
                "Creating local file 'vorn.mdb' - Standby ...\n"
                "!? - Cannot find - in.mib - exiting.\n"
                "Work files: '" +
                box.tmp() + "/TLVwork.XXXXXX'\n",
            mask_work_dir(ended.err));
}

// The -out check used to wait for ever for a reader of a FIFO.
TEST(UnusableOutput, FifoThatNobodyReadsIsRefusedAtOnce) {
  Sandbox box;
  box.write("in.mib", "X-MIB DEFINITIONS ::= BEGIN\nEND\n");
  ASSERT_EQ(0, ::mkfifo(box.path("out.fifo").c_str(), 0644));
  Invocation invocation;
  invocation.args = {"-out", "out.fifo", "in.mib"};
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.timeout = kWriteHangLimit;
  RunResult ended = box.run(invocation);
  EXPECT_FALSE(ended.timed_out);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(banner() + "!? - Cannot create 'out.fifo' - Exiting.\n", ended.err);
  EXPECT_EQ((std::vector<std::string>{"in.mib", "out.fifo"}), list_tree(box.cwd()));
}

TEST(UnusableInput, UnreadableFileIsRefused) {
  Sandbox box(Sandbox::Access::other_users);
  box.write("in.mib", "X-MIB DEFINITIONS ::= BEGIN\nEND\n");
  ::chmod(box.path("in.mib").c_str(), 0);
  Invocation invocation;
  invocation.args = {"-check", "in.mib"};
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  invocation.as_nobody = true;
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(banner() + "!? - Cannot open 'in.mib' - Exiting.\n", ended.err);
}

// A TMP that cannot take the private work directory: not writable, or not
// a directory at all.
TEST(UnusableTmp, NotWritableOrNotADirectory) {
  Sandbox box(Sandbox::Access::other_users);
  box.write("in.mib", "X-MIB DEFINITIONS ::= BEGIN\nEND\n");
  box.make_dir("readonly");
  ::chmod(box.path("readonly").c_str(), 0555);
  box.write("plainfile", "");
  for (const char* dir : {"readonly", "plainfile"}) {
    SCOPED_TRACE(dir);
    Invocation invocation;
    invocation.args = {"-check", "in.mib"};
    invocation.cwd = box.cwd();
    invocation.tmp = box.path(dir);
    invocation.as_nobody = true;
    RunResult ended = box.run(invocation);
    EXPECT_EQ(255, ended.status) << ended.describe();
    EXPECT_EQ(banner() + "!? - Cannot write '" + box.path(dir) + "/TLVwork.XXXXXX' - Exiting.\n",
              ended.err);
  }
  EXPECT_EQ(std::vector<std::string>{}, find_work_dirs(box.path("readonly")));
}

}  // namespace
}  // namespace telvane::e2e
