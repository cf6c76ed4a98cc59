// The text of a folder's module index: what is written reads back the
// same, a text that is not of the index's form is refused whole, whatever
// its bytes, and so is one whose bytes are not those its checksum was
// made of. (What a name may lead to is the search's test.)
#include "imports/module_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/checksum.h"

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

// `body` with the check line that makes it a whole index.
std::string sealed(const std::string& body) {
  return body + "check " + checksum_hex(body) + "\n";
}

const std::string kHead =
    "telvane module index 2\n"
    "folder 2049 1234567 1767225600 5 1767225601 999999999 4096\n";

const std::string kSampleBody = kHead +
                                "files 3\n"
                                "9 a b\nc.mib 1\n"
                                "X-MIB 200501010000Z 2\n"
                                "SNMPv2-SMI enterprises MODULE-IDENTITY\n"
                                "IF-MIB\n"
                                "6 if.txt 2\n"
                                "IF-MIB - 0\n"
                                "IF-MORE-MIB 9912310000Z 1\n"
                                "IF-MIB ifIndex InterfaceIndex\n"
                                "5 notes 0\n"
                                "end\n";

std::vector<IndexedFile> sample_files() {
  return {
      {"a b\nc.mib",
       {{"X-MIB",
         "200501010000Z",
         {{"SNMPv2-SMI", {"enterprises", "MODULE-IDENTITY"}}, {"IF-MIB", {}}}}}},
      {"if.txt",
       {{"IF-MIB", "", {}},
        {"IF-MORE-MIB", "9912310000Z", {{"IF-MIB", {"ifIndex", "InterfaceIndex"}}}}}},
      {"notes", {}},
  };
}

TEST(ModuleIndexText, WhatIsWrittenReadsBackTheSame) {
  EXPECT_EQ(sealed(kSampleBody), format_folder_index(sample_stamp(), sample_files()));
  // A name may hold any byte but '/' and NUL: blanks, line feeds, bytes
  // above 0x7F. The largest values of every field survive too.
  std::vector<IndexedFile> files = sample_files();
  files.push_back(
      {"\xff z\n", {{"~\"{-}", "", {{std::string(259, 'F'), {std::string(259, 'n')}}}}}});
  FolderStamp big;
  big.device = big.inode = big.mtime_s = big.ctime_s = big.size = UINT64_MAX;
  for (const FolderStamp& stamp : {sample_stamp(), big, FolderStamp()}) {
    std::string text = format_folder_index(stamp, files);
    FolderIndex index;
    ASSERT_TRUE(parse_folder_index(text, index)) << text;
    EXPECT_TRUE(index.stamp == stamp);
    ASSERT_EQ(files.size(), index.entries.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(files[i].name, index.name(index.entries[i]));
      EXPECT_EQ(files[i].modules, index.read_modules(index.entries[i])) << files[i].name;
    }
  }
  FolderIndex empty;
  EXPECT_TRUE(parse_folder_index(format_folder_index(sample_stamp(), {}), empty));
  EXPECT_TRUE(empty.entries.empty());
}

TEST(ModuleIndexText, FindsAModuleOfAnEntryWithItsDate) {
  FolderIndex index;
  ASSERT_TRUE(parse_folder_index(sealed(kSampleBody), index));
  const FolderIndex::Entry& second = index.entries[1];
  const FolderIndex::Module* more = index.find(second, "IF-MORE-MIB");
  ASSERT_NE(nullptr, more);
  EXPECT_EQ("9912310000Z", index.date(*more));
  ASSERT_NE(nullptr, index.find(second, "IF-MIB"));
  EXPECT_EQ("", index.date(*index.find(second, "IF-MIB")));
  EXPECT_EQ(nullptr, index.find(second, "X-MIB"));
  EXPECT_EQ(nullptr, index.find(second, "IF-MOR"));
  EXPECT_EQ(nullptr, index.find(index.entries[2], "IF-MIB"));
}

TEST(ModuleIndexText, EveryCutOfAnIndexIsRefused) {
  const std::string text = sealed(kSampleBody);
  FolderIndex index;
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_FALSE(parse_folder_index(text.substr(0, size), index)) << size;
    // Cut and sealed again, it is still no index.
    if (size < kSampleBody.size()) {
      EXPECT_FALSE(parse_folder_index(sealed(kSampleBody.substr(0, size)), index)) << size;
    }
  }
}

// A damaged disk or a stray write changes a byte somewhere: inside a
// module name the index would still read as one, and hide the module.
TEST(ModuleIndexText, OneChangedByteIsRefused) {
  const std::string text = sealed(kSampleBody);
  FolderIndex index;
  for (std::size_t at = 0; at < text.size(); ++at)
    for (char replacement : {'A', '-', '\n'}) {
      if (text[at] == replacement) continue;
      std::string changed = text;
      changed[at] = replacement;
      EXPECT_FALSE(parse_folder_index(changed, index)) << at << " " << replacement;
    }
}

TEST(ModuleIndexText, AnythingButItsFormIsRefused) {
  struct Case {
    const char* what;
    std::string body;  // sealed with a right checksum
  } cases[] = {
      {"the first version",
       "telvane module index 1\nfolder 1 2 3 4 5 6 7\nfiles 1\nA-MIB 1 a\nend\n"},
      {"a field missing", "telvane module index 2\nfolder 1 2 3 4 5 6\nfiles 0\nend\n"},
      {"a field too many", "telvane module index 2\nfolder 1 2 3 4 5 6 7 8\nfiles 0\nend\n"},
      {"a leading zero", "telvane module index 2\nfolder 01 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"a sign", "telvane module index 2\nfolder -1 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"beyond 64 bits",
       "telvane module index 2\nfolder 18446744073709551616 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"two blanks", "telvane module index 2\nfolder 1  2 3 4 5 6 7\nfiles 0\nend\n"},
      {"a carriage return", "telvane module index 2\r\nfolder 1 2 3 4 5 6 7\nfiles 0\nend\n"},
      {"more files counted", kHead + "files 2\n1 a 0\nend\n"},
      {"fewer files counted", kHead + "files 1\n1 a 0\n1 b 0\nend\n"},
      {"a count beyond the text", kHead + "files 99999999999\n1 a 0\nend\n"},
      {"bytes after the end", kHead + "files 0\nend\nx"},
      {"no end", kHead + "files 1\n1 a 0\n"},
      {"an empty name", kHead + "files 1\n0  0\nend\n"},
      {"a name over 255 bytes", kHead + "files 1\n256 " + std::string(256, 'n') + " 0\nend\n"},
      {"a name longer than said", kHead + "files 1\n1 ab 0\nend\n"},
      {"a name shorter than said", kHead + "files 1\n3 ab 0\nend\n"},
      {"a length past the end", kHead + "files 1\n200 ab 0\nend\n"},
      {"names out of order", kHead + "files 2\n1 b 0\n1 a 0\nend\n"},
      {"a name twice", kHead + "files 2\n1 a 0\n1 a 0\nend\n"},
      {"more modules counted", kHead + "files 1\n1 a 2\nA - 0\nend\n"},
      {"fewer modules counted", kHead + "files 1\n1 a 1\nA - 0\nB - 0\nend\n"},
      {"a module without a date", kHead + "files 1\n1 a 1\nA 0\nend\n"},
      {"a date that is none", kHead + "files 1\n1 a 1\nA 200513010000Z 0\nend\n"},
      {"an empty date", kHead + "files 1\n1 a 1\nA  0\nend\n"},
      {"a module over 259 bytes",
       kHead + "files 1\n1 a 1\n" + std::string(260, 'M') + " - 0\nend\n"},
      {"a blank in a module", kHead + "files 1\n1 a 1\nA B - 0\nend\n"},
      {"a byte above 0x7E in a module", kHead + "files 1\n1 a 1\nA\x80 - 0\nend\n"},
      {"more groups counted", kHead + "files 1\n1 a 1\nA - 2\nB x\nend\n"},
      {"an empty group", kHead + "files 1\n1 a 1\nA - 1\n\nend\n"},
      {"two blanks in a group", kHead + "files 1\n1 a 1\nA - 1\nB  x\nend\n"},
      {"a blank at the end of a group", kHead + "files 1\n1 a 1\nA - 1\nB x \nend\n"},
      {"a name over 259 bytes",
       kHead + "files 1\n1 a 1\nA - 1\nB " + std::string(260, 'x') + "\nend\n"},
  };
  for (const Case& c : cases) {
    FolderIndex index;
    EXPECT_FALSE(parse_folder_index(sealed(c.body), index)) << c.what;
  }
  FolderIndex index;
  EXPECT_FALSE(parse_folder_index(kSampleBody, index)) << "no check line";
  EXPECT_FALSE(parse_folder_index(kSampleBody + "check 0123456789abcdef\n", index))
      << "a wrong one";
  std::string upper = sealed(kSampleBody);
  for (std::size_t i = upper.size() - 17; i < upper.size(); ++i)
    upper[i] = static_cast<char>(toupper(upper[i]));
  if (upper != sealed(kSampleBody)) {
    EXPECT_FALSE(parse_folder_index(upper, index)) << "upper case";
  }
}

TEST(ModuleIndexText, ListsTheNamesOfTheFolder) {
  FolderIndex index;
  ASSERT_TRUE(parse_folder_index(
      format_folder_index(sample_stamp(), {{"a", {}}, {"b.my", {{"B-MIB", "", {}}}}, {"c", {}}}),
      index));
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
