// The text of a folder's module index: what is written reads back the
// same, a text that is not of the index's form is refused, whatever its
// bytes, and so is one whose bytes are not those its checksums were made
// of: the entries and their modules at once, the imports where they are
// read. (What a name may lead to is the search's test.)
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

const std::string kNoImports = "imports\nend\n";

// An index of the first part `head` and the imports part `imports`, each
// followed by the check line that makes it whole.
std::string sealed(const std::string& head, const std::string& imports = kNoImports) {
  return head + "check " + checksum_hex(head) + "\n" + imports + "check " + checksum_hex(imports) +
         "\n";
}

// Whether `text` reads as an index with its imports.
bool reads_whole(const std::string& text) {
  FolderIndex index;
  return parse_folder_index(text, index) && index.read_imports();
}

const std::string kHead =
    "telvane module index 2\n"
    "folder 2049 1234567 1767225600 5 1767225601 999999999 4096\n";

const std::string kSampleHead = kHead +
                                "files 3\n"
                                "9 a b\nc.mib 1\n"
                                "X-MIB 200501010000Z\n"
                                "6 if.txt 2\n"
                                "IF-MIB -\n"
                                "IF-MORE-MIB 9912310000Z\n"
                                "5 notes 0\n";
const std::string kSampleImports =
    "imports\n"
    "SNMPv2-SMI enterprises MODULE-IDENTITY;IF-MIB\n"
    "\n"
    "IF-MIB ifIndex InterfaceIndex\n"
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
  EXPECT_EQ(sealed(kSampleHead, kSampleImports),
            format_folder_index(sample_stamp(), sample_files()));
  // A name may hold any byte but '/' and NUL: blanks, line feeds, bytes
  // above 0x7F. The largest values of every field survive too.
  std::vector<IndexedFile> files = sample_files();
  files.push_back(
      {"\xff z\n", {{"~\"{-}", "", {{std::string(259, 'F'), {std::string(259, 'n'), "x"}}}}}});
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
      std::vector<ScannedModule> modules;
      EXPECT_TRUE(index.read_modules(index.entries[i], modules)) << files[i].name;
      EXPECT_EQ(files[i].modules, modules) << files[i].name;
    }
  }
  FolderIndex empty;
  EXPECT_TRUE(parse_folder_index(format_folder_index(sample_stamp(), {}), empty));
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_TRUE(empty.read_imports());
}

TEST(ModuleIndexText, FindsAModuleOfAnEntryWithItsDate) {
  FolderIndex index;
  ASSERT_TRUE(parse_folder_index(sealed(kSampleHead, kSampleImports), index));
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
  const std::string text = sealed(kSampleHead, kSampleImports);
  for (std::size_t size = 0; size < text.size(); ++size)
    EXPECT_FALSE(reads_whole(text.substr(0, size))) << size;
  // Cut and sealed again, it is still no index.
  for (std::size_t size = 0; size < kSampleHead.size(); ++size)
    EXPECT_FALSE(reads_whole(sealed(kSampleHead.substr(0, size), kSampleImports))) << size;
  for (std::size_t size = 0; size < kSampleImports.size(); ++size)
    EXPECT_FALSE(reads_whole(sealed(kSampleHead, kSampleImports.substr(0, size)))) << size;
}

// A damaged disk or a stray write changes a byte somewhere: inside a
// module name the index would still read as one, and hide the module.
// Within the entries it is refused at once; within the imports, which a
// search never reads, where they are read.
TEST(ModuleIndexText, OneChangedByteIsRefused) {
  const std::string text = sealed(kSampleHead, kSampleImports);
  const std::size_t imports = text.find("\nimports\n") + 1;
  for (std::size_t at = 0; at < text.size(); ++at)
    for (char replacement : {'A', '-', '\n'}) {
      if (text[at] == replacement) continue;
      std::string changed = text;
      changed[at] = replacement;
      FolderIndex index;
      bool parsed = parse_folder_index(changed, index);
      EXPECT_FALSE(parsed && index.read_imports()) << at << " " << replacement;
      if (at < imports) {
        EXPECT_FALSE(parsed) << at << " " << replacement;
      }
    }
}

TEST(ModuleIndexText, AnythingButItsFormIsRefused) {
  struct Case {
    const char* what;
    std::string head;  // sealed with a right checksum, and no imports
  } cases[] = {
      {"the first version", "telvane module index 1\nfolder 1 2 3 4 5 6 7\nfiles 1\nA-MIB 1 a\n"},
      {"a field missing", "telvane module index 2\nfolder 1 2 3 4 5 6\nfiles 0\n"},
      {"a field too many", "telvane module index 2\nfolder 1 2 3 4 5 6 7 8\nfiles 0\n"},
      {"a leading zero", "telvane module index 2\nfolder 01 2 3 4 5 6 7\nfiles 0\n"},
      {"a sign", "telvane module index 2\nfolder -1 2 3 4 5 6 7\nfiles 0\n"},
      {"beyond 64 bits",
       "telvane module index 2\nfolder 18446744073709551616 2 3 4 5 6 7\nfiles 0\n"},
      {"two blanks", "telvane module index 2\nfolder 1  2 3 4 5 6 7\nfiles 0\n"},
      {"a carriage return", "telvane module index 2\r\nfolder 1 2 3 4 5 6 7\nfiles 0\n"},
      {"more files counted", kHead + "files 2\n1 a 0\n"},
      {"fewer files counted", kHead + "files 1\n1 a 0\n1 b 0\n"},
      {"a count beyond the text", kHead + "files 99999999999\n1 a 0\n"},
      {"an empty name", kHead + "files 1\n0  0\n"},
      {"a name over 255 bytes", kHead + "files 1\n256 " + std::string(256, 'n') + " 0\n"},
      {"a name longer than said", kHead + "files 1\n1 ab 0\n"},
      {"a name shorter than said", kHead + "files 1\n3 ab 0\n"},
      {"a length past the end", kHead + "files 1\n200 ab 0\n"},
      {"names out of order", kHead + "files 2\n1 b 0\n1 a 0\n"},
      {"a name twice", kHead + "files 2\n1 a 0\n1 a 0\n"},
      {"more modules counted", kHead + "files 1\n1 a 2\nA -\n"},
      {"fewer modules counted", kHead + "files 1\n1 a 1\nA -\nB -\n"},
      {"a module without a date", kHead + "files 1\n1 a 1\nA\n"},
      {"a date that is none", kHead + "files 1\n1 a 1\nA 200513010000Z\n"},
      {"an empty date", kHead + "files 1\n1 a 1\nA \n"},
      {"a module over 259 bytes", kHead + "files 1\n1 a 1\n" + std::string(260, 'M') + " -\n"},
      {"a blank in a module", kHead + "files 1\n1 a 1\nA B -\n"},
      {"a byte above 0x7E in a module", kHead + "files 1\n1 a 1\nA\x80 -\n"},
  };
  for (const Case& c : cases) {
    FolderIndex index;
    EXPECT_FALSE(parse_folder_index(sealed(c.head), index)) << c.what;
  }
  FolderIndex index;
  EXPECT_FALSE(parse_folder_index(kSampleHead + kSampleImports, index)) << "no check lines";
  EXPECT_FALSE(parse_folder_index(kSampleHead + "check 0123456789abcdef\n" + kNoImports, index))
      << "a wrong one";
  std::string text = sealed(kSampleHead);
  EXPECT_FALSE(parse_folder_index(text.substr(0, text.find("imports\n")), index)) << "no imports";
}

// The imports part must hold a line for each module and nothing more; its
// lines are read, and their words checked, only when they are asked for.
TEST(ModuleIndexText, ImportsNotOfTheirFormAreRefusedWhenTheyAreRead) {
  const std::string head = kHead + "files 1\n1 a 1\nA -\n";
  for (const std::string& imports :
       {std::string("imports\nend\n"), std::string("imports\n\nB x\nend\n"),
        std::string("imports\n\n"), std::string("imports\n\nend\nx"),
        "imports\n\nend\n" + sealed(kSampleHead)}) {
    FolderIndex index;
    EXPECT_FALSE(parse_folder_index(sealed(head, imports), index)) << imports;
  }
  struct Case {
    const char* what;
    std::string imports;  // sealed with a right checksum
  } cases[] = {
      {"two blanks in a group", "imports\nB  x\nend\n"},
      {"a blank at the end of a group", "imports\nB x \nend\n"},
      {"a blank at the start", "imports\n B x\nend\n"},
      {"an empty group", "imports\nB x;;C y\nend\n"},
      {"a mark at the start", "imports\n;B x\nend\n"},
      {"a mark at the end", "imports\nB x;\nend\n"},
      {"a blank line", "imports\n \nend\n"},
      {"a tab", "imports\nB\tx\nend\n"},
      {"a byte above 0x7E", "imports\nB \x80\nend\n"},
      {"a name over 259 bytes", "imports\nB " + std::string(260, 'x') + "\nend\n"},
  };
  for (const Case& c : cases) {
    FolderIndex index;
    ASSERT_TRUE(parse_folder_index(sealed(head, c.imports), index)) << c.what;
    std::vector<ScannedModule> modules;
    EXPECT_FALSE(index.read_modules(index.entries[0], modules)) << c.what;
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
