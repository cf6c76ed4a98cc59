// The text of a folder's module index: what is written reads back the
// same, and a text that is not of the index's form is refused whole,
// whatever its bytes. (What a name may lead to is the search's test.)
#include "imports/module_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvane::imports {
namespace {

FolderStamp sample_stamp() {
  FolderStamp s;
  s.device = 2049;
  s.inode = 1234567;
  s.mtime_s = 1767225600;
  s.mtime_ns = 5;
  s.ctime_s = 1767225601;
  s.ctime_ns = 999999999;
  s.size = 4096;
  return s;
}

const char* const kSampleText =
    "telvane module index 1\n"
    "folder 2049 1234567 1767225600 5 1767225601 999999999 4096\n"
    "files 2\n"
    "X-MIB 9 a b\nc.mib\n"
    "IF-MIB 6 if.txt\n"
    "end\n";

TEST(ModuleIndexText, WhatIsWrittenReadsBackTheSame) {
  // A name may hold any byte but '/' and NUL: blanks, line feeds, bytes
  // above 0x7F. The largest values of every field survive too.
  std::vector<HeaderEntry> entries = {
      {"README", ""}, {"if.txt", "IF-MIB"}, {"sub", ""}, {"\xff z\n", "~\"{-}"}};
  FolderStamp big;
  big.device = big.inode = big.mtime_s = big.ctime_s = big.size = UINT64_MAX;
  for (const FolderStamp& stamp : {sample_stamp(), big, FolderStamp()}) {
    std::string text = format_folder_index(stamp, entries);
    FolderIndex index;
    ASSERT_TRUE(parse_folder_index(text, index)) << text;
    EXPECT_TRUE(index.stamp == stamp);
    ASSERT_EQ(entries.size(), index.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].name, index.name(index.entries[i]));
      EXPECT_EQ(entries[i].module, index.module(index.entries[i]));
    }
  }
  std::vector<HeaderEntry> sample = {{"a b\nc.mib", "X-MIB"}, {"if.txt", "IF-MIB"}};
  EXPECT_EQ(kSampleText, format_folder_index(sample_stamp(), sample));
  FolderIndex empty;
  EXPECT_TRUE(parse_folder_index(format_folder_index(sample_stamp(), {}), empty));
  EXPECT_TRUE(empty.entries.empty());
}

TEST(ModuleIndexText, EveryCutOfAnIndexIsRefused) {
  const std::string text = kSampleText;
  FolderIndex index;
  for (std::size_t size = 0; size < text.size(); ++size)
    EXPECT_FALSE(parse_folder_index(text.substr(0, size), index)) << size;
}

TEST(ModuleIndexText, AnythingButItsFormIsRefused) {
  const std::string head =
      "telvane module index 1\n"
      "folder 1 2 3 4 5 6 7\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"another version", "telvane module index 2\nfolder 1 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"a field missing", "telvane module index 1\nfolder 1 2 3 4 5 6\nfiles 0\nend\n"},
      {"a field too many", "telvane module index 1\nfolder 1 2 3 4 5 6 7 8\nfiles 0\nend\n"},
      {"a leading zero", "telvane module index 1\nfolder 01 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"a sign", "telvane module index 1\nfolder -1 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"beyond 64 bits",
       "telvane module index 1\nfolder 18446744073709551616 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"two blanks", "telvane module index 1\nfolder 1  2 3 4 5 6 7\nfiles 0\nend\n"},
      {"a carriage return", "telvane module index 1\r\nfolder 1 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"more files counted", head + "files 2\nA 1 a\nend\n"},
      {"fewer files counted", head + "files 1\nA 1 a\nB 1 b\nend\n"},
      {"a count beyond the text", head + "files 99999999999\nA 1 a\nend\n"},
      {"bytes after the end", head + "files 0\nend\nx"},
      {"no end", head + "files 1\nA 1 a\n"},
      {"an empty name", head + "files 1\nA 0 \nend\n"},
      {"a name over 255 bytes", head + "files 1\nA 256 " + std::string(256, 'n') + "\nend\n"},
      {"a name longer than said", head + "files 1\nA 1 ab\nend\n"},
      {"a name shorter than said", head + "files 1\nA 3 ab\nend\n"},
      {"a length past the end", head + "files 1\nA 200 ab\nend\n"},
      {"names out of order", head + "files 2\nA 1 b\nB 1 a\nend\n"},
      {"a name twice", head + "files 2\nA 1 a\nB 1 a\nend\n"},
      {"no blank after the module", head + "files 1\nA1 a\nend\n"},
      {"a module over 259 bytes", head + "files 1\n" + std::string(260, 'M') + " 1 a\nend\n"},
      {"a blank in the name's length", head + "files 1\nA  1 a\nend\n"},
  };
  for (const Case& c : cases) {
    FolderIndex index;
    EXPECT_FALSE(parse_folder_index(c.text, index)) << c.what;
  }
}

TEST(ModuleIndexText, ListsTheNamesOfTheFolder) {
  FolderIndex index;
  ASSERT_TRUE(parse_folder_index(
      format_folder_index(sample_stamp(), {{"a", ""}, {"b.my", "B-MIB"}, {"c", ""}}), index));
  for (const char* name : {"a", "b.my", "c"})
    EXPECT_TRUE(index.lists(name)) << name;
  for (const char* name : {"", "0", "b", "b.myx", "d"})
    EXPECT_FALSE(index.lists(name)) << name;
}

TEST(ModuleIndexText, TheFileIsNamedByTheFoldersDeviceAndInode) {
  EXPECT_EQ("modules-2049-1234567", folder_index_file_name(sample_stamp()));
}

}  // namespace
}  // namespace telvane::imports
