// What the database's name may name: a pseudo-terminal or a FIFO gets the
// database in place and stays what it is, a link is followed and stays,
// and a directory, a socket or a loop of links is refused before any work
// file is made, for -out and for the default name alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldNamedDatabase = "old database\n";
// How long a test waits for bytes that a run writes.
constexpr int kWaitMs = 10000;

std::string foo_mib() {
  return std::string(TELVANE_SOURCE_DIR) + "/examples/FOO-MIB.mib";
}

// The standard error of a FOO-MIB run into `name`: no VORN-MIB, one error.
std::string foo_stderr(const std::string& name) {
  return banner() + "Creating local file '" + name + "' - Standby ...\n" + kVornWarning +
         "Telvane: 1 error(s).\n" + "File created.\n";
}

std::string refused(const std::string& name) {
  return banner() + "!? - Cannot create '" + name + "' - Exiting.\n";
}

Invocation in_box(const Sandbox& box, std::vector<std::string> args) {
  Invocation invocation = with_args(std::move(args));
  invocation.cwd = box.cwd();
  invocation.tmp = box.tmp();
  return invocation;
}

// The database of FOO-MIB as a run writes it into a plain new file; its
// counts are those of the worked example: 10 objects, 5 index records and
// 16 values.
std::string foo_database() {
  Sandbox box;
  RunResult ended = box.run(in_box(box, {foo_mib()}));
  EXPECT_EQ(1, ended.status) << ended.describe();
  std::string db = read_file(box.path("vorn.mdb")).value_or("");
  EXPECT_EQ(0u, db.find("VORN V4.3/E Telvane\n10 5 16 1 / 0 0 0 5 3 internet ")) << db;
  return db;
}

// Reads from `fd` what comes until nothing more comes for a while, or the
// end of file.
std::string read_available(int fd, int quiet_ms = 200) {
  std::string text;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, text.empty() ? kWaitMs : quiet_ms) <= 0) break;
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

// The names in `dir`, without looking at what they name (a loop of links
// cannot be looked at).
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool is_link(const std::string& path) {
  return fs::is_symlink(fs::symlink_status(path));
}

// A pseudo-terminal's slave is a character device that an unprivileged
// test can read from the other side. In raw mode, the bytes pass as they
// are (no line feed turned into CR LF).
TEST(OutputNames, PseudoTerminalStaysADeviceAndGetsTheDatabase) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(0, ::grantpt(master));
  ASSERT_EQ(0, ::unlockpt(master));
  std::string slave_path = ::ptsname(master);
  // The test keeps the slave open, so that the run's closing it is no
  // hang-up of the terminal.
  int slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  termios raw{};
  ASSERT_EQ(0, ::tcgetattr(slave, &raw));
  ::cfmakeraw(&raw);
  ASSERT_EQ(0, ::tcsetattr(slave, TCSANOW, &raw));

  Sandbox box;
  RunResult ended = box.run(in_box(box, {"-out", slave_path, foo_mib()}));
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(foo_stderr(slave_path), ended.err);
  EXPECT_EQ(foo_database(), read_available(master));
  struct stat info {};
  ASSERT_EQ(0, ::stat(slave_path.c_str(), &info));
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  ::close(slave);
  ::close(master);
}

TEST(OutputNames, FifoGetsTheDatabaseInPlace) {
  Sandbox box;
  ASSERT_EQ(0, ::mkfifo(box.path("out.fifo").c_str(), 0644));
  int reader = ::open(box.path("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  RunResult ended = box.run(in_box(box, {"-out", "out.fifo", foo_mib()}));
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(foo_stderr("out.fifo"), ended.err);
  EXPECT_EQ(foo_database(), read_available(reader));
  ::close(reader);
  EXPECT_EQ(std::vector<std::string>{"out.fifo"}, list_tree(box.cwd()));
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
}

// A reader that goes away half way fails the write as a full disk does:
// "Cannot write", status 1, and no death by SIGPIPE.
TEST(OutputNames, FifoWhoseReaderLeavesFailsTheWrite) {
  Sandbox box;
  // One enumeration of 40,000 values: a database far larger than a pipe
  // holds.
  std::string body = "x OBJECT-TYPE\n SYNTAX INTEGER {\n";
  for (int i = 1; i <= 40000; ++i)
    body += (i > 1 ? ",\n v" : " v") + std::to_string(i) + "(" + std::to_string(i) + ")";
  body += " }\n ACCESS read-only\n ::= { enterprises 1 }\n";
  box.write("in.mib", module_text("VORN-MIB", body));
  ASSERT_EQ(0, ::mkfifo(box.path("out.fifo").c_str(), 0644));
  int reader = ::open(box.path("out.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Process run = box.start(in_box(box, {"-out", "out.fifo", "in.mib"}));
  pollfd p{reader, POLLIN, 0};
  EXPECT_EQ(1, ::poll(&p, 1, kWaitMs * 6));
  char start[16];
  EXPECT_EQ(16, ::read(reader, start, sizeof start));
  ::close(reader);
  RunResult ended = run.wait();
  EXPECT_EQ(0, ended.signal) << ended.describe();
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_NE(std::string::npos, ended.err.find("\n!? - Cannot write 'out.fifo' - Exiting.\n"))
      << ended.err;
  EXPECT_EQ(std::string::npos, ended.err.find("File created."));
  EXPECT_EQ((std::vector<std::string>{"in.mib", "out.fifo"}), list_tree(box.cwd()));
}

// A link to a file in another folder: the link stays, the file it names is
// replaced by a new, whole file with the old one's mode, and nothing else
// is left in either folder. So for the default name and for -out.
TEST(OutputNames, LinkToAFileInAnotherFolderStaysALink) {
  const std::string expected = foo_database();
  for (bool default_name : {true, false}) {
    SCOPED_TRACE(default_name ? "vorn.mdb" : "-out shared.mdb");
    Sandbox box;
    const std::string shared = box.root() + "/shared";
    fs::create_directory(shared);
    write_file(shared + "/db.mdb", kOldNamedDatabase);
    ASSERT_EQ(0, ::chmod((shared + "/db.mdb").c_str(), 0604));
    struct stat old_info {};
    ASSERT_EQ(0, ::stat((shared + "/db.mdb").c_str(), &old_info));
    const std::string link = default_name ? "vorn.mdb" : "shared.mdb";
    ASSERT_EQ(0, ::symlink("../shared/db.mdb", box.path(link).c_str()));

    std::vector<std::string> args = {foo_mib()};
    if (!default_name) args.insert(args.begin(), {"-out", link});
    RunResult ended = box.run(in_box(box, args));
    EXPECT_EQ(1, ended.status) << ended.describe();
    EXPECT_EQ(foo_stderr(link), ended.err);
    EXPECT_TRUE(is_link(box.path(link)));
    EXPECT_EQ("../shared/db.mdb", fs::read_symlink(box.path(link)).string());
    EXPECT_EQ(expected, read_file(shared + "/db.mdb").value_or("<missing>"));
    struct stat info {};
    ASSERT_EQ(0, ::stat((shared + "/db.mdb").c_str(), &info));
    EXPECT_NE(old_info.st_ino, info.st_ino) << "the old file was written over";
    EXPECT_EQ(0604u, info.st_mode & 07777);
    EXPECT_EQ(std::vector<std::string>{"db.mdb"}, list_tree(shared));
    EXPECT_EQ(std::vector<std::string>{link}, list_tree(box.cwd()));
  }
}

TEST(OutputNames, DanglingLinkGetsItsTargetCreated) {
  const std::string expected = foo_database();
  for (bool default_name : {true, false}) {
    SCOPED_TRACE(default_name ? "vorn.mdb" : "-out later.mdb");
    Sandbox box;
    const std::string shared = box.root() + "/shared";
    fs::create_directory(shared);
    const std::string link = default_name ? "vorn.mdb" : "later.mdb";
    ASSERT_EQ(0, ::symlink("../shared/new.mdb", box.path(link).c_str()));
    std::vector<std::string> args = {foo_mib()};
    if (!default_name) args.insert(args.begin(), {"-out", link});
    RunResult ended = box.run(in_box(box, args));
    EXPECT_EQ(1, ended.status) << ended.describe();
    EXPECT_EQ(foo_stderr(link), ended.err);
    EXPECT_TRUE(is_link(box.path(link)));
    EXPECT_EQ(expected, read_file(shared + "/new.mdb").value_or("<missing>"));
    EXPECT_EQ(std::vector<std::string>{"new.mdb"}, list_tree(shared));
  }
}

// What cannot take a database is refused before the run does any work: no
// work directory is made, and nothing in the run's folder changes.
TEST(OutputNames, WhatCannotTakeADatabaseIsRefusedBeforeAnyWorkFile) {
  struct Case {
    const char* label;
    std::function<void(const Sandbox&)> make;
    std::vector<std::string> args;  // the input is added last
    const char* name;               // as the message names it
    std::string stdin_text;         // for a run that prompts
  };
  auto mkdir = [](const char* name) { return [name](const Sandbox& box) { box.make_dir(name); }; };
  auto dir_and_link = [](const char* link) {
    return [link](const Sandbox& box) {
      box.make_dir("folder");
      ASSERT_EQ(0, ::symlink("folder", box.path(link).c_str()));
    };
  };
  auto socket_at = [](const char* name) {
    return [name](const Sandbox& box) {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::string path = box.path(name);
      ASSERT_LT(path.size(), sizeof address.sun_path);
      path.copy(address.sun_path, path.size());
      EXPECT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
      ::close(fd);
    };
  };
  auto loop = [](const Sandbox& box) {
    ASSERT_EQ(0, ::symlink("loop-b", box.path("loop-a").c_str()));
    ASSERT_EQ(0, ::symlink("loop-a", box.path("loop-b").c_str()));
  };
  const Case cases[] = {
      {"-out a directory", mkdir("out.d"), {"-out", "out.d"}, "out.d", ""},
      {"-out a link to a directory", dir_and_link("out.mdb"), {"-out", "out.mdb"}, "out.mdb", ""},
      {"-out a socket", socket_at("out.sock"), {"-out", "out.sock"}, "out.sock", ""},
      {"-out a loop of links", loop, {"-out", "loop-a"}, "loop-a", ""},
      {"default name a directory", mkdir("vorn.mdb"), {}, "vorn.mdb", ""},
      {"default name a link to a directory", dir_and_link("vorn.mdb"), {}, "vorn.mdb", ""},
      {"default name a socket", socket_at("vorn.mdb"), {}, "vorn.mdb", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.write("in.mib", module_text("VORN-MIB"));
    c.make(box);
    std::vector<std::string> before = names_in(box.cwd());
    std::vector<std::string> args = c.args;
    args.push_back("in.mib");
    RunResult ended = box.run(in_box(box, args));
    EXPECT_EQ(1, ended.status) << ended.describe();
    EXPECT_EQ(refused(c.name), ended.err);
    EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
    EXPECT_EQ(before, names_in(box.cwd()));
  }
}

// The name typed at the prompt leads to the default name, checked alike.
TEST(OutputNames, DefaultNameADirectoryAtThePrompt) {
  Sandbox box;
  box.write("in.mib", module_text("VORN-MIB"));
  box.make_dir("vorn.mdb");
  Invocation invocation = in_box(box, {});
  invocation.stdin_text = "in.mib\n";
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ("Enter the name of input ASN.1 file, CR for default.\nENTER - ASN.1 FILE (CR=ASN.1)> ",
            ended.out);
  EXPECT_EQ(refused("vorn.mdb"), ended.err);
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
}

// A folder that takes no new file cannot have its database replaced, even
// where the database itself could be written: found before the run, not
// after it (the owner of a folder may write in it whatever its mode, so
// the run is made as nobody).
TEST(OutputNames, FolderThatTakesNoFileIsFoundBeforeTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  Sandbox box(Sandbox::Access::other_users);
  box.write("in.mib", module_text("VORN-MIB"));
  box.make_dir("locked");
  write_file(box.path("locked/vorn.mdb"), kOldNamedDatabase);
  ASSERT_EQ(0, ::chmod(box.path("locked/vorn.mdb").c_str(), 0666));
  ASSERT_EQ(0, ::chmod(box.path("locked").c_str(), 0555));
  Invocation invocation = in_box(box, {"../in.mib"});
  invocation.cwd = box.path("locked");
  invocation.as_nobody = true;
  RunResult ended = box.run(invocation);
  EXPECT_EQ(1, ended.status) << ended.describe();
  EXPECT_EQ(refused("vorn.mdb"), ended.err);
  EXPECT_EQ(std::vector<std::string>{}, list_tree(box.tmp()));
  EXPECT_EQ(kOldNamedDatabase, read_file(box.path("locked/vorn.mdb")).value_or("<missing>"));
  ::chmod(box.path("locked").c_str(), 0755);
}

}  // namespace
}  // namespace telvane::e2e
