// The module search by header with the folders' module indexes: an index is
// made, used while the folder stays as it was, refreshed when the folder
// changes, and never trusted beyond what it can be checked for: a file
// edited in place, a broken index, a cache folder that cannot be written.
#include "imports/module_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "imports/index_store.h"
#include "imports/module_index.h"
#include "support/test_support.h"

namespace telvane::imports {
namespace {

using telvane::testing::read_file;
using telvane::testing::ScratchDir;

std::string module(const std::string& name) {
  return "-- a file not named for its module\n" + name + " DEFINITIONS ::= BEGIN\nEND\n";
}

// The stamp of a folder as the search takes it.
FolderStamp stamp_of(const std::string& dir) {
  struct stat info;
  EXPECT_EQ(0, stat(dir.c_str(), &info));
  return folder_stamp(info);
}

bool before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Waits until the file system's clock has moved past the folder's last
// change: only then does the search keep an index of it (a change in the
// same step of the clock could leave the folder's stamp as it was). This
// waits for the clock's next step, whatever its length.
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

// Rewrites a file in place: same inode, so its folder does not change.
void edit_in_place(const std::string& path, const std::string& text) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f.good());
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A folder "mibs" of files found by their headers, and a cache folder.
struct IndexedSearch {
  ScratchDir scratch;
  std::string mibs = scratch.file("mibs");
  std::string cache = scratch.file("cache");
  bool unwritable = false;

  IndexedSearch() {
    mkdir(mibs.c_str(), 0700);
    file("a.my", module("A-MIB"));
    file("b.my", module("B-MIB"));
    file("c.my", module("B-MIB"));  // later in byte order: never chosen
    file("notes.txt", "no module here\n");
    mkdir((mibs + "/sub").c_str(), 0700);
  }

  void file(const std::string& name, const std::string& text) {
    scratch.write("mibs/" + name, text);
  }
  std::string index_path() const { return cache + "/" + folder_index_file_name(stamp_of(mibs)); }
  void write_index(const std::vector<HeaderEntry>& entries) const {
    mkdir(cache.c_str(), 0700);
    std::ofstream(index_path(), std::ios::binary) << format_folder_index(stamp_of(mibs), entries);
  }

  // The files that one run's search finds for `names`, relative to mibs,
  // or "none", in one text.
  std::string find_each(const std::vector<std::string>& names, const std::string& index_dir) {
    ModuleSearch search;
    search.dirs = {mibs};
    search.index_dir = index_dir;
    std::string found;
    for (const std::string& name : names) {
      int file = find_module_file(search, name);
      found += (found.empty() ? "" : " ") +
               (file < 0 ? "none" : search.files[file].path.substr(mibs.size() + 1));
    }
    unwritable = search.index_unwritable;
    return found;
  }
  std::string find(const std::string& name, const std::string& index_dir) {
    return find_each({name}, index_dir);
  }
  std::string find(const std::string& name) { return find(name, cache); }
};

// The index that a search by header writes for the folder above.
const std::vector<HeaderEntry> kTrueIndex = {
    {"a.my", "A-MIB"}, {"b.my", "B-MIB"}, {"c.my", "B-MIB"}, {"notes.txt", ""}, {"sub", ""}};

TEST(ModuleIndex, IsMadeOnceThenUsedUntilTheFolderChanges) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  EXPECT_EQ("b.my", s.find("B-MIB"));
  EXPECT_EQ(format_folder_index(stamp_of(s.mibs), kTrueIndex), read_file(s.index_path()));
  // An index that leaves out a.my shows that the next search takes the
  // index and does not read the folder: A-MIB is not found.
  s.write_index({{"b.my", "B-MIB"}});
  EXPECT_EQ("none", s.find("A-MIB"));
  // A file added (or removed, or renamed) changes the folder: its index is
  // made again.
  s.file("d.my", module("D-MIB"));
  wait_until_settled(s.mibs);
  EXPECT_EQ("a.my", s.find("A-MIB"));
  EXPECT_EQ("d.my", s.find("D-MIB"));
  std::vector<HeaderEntry> grown = kTrueIndex;
  grown.insert(grown.begin() + 3, {"d.my", "D-MIB"});
  EXPECT_EQ(format_folder_index(stamp_of(s.mibs), grown), read_file(s.index_path()));
}

// The entries that a folder's index lists answer the search by file name:
// no file is looked for that the folder does not hold.
TEST(ModuleIndex, TheSearchByFileNameAsksTheListedEntries) {
  IndexedSearch s;
  s.file("X-MIB.txt", module("X-MIB"));
  wait_until_settled(s.mibs);
  EXPECT_EQ("b.my X-MIB.txt none", s.find_each({"B-MIB", "X-MIB", "Y-MIB"}, s.cache));
  EXPECT_EQ("X-MIB.txt b.my none", s.find_each({"X-MIB", "B-MIB", "Y-MIB"}, s.cache));
  s.write_index({{"b.my", "B-MIB"}});  // an index that does not list X-MIB.txt
  EXPECT_EQ("none b.my", s.find_each({"X-MIB", "B-MIB"}, s.cache));
  EXPECT_EQ("X-MIB.txt b.my", s.find_each({"X-MIB", "B-MIB"}, ""));
}

TEST(ModuleIndex, AFileEditedInPlaceIsCheckedAndTheFolderReadAgain) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  EXPECT_EQ("b.my", s.find("B-MIB"));
  struct stat before_edit;
  ASSERT_EQ(0, stat(s.mibs.c_str(), &before_edit));
  // b.my now starts with another module; the folder's stamp stays.
  edit_in_place(s.mibs + "/b.my", module("E-MIB"));
  ASSERT_TRUE(stamp_of(s.mibs) == folder_stamp(before_edit));
  EXPECT_EQ("c.my", s.find("B-MIB"));
  EXPECT_EQ("c.my", s.find("B-MIB", ""));  // the same without any index
  // The index read again holds what the files hold now.
  std::vector<HeaderEntry> edited = kTrueIndex;
  edited[1].module = "E-MIB";
  EXPECT_EQ(format_folder_index(stamp_of(s.mibs), edited), read_file(s.index_path()));
  EXPECT_EQ("b.my", s.find("E-MIB"));
}

// An index whose entries name what is not a file of the folder that starts
// with the module (well formed, made for this very folder, but wrong) gives
// no wrong module: the folder is read again. Files of the module wait
// outside the folder and in a folder below it.
TEST(ModuleIndex, AnEntryThatDoesNotHoldIsNeverUsed) {
  struct Case {
    const char* what;
    std::vector<HeaderEntry> entries;
  } cases[] = {
      {"a folder", {{"sub", "A-MIB"}}},
      {"a missing file", {{"gone.my", "A-MIB"}}},
      {"a file without the module", {{"b.my", "A-MIB"}}},
      {"a file without any module", {{"notes.txt", "A-MIB"}}},
      {"a file above the folder", {{"../out.my", "A-MIB"}}},
      {"a file in a folder below", {{"sub/in.my", "A-MIB"}}},
      {"the folder itself", {{".", "A-MIB"}}},
      {"a name cut by a NUL", {{std::string("a.my\0x", 6), "A-MIB"}}},
  };
  for (const Case& c : cases) {
    IndexedSearch s;
    s.scratch.write("out.my", module("A-MIB"));
    s.file("sub/in.my", module("A-MIB"));
    wait_until_settled(s.mibs);
    s.write_index(c.entries);
    EXPECT_EQ("a.my", s.find("A-MIB")) << c.what;
    EXPECT_EQ(format_folder_index(stamp_of(s.mibs), kTrueIndex), read_file(s.index_path()))
        << c.what;
  }
}

TEST(ModuleIndex, ABrokenIndexIsMadeAgain) {
  // Each made from the true index of the folder.
  std::string (*const breaks[])(const std::string&) = {
      [](const std::string&) { return std::string(); },
      [](const std::string&) { return std::string("garbage\n"); },
      [](const std::string&) { return std::string(4096, '\xff'); },
      [](const std::string& whole) { return whole.substr(0, whole.size() / 2); },
      [](const std::string& whole) { return whole.substr(0, whole.size() - 1); },
      [](const std::string& whole) { return whole + whole; },
  };
  for (auto make_broken : breaks) {
    IndexedSearch s;
    wait_until_settled(s.mibs);
    const std::string whole = format_folder_index(stamp_of(s.mibs), kTrueIndex);
    mkdir(s.cache.c_str(), 0700);
    std::ofstream(s.index_path(), std::ios::binary) << make_broken(whole);
    EXPECT_EQ("b.my", s.find("B-MIB"));
    EXPECT_EQ(whole, read_file(s.index_path()));
  }
}

TEST(ModuleIndex, WithoutAWritableCacheFolderTheSearchIsTheSame) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  std::string plain = s.scratch.write("plain", "");
  // A cache folder below a plain file cannot be made, even by root.
  EXPECT_EQ("b.my", s.find("B-MIB", plain + "/cache"));
  EXPECT_TRUE(s.unwritable);
  EXPECT_EQ("a.my", s.find("A-MIB", plain + "/cache"));
  // No index at all: nothing is written, and nothing said.
  EXPECT_EQ("b.my", s.find("B-MIB", ""));
  EXPECT_FALSE(s.unwritable);
  struct stat info;
  EXPECT_NE(0, stat(s.cache.c_str(), &info));
}

TEST(ModuleIndex, AFolderChangedInTheClocksCurrentStepGetsNoIndex) {
  IndexedSearch s;
  // A folder stamped later than the clock (as one changed in the clock's
  // current step is, or one on a file server whose clock runs ahead).
  struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + 3600, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, s.mibs.c_str(), times, 0));
  EXPECT_EQ("b.my", s.find("B-MIB"));
  EXPECT_FALSE(s.unwritable);
  struct stat info;
  EXPECT_NE(0, stat(s.index_path().c_str(), &info));
}

TEST(ModuleIndex, TheCacheFolderComesFromTheEnvironment) {
  struct Case {
    const char* own;  // TELVANE_CACHE_DIR; nullptr: not set
    const char* cache_home;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/x/own", "/x/cache", "/x/home", "/x/own"},
      {"", "/x/cache", "/x/home", ""},  // set but empty: no index
      {nullptr, "/x/cache", "/x/home", "/x/cache/telvane"},
      {nullptr, "/x/cache/", "/x/home", "/x/cache/telvane"},
      {nullptr, "relative", "/x/home", "/x/home/.cache/telvane"},
      {nullptr, "", "/x/home", "/x/home/.cache/telvane"},
      {nullptr, nullptr, "/x/home", "/x/home/.cache/telvane"},
      {nullptr, nullptr, "relative", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  const char* names[] = {kCacheDirVariable, "XDG_CACHE_HOME", "HOME"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* value = getenv(names[i]);
    had[i] = value != nullptr;
    if (had[i]) saved[i] = value;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.own, c.cache_home, c.home};
    for (int i = 0; i < 3; ++i)
      values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(c.folder, index_folder_from_environment())
        << (c.own ? c.own : "-") << " " << (c.cache_home ? c.cache_home : "-") << " "
        << (c.home ? c.home : "-");
  }
  for (int i = 0; i < 3; ++i)
    had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
}  // namespace telvane::imports
