// The database file writer: exact output, the form of the file as its
// reader sees it, the structure checks and the atomic replacement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

#include "output/work_files_fixture.h"
#include "output/writers.h"
#include "show/database_reader.h"

namespace telvane {
namespace {

using testing::format;
using testing::index_row;
using testing::quoted;
using testing::Row;
using testing::ScratchDir;
using testing::source_value;
using testing::value_comment;
using testing::WorkFiles;

const std::string kHeader = testing::database_header();
const std::string kOldDatabase = kHeader + "1 0 0 1 old 0 0 0 5 3 / ";

std::set<std::string> entries_of(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// The directory after a run: the four work files and the database, and
// nothing left behind under a temporary name.
const std::set<std::string> kAfterRun = {"TLVwork.tre", "TLVwork.trx", "TLVwork.enx", "TLVwork.enm",
                                         "vorn.mdb"};

TEST(DatabaseWriter, WritesTheFooMibExample) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, testing::foo_mib());
  std::string db = dir.file("vorn.mdb");
  output::write_database(run, db);
  EXPECT_EQ(testing::read_file(db),
            kHeader +
                "10 5 16 "
                "1 / 0 0 0 5 3 internet "
                "1 directory 0 0 0 5 3 / "
                "1 enterprises 0 0 0 5 3 private "
                "1 fooStatus 1 1 0 2 1 foo "
                "2 mgmt 0 0 0 5 3 / "
                "3 experimental 0 0 0 5 3 / "
                "4 private 0 0 0 5 3 / "
                "98 nmenv 0 0 0 5 3 / "
                "99 foo 0 1 0 5 3 enterprises "
                "99 nmAgentTable 0 0 0 48 3 / "
                "0 4 EntryStatus 4 6 RowStatus 10 2 TruthValue 12 2 mcCurrentMIB 14 2 fooStatus "
                "valid(1) creatRequest(2) underCreation(3) invalid(4) "
                "active(1) notInService(2) notReady(3) createAndGo(4) createAndWait(5) distroy(6) "
                "true(1) false(2) ROOT-MIB(1) FOO-MIB(2) up(1) down(2) ");
  EXPECT_EQ(entries_of(dir.path()), kAfterRun);
}

// Both row forms, three-digit uids in the narrow form, names wider than
// their columns, comment lines between values and a last value with no
// comma after it.
TEST(DatabaseWriter, ReadsEveryRowFormAndValueLayout) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  const std::string long_name = "aVeryLongObjectNameThatIsWiderThanFortyColumns";
  const std::string long_parent = "anEvenLongerParentNameThatOverflowsThirty";
  const std::string long_enum = "aNameOfMoreThanTwentyFourColumns";
  WorkFiles f;
  f.tre = testing::tree_rows({
      {0, "zeroRow", 0, 0, 0, 5, 3, "/", false},
      {7, "dupName", 1, 1, 1, 2, 2, "parentA", true},
      {7, "dupName", 2, 2, 1, 2, 2, "parentB", false},
      {1000, long_name, 120, 120, 0, 4, 1, long_parent, false},
      {2147483647, "big", 254, 254, 1, 65, 4, "x", true},
  });
  f.trx = "";
  f.enx = index_row(0, 2, "shortName") + index_row(2, 1, long_enum);
  f.enm = value_comment("shortName") + source_value("a(1)") + source_value("b(2)") +
          "/*                               " + quoted(long_enum) + " */\n" + "   \"last(9)\"\n";
  f.enum_total = 3;
  install(run, f);
  std::string db = dir.file("vorn.mdb");
  output::write_database(run, db);
  EXPECT_EQ(testing::read_file(db), kHeader +
                                        "5 2 3 "
                                        "0 zeroRow 0 0 0 5 3 / "
                                        "7 dupName 1 1 1 2 2 parentA "
                                        "7 dupName 2 2 1 2 2 parentB "
                                        "1000 " +
                                        long_name + " 120 120 0 4 1 " + long_parent +
                                        " "
                                        "2147483647 big 254 254 1 65 4 x "
                                        "0 2 shortName 2 1 " +
                                        long_enum +
                                        " "
                                        "a(1) b(2) last(9) ");
}

TEST(DatabaseWriter, CountsOnlyValueLinesOfTheValueList) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  // A comment line at the very end without a line feed, and one right
  // after a value line: neither counts.
  f.enm = value_comment("t") + source_value("a(1)") + value_comment("u") + source_value("b(2)") +
          "/*                               \"v\" */";
  install(run, f);
  std::string db = dir.file("vorn.mdb");
  output::write_database(run, db);
  std::string text = testing::read_file(db);
  EXPECT_EQ(text.substr(0, kHeader.size() + 7), kHeader + "10 5 2 ");
  EXPECT_EQ(text.substr(text.size() - 10), "a(1) b(2) ");
}

// The records of a database as telvane-show's reader takes them apart,
// as lists of tokens.
struct ReadBack {
  std::vector<std::vector<std::string>> objects;  // eight tokens each
  std::vector<std::vector<std::string>> indexes;  // three tokens each
  std::vector<std::string> values;
};

// The layout that the reader does not insist on: the header line exactly
// as written, the only line, and every token, the last one too, followed
// by exactly one blank and free of tabs and double quotes.
void expect_written_layout(const std::string& text) {
  size_t line_end = text.find('\n');
  EXPECT_EQ(text.substr(0, line_end + 1), kHeader);
  std::string body = text.substr(line_end + 1);
  EXPECT_EQ(body.find('\n'), std::string::npos) << "the header line is the only line";
  EXPECT_EQ(body.back(), ' ');
  size_t token = 1;
  for (size_t start = 0; start < body.size(); ++token) {
    size_t blank = body.find(' ', start);
    std::string t = body.substr(start, blank - start);
    EXPECT_TRUE(!t.empty() && t.find_first_of("\t\"") == std::string::npos)
        << "token " << token << ": '" << t << "'";
    start = blank + 1;
  }
}

// Reads the database at `path` with telvane-show's reader, which checks
// the counts, the numbers where numbers belong, that every index range
// lies within the values and that nothing follows the last record.
ReadBack read_back(const std::string& path) {
  expect_written_layout(testing::read_file(path));
  show::Database db;
  show::ReadResult result = show::read_database(path, db);
  EXPECT_EQ(result.status, show::ReadStatus::kOk) << result.text;
  ReadBack back;
  for (const show::ObjectRecord& o : db.objects)
    back.objects.push_back({std::to_string(o.number), std::string(o.name),
                            std::to_string(o.parent_uid), std::to_string(o.uid),
                            std::to_string(o.flags), std::to_string(o.type),
                            std::to_string(o.access), std::string(o.parent)});
  for (const show::IndexRecord& r : db.indexes)
    back.indexes.push_back({std::to_string(r.first), std::to_string(r.count), std::string(r.name)});
  for (std::string_view value : db.values)
    back.values.emplace_back(value);
  return back;
}

TEST(DatabaseWriter, FooMibReadsBackAsItsReaderExpects) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, testing::foo_mib());
  output::write_database(run, dir.file("vorn.mdb"));
  ReadBack db = read_back(dir.file("vorn.mdb"));
  ASSERT_EQ(db.objects.size(), 10u);
  ASSERT_EQ(db.indexes.size(), 5u);
  ASSERT_EQ(db.values.size(), 16u);
  EXPECT_EQ(db.objects[3],
            (std::vector<std::string>{"1", "fooStatus", "1", "1", "0", "2", "1", "foo"}));
  EXPECT_EQ(db.indexes[4], (std::vector<std::string>{"14", "2", "fooStatus"}));
  EXPECT_EQ(db.values[14], "up(1)");
}

// A value whose name holds "/*" is a value like any other: the value count
// once skipped every line holding "/*", so the database announced one value
// fewer than it carried and a reader lost step from there on.
TEST(DatabaseWriter, ValueCountAgreesWithAValueNamedLikeACommentOpener) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  f.enx += index_row(16, 1, "x");
  f.enm += value_comment("x") + source_value("a/*b(1)");
  install(run, f);
  output::write_database(run, dir.file("vorn.mdb"));
  ReadBack db = read_back(dir.file("vorn.mdb"));
  ASSERT_EQ(db.values.size(), 17u);
  EXPECT_EQ(db.values[16], "a/*b(1)");
  EXPECT_EQ(db.indexes.back(), (std::vector<std::string>{"16", "1", "x"}));
}

// A large tree and many enumerations survive the trip through the work
// file formats and the database unchanged.
TEST(DatabaseWriter, LargeTablesReadBackWhole) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::vector<Row> rows;
  for (int i = 0; i < 1500; ++i)
    rows.push_back({i * 3, "object" + std::to_string(i), i % 255, (i * 7) % 255, i % 2,
                    i % 3 == 0 ? 48 : 2, 1 + i % 4, "parent" + std::to_string(i % 11), i % 5 == 0});
  std::vector<std::string> modules = {"ROOT-MIB", "A-MIB", "B-MIB"};
  WorkFiles f;
  f.tre = testing::tree_rows(rows);
  f.trx = "";
  f.enx = testing::builtin_index(3);
  f.enm = testing::builtin_values(modules);
  std::vector<std::string> values = {
      "valid(1)",        "creatRequest(2)", "underCreation(3)", "invalid(4)",       "active(1)",
      "notInService(2)", "notReady(3)",     "createAndGo(4)",   "createAndWait(5)", "distroy(6)",
      "true(1)",         "false(2)",        "ROOT-MIB(1)",      "A-MIB(2)",         "B-MIB(3)"};
  std::vector<std::vector<std::string>> indexes = {{"0", "4", "EntryStatus"},
                                                   {"4", "6", "RowStatus"},
                                                   {"10", "2", "TruthValue"},
                                                   {"12", "3", "mcCurrentMIB"}};
  for (int e = 0; e < 60; ++e) {
    std::string name = "enumObject" + std::to_string(e);
    int first = static_cast<int>(values.size());
    int count = 1 + e % 6;
    f.enm += value_comment(name);
    for (int v = 0; v < count; ++v) {
      values.push_back("v" + std::to_string(v) + "(" + std::to_string(v + 1) + ")");
      f.enm += source_value(values.back());
    }
    f.enx += index_row(first, count, name);
    indexes.push_back({std::to_string(first), std::to_string(count), name});
    // An object whose syntax names an enumerated type shares its values.
    f.enx += index_row(4, 6, "statusOf" + std::to_string(e));
    indexes.push_back({"4", "6", "statusOf" + std::to_string(e)});
  }
  install(run, f);
  output::write_database(run, dir.file("vorn.mdb"));
  ReadBack db = read_back(dir.file("vorn.mdb"));
  ASSERT_EQ(db.objects.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::vector<std::string> expected = {std::to_string(r.number),     r.name,
                                         std::to_string(r.parent_uid), std::to_string(r.uid),
                                         std::to_string(r.flags),      std::to_string(r.type),
                                         std::to_string(r.access),     r.parent};
    ASSERT_EQ(db.objects[i], expected) << "object " << i;
  }
  EXPECT_EQ(db.indexes, indexes);
  EXPECT_EQ(db.values, values);
}

// An existing database keeps its mode; a new one gets the mode of a file
// created directly, whatever the temporary file had.
TEST(DatabaseWriter, ReplacesAnExistingDatabaseKeepingItsMode) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, testing::foo_mib());
  std::string db = dir.file("vorn.mdb");
  testing::write_file(db, kOldDatabase);
  ASSERT_EQ(chmod(db.c_str(), 0604), 0);
  std::string fresh = dir.file("fresh.mdb");
  mode_t saved = umask(027);
  output::write_database(run, db);
  output::write_database(run, fresh);
  umask(saved);
  EXPECT_EQ(testing::read_file(db).substr(0, kHeader.size() + 8), kHeader + "10 5 16 ");
  EXPECT_EQ(testing::read_file(fresh), testing::read_file(db));
  struct stat info;
  ASSERT_EQ(stat(db.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  std::set<std::string> after = kAfterRun;
  after.insert("fresh.mdb");
  EXPECT_EQ(entries_of(dir.path()), after);
}

using DatabaseWriterDeathTest = ::testing::Test;

TEST_F(DatabaseWriterDeathTest, WritesARelativeTargetInTheCurrentDirectory) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, testing::foo_mib());
  EXPECT_EXIT(
      {
        if (chdir(dir.path().c_str()) != 0) std::exit(2);
        output::write_database(run, "vorn.mdb");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(testing::read_file(dir.file("vorn.mdb")).substr(0, kHeader.size() + 8),
            kHeader + "10 5 16 ");
  EXPECT_EQ(entries_of(dir.path()), kAfterRun);
}

// A broken or missing work file ends the run; the database that was there
// before stays exactly as it was and no temporary file is left behind.
struct FailureCase {
  const char* label;
  WorkFile file;
  const char* content;  // nullptr: the work file is missing
  const char* message;  // format with the work file's path
};

class DatabaseFailureDeathTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DatabaseFailureDeathTest, EndsWithStatusOneAndKeepsTheOldDatabase) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  WorkFiles f = testing::foo_mib();
  install(run, f);
  const std::string& path = run.work[c.file];
  if (c.content == nullptr)
    std::remove(path.c_str());
  else
    testing::write_file(path, c.content);
  std::string db = dir.file("vorn.mdb");
  testing::write_file(db, kOldDatabase);
  std::set<std::string> before = entries_of(dir.path());
  EXPECT_EXIT(output::write_database(run, db), ::testing::ExitedWithCode(1),
              testing::literal_regex(format(c.message, path.c_str())));
  EXPECT_EQ(testing::read_file(db), kOldDatabase);
  EXPECT_EQ(entries_of(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    WorkFileFaults, DatabaseFailureDeathTest,
    ::testing::Values(
        FailureCase{"RowWithoutBrace", WorkFile::tre,
                    "{          1 , \"a\" , 0 , 0 , 0 , 5 , 3 , \"/\" },\nstray\n",
                    "!? - Synch(1) '%s' - Exiting.\n"},
        FailureCase{"RowWithAWordTooMany", WorkFile::tre,
                    "{          1 , \"a\" , 0 , 0 , 0 , 5 , 3 , \"two words\" },\n",
                    "!? - Synch(2) '%s' - Exiting.\n"},
        FailureCase{"RowCutShort", WorkFile::tre, "{          1 , \"a\" , 0 , 0 , 0 , 5 , 3 ,",
                    "!? - Synch(2) '%s' - Exiting.\n"},
        FailureCase{"IndexRowWithoutBrace", WorkFile::enx, "[     0 ,     4 , \"x\" },\n",
                    "!? - Synch(3) '%s' - Exiting.\n"},
        FailureCase{"IndexRowWithoutName", WorkFile::enx, "{     0 ,     4 ,  },\n",
                    "!? - Synch(4) '%s' - Exiting.\n"},
        FailureCase{"ValueWithoutComma", WorkFile::enm, "   \"a(1)\"\n   \"b(2)\" ,\n",
                    "!? - Synch(5) '%s' - Exiting.\n"},
        FailureCase{"MissingRows", WorkFile::tre, nullptr, "!? - Cannot read '%s' - Exiting.\n"},
        FailureCase{"MissingIndex", WorkFile::enx, nullptr, "!? - Cannot read '%s' - Exiting.\n"},
        FailureCase{"MissingValues", WorkFile::enm, nullptr, "!? - Cannot read '%s' - Exiting.\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      return std::string(info.param.label);
    });

TEST_F(DatabaseWriterDeathTest, CannotCreateInAMissingDirectoryOrOverADirectory) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  install(run, testing::foo_mib());
  std::string missing = dir.file("no-such-dir/vorn.mdb");
  EXPECT_EXIT(output::write_database(run, missing), ::testing::ExitedWithCode(1),
              testing::literal_regex("!? - Cannot create '" + missing + "' - Exiting.\n"));
  std::string directory = dir.file("vorn.mdb");
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  EXPECT_EXIT(output::write_database(run, directory), ::testing::ExitedWithCode(1),
              testing::literal_regex("!? - Cannot create '" + directory + "' - Exiting.\n"));
  EXPECT_TRUE(std::filesystem::is_empty(directory));
  EXPECT_EQ(entries_of(dir.path()), kAfterRun);
}

// A disk that fills up (here a file size limit) must not leave a cut-off
// database in place of the old one.
TEST_F(DatabaseWriterDeathTest, AFailedWriteKeepsTheOldDatabase) {
  ScratchDir dir;
  RunContext run = testing::make_run(dir);
  std::vector<Row> rows;
  for (int i = 0; i < 2000; ++i)
    rows.push_back({i, "object" + std::to_string(i), 0, 1, 0, 2, 1, "parent", false});
  WorkFiles f = testing::foo_mib();
  f.tre = testing::tree_rows(rows);
  install(run, f);
  std::string db = dir.file("vorn.mdb");
  testing::write_file(db, kOldDatabase);
  // Far below the database's size, well above what standard error gets.
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = 16384;
  EXPECT_EXIT(
      {
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(2);
        output::write_database(run, db);
      },
      ::testing::ExitedWithCode(1),
      testing::literal_regex("!? - Cannot write '" + db + "' - Exiting.\n"));
  EXPECT_EQ(testing::read_file(db), kOldDatabase);
  EXPECT_EQ(entries_of(dir.path()), kAfterRun);
}

}  // namespace
}  // namespace telvane
