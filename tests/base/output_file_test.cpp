// Named output files: what a name stands for once its links are followed,
// the test before a run, and the writing through links, into a FIFO, and
// over a regular file whose mode, owner and group are kept.
#include "base/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/interrupt.h"
#include "support/test_support.h"

namespace telvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

std::set<std::string> entries_of(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct stat stat_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
  return info;
}

void make_link(const std::string& to, const std::string& link) {
  ASSERT_EQ(0, ::symlink(to.c_str(), link.c_str())) << link;
}

// A folder with one of each kind of thing that a name can stand for.
struct Things {
  ScratchDir dir;
  Things() {
    dir.write("plain", "old\n");
    ::chmod(dir.file("plain").c_str(), 0640);
    fs::create_directory(dir.file("folder"));
    fs::create_directory(dir.file("other"));
    dir.write("other/target", "old target\n");
    ::mkfifo(dir.file("fifo").c_str(), 0600);
    make_link("other/target", dir.file("to-target"));
    make_link("to-target", dir.file("chain"));
    make_link("../other/target", dir.file("folder/up-and-over"));
    make_link("other/new", dir.file("dangling"));
    make_link("folder", dir.file("to-folder"));
    make_link("loop-b", dir.file("loop-a"));
    make_link("loop-a", dir.file("loop-b"));
    make_socket(dir.file("socket"));
  }
  static void make_socket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    ::close(fd);
  }
};

TEST(OutputTarget, WhatANameStandsFor) {
  Things t;
  struct Case {
    std::string name;
    OutputKind kind;
    std::string path;  // relative to the folder; "" for the refused
  };
  const Case cases[] = {
      {"plain", OutputKind::kReplace, "plain"},
      {"missing", OutputKind::kNew, "missing"},
      {"no-such-folder/x", OutputKind::kNew, "no-such-folder/x"},
      {"plain/x", OutputKind::kRefused, ""},
      {"folder", OutputKind::kRefused, ""},
      {"socket", OutputKind::kRefused, ""},
      {"fifo", OutputKind::kDirect, "fifo"},
      {"to-target", OutputKind::kReplace, "other/target"},
      {"chain", OutputKind::kReplace, "other/target"},
      {"folder/up-and-over", OutputKind::kReplace, "folder/../other/target"},
      {"dangling", OutputKind::kNew, "other/new"},
      {"to-folder", OutputKind::kRefused, ""},
      {"loop-a", OutputKind::kRefused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputTarget target = find_output_target(t.dir.file(c.name));
    EXPECT_EQ(c.kind, target.kind);
    if (c.kind != OutputKind::kRefused) {
      EXPECT_EQ(t.dir.file(c.path), target.path);
    }
  }
  EXPECT_EQ(OutputKind::kDirect, find_output_target("/dev/null").kind);
  EXPECT_EQ(0640u, find_output_target(t.dir.file("plain")).mode);
  // Not followed, a link is a name to put a new file at.
  OutputTarget unfollowed = find_output_target(t.dir.file("to-target"), FollowLinks::kNo);
  EXPECT_EQ(OutputKind::kNew, unfollowed.kind);
  EXPECT_EQ(t.dir.file("to-target"), unfollowed.path);
}

// The test changes nothing that exists and leaves nothing that it made.
TEST(OutputNameWritable, TestsWithoutChangingAnything) {
  Things t;
  const std::set<std::string> before = entries_of(t.dir.path());
  struct Case {
    const char* name;
    bool writable;
  };
  const Case cases[] = {
      {"plain", true},   {"missing", true},    {"to-target", true},         {"dangling", true},
      {"folder", false}, {"to-folder", false}, {"no-such-folder/x", false}, {"loop-a", false},
      {"socket", false}, {"fifo", false},  // nobody reads it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.writable, output_name_writable(t.dir.file(c.name)));
  }
  EXPECT_TRUE(output_name_writable("/dev/null"));
  EXPECT_EQ(before, entries_of(t.dir.path()));
  EXPECT_EQ(std::set<std::string>{"target"}, entries_of(t.dir.file("other")));
  EXPECT_EQ("old\n", testing::read_file(t.dir.file("plain")));
  EXPECT_EQ("old target\n", testing::read_file(t.dir.file("other/target")));
}

// Writes `text` to `name` and commits it.
bool write_whole(const std::string& name, const std::string& text) {
  OutputFile file;
  if (!file.open(name)) return false;
  file.out().write(text);
  return file.commit();
}

// The file that a link names is replaced in its own folder by a new file
// with the old one's mode, owner and group; the link stays a link.
TEST(OutputFile, ReplacesWhatALinkNamesKeepingModeOwnerAndGroup) {
  Things t;
  const std::string target = t.dir.file("other/target");
  ::chmod(target.c_str(), 0604);
  bool root = ::geteuid() == 0;
  // As root, a file of another user: its owner and group come back too.
  if (root) {
    ASSERT_EQ(0, ::chown(target.c_str(), 65534, 65534));
  }
  struct stat old_info = stat_of(target);
  ASSERT_TRUE(write_whole(t.dir.file("folder/up-and-over"), "new target\n"));
  EXPECT_TRUE(S_ISLNK(stat_of(t.dir.file("folder/up-and-over")).st_mode));
  EXPECT_EQ("new target\n", testing::read_file(target));
  struct stat info = stat_of(target);
  EXPECT_NE(old_info.st_ino, info.st_ino) << "written in place, not replaced";
  EXPECT_EQ(0604u, info.st_mode & 07777);
  EXPECT_EQ(old_info.st_uid, info.st_uid);
  EXPECT_EQ(old_info.st_gid, info.st_gid);
  EXPECT_EQ(std::set<std::string>{"target"}, entries_of(t.dir.file("other")));
}

TEST(OutputFile, CreatesWhatADanglingLinkNamesWithThePlainMode) {
  Things t;
  mode_t saved = ::umask(027);
  bool written = write_whole(t.dir.file("dangling"), "new\n");
  ::umask(saved);
  ASSERT_TRUE(written);
  EXPECT_TRUE(S_ISLNK(stat_of(t.dir.file("dangling")).st_mode));
  EXPECT_EQ("new\n", testing::read_file(t.dir.file("other/new")));
  EXPECT_EQ(0640u, stat_of(t.dir.file("other/new")).st_mode & 07777);
}

// A file that the program keeps for itself replaces whatever stands at
// its name, a link or a FIFO too, with a new file of the mode it asks for;
// nothing is written through and no old mode is kept.
TEST(OutputFile, AKeptFileReplacesWhatStandsAtItsName) {
  Things t;
  mode_t saved = ::umask(022);
  for (const char* name : {"missing", "plain", "to-target", "dangling", "fifo"}) {
    SCOPED_TRACE(name);
    OutputFile file;
    ASSERT_TRUE(file.open(t.dir.file(name), FollowLinks::kNo, 0600));
    file.out().write("kept\n");
    ASSERT_TRUE(file.commit());
    struct stat info = stat_of(t.dir.file(name));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(0600u, info.st_mode & 07777);
    EXPECT_EQ("kept\n", testing::read_file(t.dir.file(name)));
  }
  ::umask(saved);
  EXPECT_EQ("old target\n", testing::read_file(t.dir.file("other/target")));
  EXPECT_EQ(std::set<std::string>{"target"}, entries_of(t.dir.file("other")));
  OutputFile file;
  EXPECT_FALSE(file.open(t.dir.file("folder"), FollowLinks::kNo, 0600));
}

TEST(OutputFile, AFileNotCommittedLeavesTheOldOne) {
  Things t;
  {
    OutputFile file;
    ASSERT_TRUE(file.open(t.dir.file("to-target")));
    file.out().write(std::string(100000, 'x'));
  }
  EXPECT_EQ("old target\n", testing::read_file(t.dir.file("other/target")));
  EXPECT_EQ(std::set<std::string>{"target"}, entries_of(t.dir.file("other")));
}

TEST(OutputFile, RefusesWhatItCannotWrite) {
  Things t;
  for (const char* name : {"folder", "to-folder", "socket", "loop-a", "fifo", "no-such-folder/x"}) {
    SCOPED_TRACE(name);
    OutputFile file;
    EXPECT_FALSE(file.open(t.dir.file(name)));
  }
}

// A reader of a FIFO ends at its first end of file: the test before the
// run must not give it one. The FIFO then gets the bytes in place, and the
// reader its end of file when the file is done.
TEST(OutputFile, WritesAFifoThroughTheDescriptorOfTheTest) {
  Things t;
  const std::string fifo = t.dir.file("fifo");
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(output_name_writable(fifo));
  char byte;
  errno = 0;
  EXPECT_EQ(-1, ::read(reader, &byte, 1)) << "the reader saw the end of the output";
  EXPECT_EQ(EAGAIN, errno);
  ASSERT_TRUE(write_whole(fifo, "database\n"));
  char buffer[64];
  EXPECT_EQ(9, ::read(reader, buffer, sizeof buffer));
  EXPECT_EQ("database\n", std::string(buffer, 9));
  EXPECT_EQ(0, ::read(reader, buffer, sizeof buffer));
  ::close(reader);
  EXPECT_TRUE(S_ISFIFO(stat_of(fifo).st_mode));
}

// A reader that goes away fails the writing instead of killing the process
// by SIGPIPE, and the signal's action is the old one afterwards.
TEST(OutputFile, AFifoWhoseReaderLeftFailsTheWrite) {
  Things t;
  const std::string fifo = t.dir.file("fifo");
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  OutputFile file;
  file.out().set_on_error(OnError::kReport);
  ASSERT_TRUE(file.open(fifo));
  ::close(reader);
  file.out().write(std::string(Writer::kBufferSize * 2, 'x'));
  EXPECT_FALSE(file.commit());
  struct sigaction action {};
  sigaction(SIGPIPE, nullptr, &action);
  EXPECT_EQ(SIG_DFL, action.sa_handler);
}

// An interrupt removes the temporary file beside the target that a link
// names, in another folder than the link's.
TEST(OutputFile, AnInterruptRemovesTheTemporaryFileBesideTheTarget) {
  Things t;
  EXPECT_EXIT(
      {
        interrupt::unregister_work_files();
        interrupt::unregister_unfinished_files();
        interrupt::install_handlers();
        OutputFile file;
        if (!file.open(t.dir.file("to-target"))) _exit(2);
        file.out().write("half\n");
        file.out().flush();
        std::raise(SIGTERM);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(std::set<std::string>{"target"}, entries_of(t.dir.file("other")));
  EXPECT_EQ("old target\n", testing::read_file(t.dir.file("other/target")));
}

}  // namespace
}  // namespace telvane
