// The companion reader: records found by kind, module and name (escaped
// names too), fields read back whole, the digest, and every fault of the
// form named with its line.
#include "show/companion_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/checksum.h"
#include "support/companion_text.h"
#include "support/test_support.h"

namespace telvane::show {
namespace {

using Kind = CompanionRecord::Kind;

const std::string kDatabase = "VORN V4.3/E Telvane\n0 0 0 ";

DatabaseDigest digest_of(const std::string& bytes) {
  return DatabaseDigest{static_cast<long long>(bytes.size()), checksum_hex(bytes)};
}

TEST(CompanionReader, FindsRecordsByKindModuleAndName) {
  testing::CompanionText c;
  c.module("A-MIB").field("language", "SMIv2");
  c.object("A-MIB", "x").field("kind", "column").field("description", "two\nlines \\ \x01\xff");
  c.object("A-MIB", "with blank").field("kind", "scalar");
  c.object("A-MIB", "alarm")
      .field("kind", "notification")
      .field(kKeyObject, "x")
      .field(kKeyObject, "y");
  c.type("A-MIB", "x").field("kind", "textual-convention");
  c.module("B-MIB");
  c.object("B-MIB", "x").field("kind", "scalar").field("unknown-key", "");
  Companion companion;
  std::string why;
  ASSERT_EQ(CompanionStatus::kSound,
            companion.load(c.text_for(kDatabase), digest_of(kDatabase), why))
      << why;
  EXPECT_EQ(7u, companion.records().size());

  const CompanionRecord* x = companion.find(Kind::kObject, "A-MIB", "x");
  ASSERT_NE(nullptr, x);
  CompanionFields fields = companion.fields(*x);
  ASSERT_NE(nullptr, fields.first("description"));
  EXPECT_EQ("two\nlines \\ \x01\xff", *fields.first("description"));
  EXPECT_EQ(nullptr, fields.first("syntax"));

  std::vector<const CompanionRecord*> all_x = companion.named(Kind::kObject, "x");
  ASSERT_EQ(2u, all_x.size());
  EXPECT_EQ("A-MIB", all_x[0]->module);
  EXPECT_EQ("B-MIB", all_x[1]->module);
  EXPECT_EQ(1u, companion.named(Kind::kType, "x").size());
  EXPECT_EQ(nullptr, companion.find(Kind::kObject, "C-MIB", "x"));
  EXPECT_NE(nullptr, companion.find(Kind::kObject, "A-MIB", "with blank"));
  EXPECT_NE(nullptr, companion.find(Kind::kModule, "B-MIB", "B-MIB"));

  const CompanionRecord* alarm = companion.find(Kind::kObject, "A-MIB", "alarm");
  ASSERT_NE(nullptr, alarm);
  EXPECT_EQ(10, alarm->line);  // the tag, the database line, then seven lines of records
  CompanionFields alarm_fields = companion.fields(*alarm);
  std::vector<const std::string*> objects = alarm_fields.all(kKeyObject);
  ASSERT_EQ(2u, objects.size());
  EXPECT_EQ("y", *objects[1]);
  const CompanionRecord* b = companion.find(Kind::kObject, "B-MIB", "x");
  ASSERT_NE(nullptr, b);
  CompanionFields b_fields = companion.fields(*b);
  ASSERT_NE(nullptr, b_fields.first("unknown-key"));
  EXPECT_EQ("", *b_fields.first("unknown-key"));
}

TEST(CompanionReader, ACompanionOfAnotherDatabaseIsForeign) {
  testing::CompanionText c;
  c.module("A-MIB");
  std::string other = kDatabase + "x";
  Companion companion;
  std::string why;
  EXPECT_EQ(CompanionStatus::kForeign,
            companion.load(c.text_for(other), digest_of(kDatabase), why));
  EXPECT_EQ("belongs to another database", why);
  EXPECT_TRUE(companion.records().empty());
}

TEST(CompanionReader, EveryFaultOfTheFormIsNamedWithItsLine) {
  const std::string head = "telvane companion 1\ndatabase " + std::to_string(kDatabase.size()) +
                           " " + checksum_hex(kDatabase) + "\n";
  const std::string record = "object A-MIB x\n";
  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "line 1: empty file"},
      {"nonsense\n", "line 1: expected 'telvane companion 1', found 'nonsense'"},
      {"telvane companion 2\n",
       "line 1: version 2 of the format, which this telvane-show does not read"},
      {"telvane companion 1\n", "line 2: expected 'database SIZE CHECKSUM', found the end"},
      {"telvane companion 1\ndatabase 12 xyz\n",
       "line 2: expected 'database SIZE CHECKSUM', found 'database 12 xyz'"},
      {head, "line 3: the end line is missing"},
      {head + record + "kind\tcolumn\nend 1\n",
       "line 4: the byte 0x09, which the format writes as an escape"},
      {head + record + "description caf\xc3\xa9\nend 1\n",
       "line 4: the byte 0xc3, which the format writes as an escape"},
      {head + record + "description a\\q\nend 1\n",
       "line 4: a backslash that begins no escape: '\\x5cq'"},
      {head + record + "description \\xAB\nend 1\n",
       "line 4: a backslash that begins no escape: '\\x5cxAB'"},
      {head + record + "\nend 1\n", "line 4: an empty line"},
      {head + "kind column\n" + record + "end 1\n", "line 3: a field before the first record"},
      {head + record + " column\nend 1\n", "line 4: a field without a key"},
      {head + record + "line 12a\nend 1\n", "line 4: 'line' takes a number, found 'line 12a'"},
      {head + record + "enum up\nend 1\n",
       "line 4: 'enum' takes a label and a number, found 'enum up'"},
      {head + record + "bits a x\nend 1\n",
       "line 4: 'bits' takes a label and a number, found 'bits a x'"},
      {head + record + "size 1..x\nend 1\n", "line 4: 'size' takes sizes, found 'size 1..x'"},
      {head + record + "range -1..\nend 1\n", "line 4: 'range' takes ranges, found 'range -1..'"},
      {head + record + "index a b\nend 1\n",
       "line 4: 'index' takes a name, or IMPLIED and a name, found 'index a b'"},
      {head + record + "end\n", "line 4: expected 'end COUNT', found 'end'"},
      {head + record + "end 2\n", "line 4: the end line counts 2 records, the file holds 1"},
      {head + record + "end 1", "line 4: the end line has no line feed"},
      {head + record + "end 1\nmodule B-MIB\n", "line 5: a line after the end line"},
  };
  for (const Case& c : cases) {
    Companion companion;
    std::string why;
    EXPECT_EQ(CompanionStatus::kBroken, companion.load(c.text, digest_of(kDatabase), why)) << c.why;
    EXPECT_EQ(c.why, why);
    EXPECT_TRUE(companion.records().empty());
  }
  // The forms that are sound: sizes and ranges of several parts, negative
  // numbers where values may be negative, an IMPLIED index, an empty value.
  Companion companion;
  std::string why;
  EXPECT_EQ(CompanionStatus::kSound,
            companion.load(head + record +
                               "size 0..255|300\nrange -5..-1|0|7..18446744073709551615\n"
                               "enum neg -1\nindex IMPLIED a\nunits\nend 1\n",
                           digest_of(kDatabase), why))
      << why;
}

// A companion read from its file: records on both sides of the reading
// buffer's edges and one longer than the buffer are found and read back;
// the fields of a record are checked when it is read, with the line of
// the fault; a file changed after the pass is no longer trusted.
class CompanionFile : public ::testing::Test {
 protected:
  // Records of about 330 bytes each, the 300th with `fault` among its
  // fields, and one of a description longer than the reading buffer.
  std::string text(const std::string& fault) const {
    testing::CompanionText c;
    c.module("A-MIB");
    for (int i = 0; i < 400; ++i) {
      c.object("A-MIB", "o" + std::to_string(i))
          .field("kind", "scalar")
          .field("description", std::string(300, static_cast<char>('a' + i % 26)));
      if (i == 300 && !fault.empty())
        c.field(fault.substr(0, fault.find(' ')), fault.substr(fault.find(' ') + 1));
    }
    c.object("A-MIB", "long").field("description", std::string(100000, 'z')).field("kind", "node");
    return c.text_for(kDatabase);
  }
  // Reads `content` from a file into `companion`.
  CompanionStatus read(const std::string& content, Companion& companion, std::string& why) {
    path_ = dir_.write("c.mdf", content);
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return companion.read(fd, digest_of(kDatabase), why);
  }
  testing::ScratchDir dir_;
  std::string path_;
};

TEST_F(CompanionFile, FindsRecordsAcrossTheBufferAndReadsThemBack) {
  Companion companion;
  std::string why;
  ASSERT_EQ(CompanionStatus::kSound, read(text(""), companion, why)) << why;
  EXPECT_EQ(402u, companion.records().size());
  for (const char* name : {"o0", "o199", "o200", "o399", "long"}) {
    SCOPED_TRACE(name);
    const CompanionRecord* record = companion.find(CompanionRecord::Kind::kObject, "A-MIB", name);
    ASSERT_NE(nullptr, record);
    CompanionFields fields = companion.fields(*record);
    ASSERT_NE(nullptr, fields.first("description"));
    EXPECT_EQ(std::string(name) == "long" ? 100000u : 300u, fields.first("description")->size());
  }
  EXPECT_TRUE(companion.failure().empty());
  // Past the records read one by one, the file is read and checked whole.
  for (const CompanionRecord& record : companion.records())
    companion.fields(record);
  EXPECT_TRUE(companion.failure().empty());
  EXPECT_TRUE(companion.read_all());
}

TEST_F(CompanionFile, AFaultInTheFieldsIsFoundWhenTheRecordIsRead) {
  // The 300th record's header is line 4 + 3 * 300 (after the tag, the
  // database line, the module record and three lines a record), its fault
  // three lines below.
  const long fault_line = 4 + 3 * 300 + 3;
  const std::string expected =
      "line " + std::to_string(fault_line) + ": 'line' takes a number, found 'line x'";
  {
    Companion companion;
    std::string why;
    ASSERT_EQ(CompanionStatus::kSound, read(text("line x"), companion, why)) << why;
    const CompanionRecord* sound = companion.find(CompanionRecord::Kind::kObject, "A-MIB", "o1");
    const CompanionRecord* broken = companion.find(CompanionRecord::Kind::kObject, "A-MIB", "o300");
    ASSERT_TRUE(sound != nullptr && broken != nullptr);
    EXPECT_FALSE(companion.fields(*sound).list.empty());
    EXPECT_TRUE(companion.fields(*broken).list.empty());
    EXPECT_EQ(expected, companion.failure());
    EXPECT_TRUE(companion.fields(*sound).list.empty());  // left aside from then on
  }
  {
    Companion companion;
    std::string why;
    ASSERT_EQ(CompanionStatus::kSound, read(text("line x"), companion, why)) << why;
    EXPECT_FALSE(companion.read_all());
    EXPECT_EQ(expected, companion.failure());
  }
  // The whole check of the same text finds the same fault at once.
  Companion whole;
  std::string why;
  EXPECT_EQ(CompanionStatus::kBroken, whole.load(text("line x"), digest_of(kDatabase), why));
  EXPECT_EQ(expected, why);
}

TEST_F(CompanionFile, AFileChangedAfterThePassIsNoLongerTrusted) {
  Companion companion;
  std::string why;
  std::string content = text("");
  ASSERT_EQ(CompanionStatus::kSound, read(content, companion, why)) << why;
  const CompanionRecord* record = companion.find(CompanionRecord::Kind::kObject, "A-MIB", "o7");
  ASSERT_NE(nullptr, record);
  // Another record where the pass found o7.
  content.replace(record->offset, 17, "object A-MIB o8\n");
  testing::write_file(path_, content);
  EXPECT_TRUE(companion.fields(*record).list.empty());
  EXPECT_EQ("changed while it was read", companion.failure());
}

}  // namespace
}  // namespace telvane::show
