// The folders of the module search: an -I argument as one folder or a list
// of folders, and the folders of TELVANE_MIBDIRS.
#include "imports/module_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace telvane::imports {
namespace {

using telvane::testing::ScratchDir;

TEST(FolderList, IsSplitAtColonsUnlessItNamesAFolderWhole) {
  ScratchDir dir;
  // The folder really exists, so its name stays whole. With ":c" added the text names no folder
  // and is split at each colon, also the one within "a:b".
  mkdir(dir.file("a:b").c_str(), 0700);
  const std::string whole = dir.file("a:b");
  struct Case {
    std::string text;
    std::vector<std::string> folders;
  } cases[] = {
      {"mibs", {"mibs"}},
      {"a:b:c", {"a", "b", "c"}},
      {"/x/y:rel/z", {"/x/y", "rel/z"}},
      {":a::b:", {"a", "b"}},
      {whole, {whole}},
      {whole + ":c", {dir.path() + "/a", "b", "c"}},
      // Nothing but colons, or nothing: the text stands, to be refused.
      {"", {""}},
      {"::", {"::"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.folders, split_folder_list(c.text)) << c.text;
}

TEST(FolderList, TheVariableGivesItsReadableFolders) {
  ScratchDir dir;
  mkdir(dir.file("one").c_str(), 0700);
  mkdir(dir.file("two").c_str(), 0700);
  // Exists but is a file, so it must be skipped just like the missing name.
  dir.write("plain", "");
  struct Case {
    const char* value;  // nullptr: unset
    std::vector<std::string> folders, skipped;
  } cases[] = {
      {nullptr, {}, {}},
      {"", {}, {}},
      {"two:one", {"two", "one"}, {}},
      {"one:missing:plain:two:", {"one", "two"}, {"missing", "plain"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> folders, skipped;
    // The variable has to be removed, as it may be set in the environment of the test run.
    if (c.value == nullptr) {
      unsetenv(kMibDirsVariable);
    } else {
      // Puts the scratch folder before each part: "two:one" becomes the full paths of two and one,
      // in that order.
      std::string value;
      for (const std::string& part : split_folder_list(c.value))
        value += (value.empty() ? "" : ":") + dir.file(part);
      // An empty text splits into one empty part, which would turn into the scratch folder itself;
      // so the empty case is set directly.
      setenv(kMibDirsVariable, c.value[0] == '\0' ? "" : value.c_str(), 1);
    }
    // Cuts off the scratch path and its slash, leaving the names used in the table.
    for (const std::string& f : folders_from_environment(skipped))
      folders.push_back(f.substr(dir.path().size() + 1));
    std::vector<std::string> left_out;
    for (const std::string& f : skipped)
      left_out.push_back(f.substr(dir.path().size() + 1));
    EXPECT_EQ(c.folders, folders) << (c.value ? c.value : "unset");
    EXPECT_EQ(c.skipped, left_out) << (c.value ? c.value : "unset");
  }
  // The environment belongs to the whole process, so later tests would otherwise see the last
  // value.
  unsetenv(kMibDirsVariable);
}

}  // namespace
}  // namespace telvane::imports
