// The module search in the -I folders: which file of the first folder that
// holds a module is taken, and the folders' module indexes: an index is
// made, used while the folder stays as it was, refreshed when the folder
// changes, and never trusted beyond what it can be checked for: a file
// edited in place, a broken or damaged index, a cache folder that cannot be
// written, a folder too large for an index.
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
  void write_index(const std::vector<IndexedFile>& files) const {
    mkdir(cache.c_str(), 0700);
    std::ofstream(index_path(), std::ios::binary) << format_folder_index(stamp_of(mibs), files);
  }

  // The files that one run's search finds for `names`, relative to mibs,
  // or "none", in one text.
  std::string find_each(const std::vector<std::string>& names, const std::string& index_dir) {
    ModuleSearch search;
    search.dirs = {mibs};
    search.index_dir = index_dir;
    std::string found;
    for (const std::string& name : names) {
      int file = find_module(search, name).file;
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

// An entry of an index with modules of no date and no imports.
IndexedFile entry(const std::string& name, const std::vector<std::string>& modules = {}) {
  IndexedFile file{name, {}};
  for (const std::string& m : modules)
    file.modules.push_back(ScannedModule{m, "", {}});
  return file;
}

// The index that a search writes for the folder above.
const std::vector<IndexedFile> kTrueIndex = {entry("a.my", {"A-MIB"}), entry("b.my", {"B-MIB"}),
                                             entry("c.my", {"B-MIB"}), entry("notes.txt"),
                                             entry("sub")};

TEST(ModuleIndex, IsMadeOnceThenUsedUntilTheFolderChanges) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  EXPECT_EQ("b.my", s.find("B-MIB"));
  EXPECT_EQ(format_folder_index(stamp_of(s.mibs), kTrueIndex), read_file(s.index_path()));
  // An index that leaves out a.my shows that the next search takes the
  // index and does not read the folder: A-MIB is not found.
  s.write_index({entry("b.my", {"B-MIB"})});
  EXPECT_EQ("none", s.find("A-MIB"));
  // A file added (or removed, or renamed) changes the folder: its index is
  // made again.
  s.file("d.my", module("D-MIB"));
  wait_until_settled(s.mibs);
  EXPECT_EQ("a.my", s.find("A-MIB"));
  EXPECT_EQ("d.my", s.find("D-MIB"));
  std::vector<IndexedFile> grown = kTrueIndex;
  grown.insert(grown.begin() + 3, entry("d.my", {"D-MIB"}));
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
  s.write_index({entry("b.my", {"B-MIB"})});  // an index that does not list X-MIB.txt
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
  std::vector<IndexedFile> edited = kTrueIndex;
  edited[1] = entry("b.my", {"E-MIB"});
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
    std::vector<IndexedFile> entries;
  } cases[] = {
      {"a folder", {entry("sub", {"A-MIB"})}},
      {"a missing file", {entry("gone.my", {"A-MIB"})}},
      {"a file without the module", {entry("b.my", {"A-MIB"})}},
      {"a file without any module", {entry("notes.txt", {"A-MIB"})}},
      {"a file above the folder", {entry("../out.my", {"A-MIB"})}},
      {"a file in a folder below", {entry("sub/in.my", {"A-MIB"})}},
      {"the folder itself", {entry(".", {"A-MIB"})}},
      {"a name cut by a NUL", {entry(std::string("a.my\0x", 6), {"A-MIB"})}},
      {"a date the file does not give", {{"a.my", {{"A-MIB", "202001010000Z", {}}}}}},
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

// A damaged index whose one changed byte falls in a module name would
// still read as an index, and hide the module; its checksum refuses it.
TEST(ModuleIndex, OneByteChangedInAModuleNameHidesNothing) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  const std::string whole = format_folder_index(stamp_of(s.mibs), kTrueIndex);
  std::string damaged = whole;
  damaged[damaged.find("A-MIB")] = 'B';
  mkdir(s.cache.c_str(), 0700);
  std::ofstream(s.index_path(), std::ios::binary) << damaged;
  EXPECT_EQ("a.my", s.find("A-MIB"));
  EXPECT_EQ(whole, read_file(s.index_path()));
}

// A folder whose index would be larger than an index may be is searched
// without one, in every run: none of its modules goes missing, and no
// index is written that a run would refuse.
TEST(ModuleIndex, AFolderTooLargeForAnIndexIsSearchedWithoutOne) {
  IndexedSearch s;
  wait_until_settled(s.mibs);
  const std::string whole = format_folder_index(stamp_of(s.mibs), kTrueIndex);
  for (std::size_t bound : {std::size_t{10}, whole.size() - 1}) {
    ModuleSearch search;
    search.dirs = {s.mibs};
    search.index_dir = s.cache;
    search.index_max_bytes = bound;
    int file = find_module(search, "A-MIB").file;
    ASSERT_GE(file, 0) << bound;
    EXPECT_EQ(s.mibs + "/a.my", search.files[file].path);
    EXPECT_TRUE(search.folders[0].too_large);
    EXPECT_EQ(whole.size(), search.folders[0].listing_bytes);
    struct stat info;
    EXPECT_NE(0, stat(s.index_path().c_str(), &info));
  }
  // One made under a larger bound is not read under a smaller one.
  EXPECT_EQ("a.my", s.find("A-MIB"));
  ASSERT_EQ(whole, read_file(s.index_path()));
  // An index larger than the folder's own that hides A-MIB.
  std::vector<IndexedFile> hiding = {entry("b.my", {"B-MIB"})};
  for (int i = 10; i < 60; ++i)
    hiding.push_back(entry("zz" + std::to_string(i)));
  s.write_index(hiding);
  ASSERT_GT(read_file(s.index_path()).size(), whole.size());
  ModuleSearch search;
  search.dirs = {s.mibs};
  search.index_dir = s.cache;
  search.index_max_bytes = whole.size() - 1;
  EXPECT_GE(find_module(search, "A-MIB").file, 0);
  EXPECT_EQ("none", s.find("A-MIB"));  // the index that hides it, read under the full bound
}

// The text of a module X-MIB whose MODULE-IDENTITY has `date` as its
// LAST-UPDATED; none for an empty one.
std::string revision(const std::string& date) {
  std::string text = "X-MIB DEFINITIONS ::= BEGIN\n";
  if (!date.empty())
    text += "xMIB MODULE-IDENTITY\n  LAST-UPDATED \"" + date + "\"\n  ORGANIZATION \"o\"\n";
  return text + "END\n";
}

// Of the files of the first folder that hold the module, by file name or
// by header, the latest revision is taken, then the first in byte order
// of the names; the others are passed over, best first. The same with the
// index, without it, and from an index made before.
TEST(ModuleChoice, TheLatestRevisionWins) {
  struct File {
    std::string name, date;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    std::string taken;
    std::vector<std::string> passed;  // "NAME DATE"
  } cases[] = {
      {"newer by header than by name",
       {{"X-MIB.mib", "201501010000Z"}, {"x-new.mib", "202101010000Z"}},
       "x-new.mib",
       {"X-MIB.mib 201501010000Z"}},
      {"newer by name than by header",
       {{"X-MIB", "202101010000Z"}, {"a-old.mib", "201501010000Z"}},
       "X-MIB",
       {"a-old.mib 201501010000Z"}},
      {"dates as dates, not as texts",
       {{"a.mib", "9912310000Z"}, {"b.mib", "200001010000Z"}, {"c.mib", "199912302359Z"}},
       "b.mib",
       {"a.mib 9912310000Z", "c.mib 199912302359Z"}},
      {"the same date in both forms: byte order",
       {{"b.mib", "9901010000Z"}, {"a.mib", "199901010000Z"}},
       "a.mib",
       {"b.mib 9901010000Z"}},
      {"no date, or one that is none, is the oldest",
       {{"a.mib", ""}, {"b.mib", "2021-01-01"}, {"c.mib", "198001010000Z"}},
       "c.mib",
       {"a.mib ", "b.mib "}},
      {"no dates at all: byte order", {{"c.mib", ""}, {"X-MIB.txt", ""}}, "X-MIB.txt", {"c.mib "}},
  };
  for (const Case& c : cases) {
    IndexedSearch s;
    for (const File& f : c.files)
      s.file(f.name, revision(f.date));
    wait_until_settled(s.mibs);
    for (const char* run : {"index made", "without index", "index used"}) {
      ModuleSearch search;
      search.dirs = {s.mibs};
      search.index_dir = std::string(run) == "without index" ? "" : s.cache;
      ModuleChoice choice = find_module(search, "X-MIB");
      ASSERT_GE(choice.file, 0) << c.what << ", " << run;
      EXPECT_EQ(s.mibs + "/" + c.taken, search.files[choice.file].path) << c.what << ", " << run;
      std::vector<std::string> passed;
      for (const PassedOver& p : choice.passed_over)
        passed.push_back(p.path.substr(s.mibs.size() + 1) + " " + p.last_updated);
      EXPECT_EQ(c.passed, passed) << c.what << ", " << run;
    }
  }
}

// A file reached under a second name is the same file: it is not passed
// over for itself.
TEST(ModuleChoice, ALinkToTheFileTakenIsNotPassedOver) {
  IndexedSearch s;
  s.file("x.mib", revision("202001010000Z"));
  ASSERT_EQ(0, symlink("x.mib", (s.mibs + "/X-MIB").c_str()));
  s.file("y.mib", revision("201001010000Z"));
  ModuleSearch search;
  search.dirs = {s.mibs};
  ModuleChoice choice = find_module(search, "X-MIB");
  ASSERT_GE(choice.file, 0);
  EXPECT_EQ(s.mibs + "/X-MIB", search.files[choice.file].path);
  ASSERT_EQ(1u, choice.passed_over.size());
  EXPECT_EQ(s.mibs + "/y.mib", choice.passed_over[0].path);
}

// A module of `name` with the date `date` ("" for none).
std::string dated_module(const std::string& name, const std::string& date) {
  std::string text = name + " DEFINITIONS ::= BEGIN\n";
  if (!date.empty()) text += "m MODULE-IDENTITY\n  LAST-UPDATED \"" + date + "\"\n";
  return text + "END\n";
}

// Folders "f1" to "f3" and one that is missing: modules by header and by
// file name, two revisions of one, a file of two modules, an SMI module, a
// file named for a module that it does not hold, and one that the listing
// cannot read as a MIB.
struct ListedFolders {
  ScratchDir scratch;
  std::vector<std::string> dirs;

  ListedFolders() {
    for (const char* d : {"f1", "f2", "f3"}) {
      dirs.push_back(scratch.file(d));
      mkdir(dirs.back().c_str(), 0700);
    }
    dirs.push_back(scratch.file("missing"));
    scratch.write("f1/a.my", dated_module("A-MIB", "200001010000Z"));
    scratch.write("f1/X-MIB.txt", dated_module("Y-MIB", ""));
    scratch.write("f1/smi.txt", dated_module("SNMPv2-SMI", ""));
    scratch.write("f2/A-MIB.txt", dated_module("A-MIB", "202001010000Z"));
    scratch.write("f2/b-old.my", dated_module("B-MIB", "9901010000Z"));
    scratch.write("f2/b-new.my", dated_module("B-MIB", "202001010000Z"));
    scratch.write("f2/both.my", dated_module("C-MIB", "") + dated_module("D-MIB", ""));
    scratch.write("f3/X-MIB", dated_module("X-MIB", "201001010000Z"));
    // A NUL byte before the header: no module for the listing, but the
    // module of its name when searched by file name.
    scratch.write("f1/Z-MIB.txt", std::string("\0\n", 2) + dated_module("Z-MIB", ""));
  }
  std::string relative(const std::string& path) const {
    return path.substr(scratch.path().size() + 1);
  }
};

// Every module once, by name, from the first folder that holds it and its
// latest revision there; the SMI modules, which need no file, left out.
// The same from the folders' indexes as from the folders themselves.
TEST(ModuleList, EveryModuleOnceFromTheFirstFolderThatHoldsIt) {
  ListedFolders f;
  const std::string expected =
      "A-MIB f1/a.my 200001010000Z\n"
      "B-MIB f2/b-new.my 202001010000Z\n"
      "C-MIB f2/both.my \n"
      "D-MIB f2/both.my \n"
      "X-MIB f3/X-MIB 201001010000Z\n"
      "Y-MIB f1/X-MIB.txt \n";
  for (const char* run : {"index made", "index used", "without index"}) {
    for (const std::string& d : f.dirs)
      if (d != f.dirs.back()) wait_until_settled(d);
    ModuleSearch search;
    search.dirs = f.dirs;
    search.index_dir = std::string(run) == "without index" ? "" : f.scratch.file("cache");
    std::string listed;
    for (const ListedModule& m : list_modules(search))
      listed += m.name + " " + f.relative(m.path) + " " + m.last_updated + "\n";
    EXPECT_EQ(expected, listed) << run;
  }
}

// With the catalogue the search looks only in the folders that hold an
// entry or a module of the name: it finds what a search without it finds,
// passed-over files and all.
TEST(ModuleList, TheSearchWithTheCatalogueFindsTheSame) {
  ListedFolders f;
  auto found = [&f](ModuleSearch& search, const std::string& module) {
    ModuleChoice choice = find_module(search, module);
    if (choice.file < 0) return std::string("none");
    std::string text = f.relative(search.files[choice.file].path);
    for (const PassedOver& p : choice.passed_over)
      text += " over " + f.relative(p.path);
    return text;
  };
  ModuleSearch listed;
  listed.dirs = f.dirs;
  catalogue_folders(listed);
  ASSERT_TRUE(listed.catalogued);
  for (const char* module : {"A-MIB", "B-MIB", "C-MIB", "D-MIB", "X-MIB", "Y-MIB", "Z-MIB",
                             "NOPE-MIB", "SNMPv2-SMI", "../f1/a"}) {
    ModuleSearch plain;
    plain.dirs = f.dirs;
    EXPECT_EQ(found(plain, module), found(listed, module)) << module;
  }
  EXPECT_EQ("f2/b-new.my over f2/b-old.my", found(listed, "B-MIB"));
  EXPECT_EQ("f3/X-MIB", found(listed, "X-MIB"));
  EXPECT_EQ("f1/Z-MIB.txt", found(listed, "Z-MIB"));
}

TEST(ModuleIndex, TheCacheFolderComesFromTheEnvironment) {
  struct Case {
    const char* own;  // TELVANE_CACHE_DIR; nullptr: not set
    const char* cache_home;
    const char* home;
    const char* folder;
    const char* refused = "";  // the value of TELVANE_CACHE_DIR that is refused
  } cases[] = {
      {"/x/own", "/x/cache", "/x/home", "/x/own"},
      {"", "/x/cache", "/x/home", ""},  // set but empty: no index
      // Relative: a cache folder in every working directory; no index.
      {"own", "/x/cache", "/x/home", "", "own"},
      {"./own", "/x/cache", "/x/home", "", "./own"},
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
    std::string refused;
    EXPECT_EQ(c.folder, index_folder_from_environment(&refused))
        << (c.own ? c.own : "-") << " " << (c.cache_home ? c.cache_home : "-") << " "
        << (c.home ? c.home : "-");
    EXPECT_EQ(c.refused, refused);
  }
  for (int i = 0; i < 3; ++i)
    had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}

}  // namespace
}  // namespace telvane::imports
