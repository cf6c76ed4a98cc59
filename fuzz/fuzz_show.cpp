// Coverage-guided fuzzing entry of telvane-show: reads one input as a
// database file and, when it is sound, answers every kind of question on
// it: about its own names, and about the questions that the input brings.
//
// An input is a database file, optionally followed by the line
// "#companion" and the records of a companion, then optionally by the line
// "#queries" and one question a line. The companion is written beside the
// database with the tag and the digest of that database in front of the
// records (unless they begin with the tag themselves, to reach the header
// checks as well), so that the fuzzer reaches the reader of its records,
// and read as telvane-show reads it. Each question is asked as a name or
// an instance of one (oid), a MODULE::NAME, a target of tree, json and
// describe, an OID and a find pattern, with --kind too. Without questions,
// the names of the database and forms made of them are asked.
//
// A refused file is an expected outcome, and so is a companion left
// aside. A crash, a sanitizer report, a hang, runaway memory, an OID that
// does not lead back to its own object, an instance OID whose name does
// not stand for that same OID, a MODULE::NAME that does not find its own
// row, a name that the JSON export writes as no valid JSON string, or an
// instance that the companion's index writes as a text it does not read
// back to the same numbers is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/checksum.h"
#include "base/companion_format.h"
#include "base/writer.h"
#include "scratch_dir.h"
#include "show/check_line.h"
#include "show/companion_reader.h"
#include "show/database_reader.h"
#include "show/definitions.h"
#include "show/describe.h"
#include "show/enums.h"
#include "show/find.h"
#include "show/instances.h"
#include "show/json.h"
#include "show/lookups.h"
#include "show/object_tree.h"
#include "show/targets.h"
#include "show/tree_text.h"

namespace {

using namespace telvane;
using namespace telvane::show;

std::string scratch_dir;

// How many rows are asked about, and how many questions of the input are
// asked: enough to reach every path of the lookups, few enough that a long
// chain stays fast.
constexpr size_t kRowsAsked = 64;
constexpr size_t kQuestionsAsked = 64;
// A longer question is cut: a pattern is matched against every name.
constexpr size_t kLongestQuestion = 1024;

constexpr std::string_view kQueriesLine = "\n#queries\n";
constexpr std::string_view kCompanionLine = "\n#companion\n";

// Instances tried on every column of the rows asked about: integers, a
// string with its length, an IMPLIED one, addresses with their type, an
// OBJECT IDENTIFIER with its length, and numbers past any index.
constexpr const char* kInstances[] = {"0",
                                      "1",
                                      "5.1",
                                      "3.97.98.99",
                                      "97.98.99",
                                      "4.1.3.6.1",
                                      "1.4.192.168.0.1",
                                      "3.1.4.10.0.0.1",
                                      "2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1",
                                      "6.0.1.2.171.205.239",
                                      "1.2.3.4.5.6.7.8.9"};

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The OID of a row, looked up again, must name a node with that same OID
// and nothing left over. A symbolic OID whose leading name holds a dot
// cannot be read back, nor one that is as a whole the name of a row (a
// name wins over a shorter name followed by numbers); one whose leading
// name is digits may also read as numbers, so for it only some node must
// be found.
void expect_round_trip(const ObjectTree& tree, int row) {
  OidParts parts = oid_parts(tree, Node{row, -1});
  std::string oid = oid_text(parts);
  if (parts.top.find('.') != std::string_view::npos) return;
  Named named;
  if (!parts.top.empty() && look_up_name(tree, oid, named) == NameLookup::kFound) return;
  bool digits = !parts.top.empty() && all_digits(parts.top);
  Node found;
  std::string rest;
  OidLookup lookup = find_oid(tree, oid, found, rest);
  if (lookup != OidLookup::kFound || (!digits && (!rest.empty() || oid_of(tree, found) != oid)))
    fail("OID does not lead back", oid + " of row " + std::to_string(row));
}

// The OID of a row followed by an instance, looked up again, must be
// found, and the node found with what is left over must spell that same
// OID. Only for OIDs all in numbers: a leading name may read otherwise.
void expect_instance_round_trip(const ObjectTree& tree, int row) {
  OidParts parts = oid_parts(tree, Node{row, -1});
  if (!parts.top.empty()) return;
  std::string oid = oid_text(parts) + ".5.1";
  Node found;
  std::string rest;
  if (find_oid(tree, oid, found, rest) != OidLookup::kFound)
    fail("instance OID not found", oid + " of row " + std::to_string(row));
  OidParts found_parts = oid_parts(tree, found);
  std::string spelled = oid_text(found_parts) + (rest.empty() ? "" : "." + rest);
  if (found_parts.top.empty() && spelled != oid)
    fail("instance OID read as another OID", oid + " as " + spelled);
}

// A JSON string must hold no raw control character and only valid UTF-8.
void expect_json_string(std::string_view name) {
  std::string json;
  append_json_string(name, json);
  for (size_t i = 0; i < json.size();) {
    unsigned char c = static_cast<unsigned char>(json[i]);
    if (c < 0x20) fail("raw control character in JSON", json);
    size_t length = c < 0x80                 ? 1
                    : c >= 0xC2 && c <= 0xDF ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    if (length == 0 || i + length > json.size()) fail("invalid UTF-8 in JSON", json);
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(json[i + k]) & 0xC0) != 0x80)
        fail("invalid UTF-8 in JSON", json);
    i += length;
  }
}

// MODULE::NAME of a row must find that row, unless the text is a name as
// a whole or the module's name stands for an earlier uid too.
void expect_module_name(const ObjectTree& tree, int row) {
  const ObjectRecord& o = tree.db->objects[row];
  std::string_view module = tree.modules.given(o.uid);
  if (module.empty() || tree.modules.uid(module) != o.uid) return;
  std::string text = std::string(module) + "::" + std::string(o.name);
  if (!tree.names.rows(text).empty() || tree.rows.heading_of(text) >= 0) return;
  Named named;
  if (look_up_name(tree, text, named) != NameLookup::kFound ||
      std::find(named.rows.begin(), named.rows.end(), row) == named.rows.end())
    fail("MODULE::NAME does not find its row", text);
}

// An instance that the index of its row writes as a text must read back
// from that text to the same numbers.
void expect_instances_read_back(const ObjectTree& tree, int row) {
  const Companion* companion = companion_of(tree);
  if (companion == nullptr) return;
  InstanceForm form = instance_form(tree, *companion, Node{row, -1});
  for (const char* numbers : kInstances) {
    std::string text, back, why;
    if (!write_instance(form, numbers, text, why)) continue;
    if (!read_instance(form, text, back, why) || back != numbers)
      fail("instance does not read back", std::string(numbers) + " written " + text + ": " + why);
  }
}

// Every command on one question.
void ask(const ObjectTree& tree, const std::string& question, Writer& out) {
  std::string why;
  bool first = true;
  print_oids(tree, question, out, why);
  print_subtree(tree, question, out, why);
  print_json_subtree(tree, question, out, why);
  print_description(tree, question, first, out, why);
  print_enums(tree, question, out, why);
  print_name(tree, question, out, why);
  std::vector<std::string> reasons;
  print_matches(tree, {question}, out, reasons);
}

void write_whole(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The companion file for `records` beside the database of `db`: the tag
// and the database's digest first, unless the records begin with the tag.
void write_companion(const std::string& path, std::string_view records, const Database& db) {
  std::string text;
  if (records.substr(0, kCompanionTag.size()) != kCompanionTag) {
    DatabaseDigest digest = database_digest(db);
    text = std::string(kCompanionTag) + "\n" + std::string(kCompanionDatabase) + " " +
           std::to_string(digest.size) + " " + digest.checksum + "\n";
  }
  text.append(records.data(), records.size());
  write_whole(path, text);
}

// The questions after the "#queries" line, one a line.
std::vector<std::string> questions_of(std::string_view text) {
  std::vector<std::string> questions;
  while (!text.empty() && questions.size() < kQuestionsAsked) {
    size_t end = text.find('\n');
    questions.emplace_back(text.substr(0, std::min(end, kLongestQuestion)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return questions;
}

// Questions made of the database's own names: the name, its OID with an
// instance added and with a leading dot, the name followed by numbers (an
// instance, or objects below it), MODULE::NAME with and without an
// instance, and patterns made of the name.
std::vector<std::string> questions_of(const ObjectTree& tree) {
  std::vector<std::string> questions;
  const Database& db = *tree.db;
  for (size_t row = 0; row < db.objects.size() && row < kRowsAsked; ++row) {
    std::string name(db.objects[row].name);
    std::string oid = oid_of(tree, static_cast<int>(row));
    questions.insert(
        questions.end(),
        {name, oid, oid + ".0.1", "." + oid, name + ".1.2", name + ".0",
         tree.modules.name(db.objects[row].uid) + "::" + name,
         tree.modules.name(db.objects[row].uid) + "::" + name + ".0", "*" + name.substr(1),
         name.substr(0, name.size() / 2) + "*", "[" + name + "]?"});
  }
  for (int h = 0; h < tree.rows.heading_count(); ++h)
    questions.emplace_back(tree.rows.heading(h));
  for (size_t i = 0; i < db.indexes.size() && i < kRowsAsked; ++i)
    questions.emplace_back(db.indexes[i].name);
  // The textual conventions and modules that only the companion knows.
  if (const Companion* companion = companion_of(tree))
    for (size_t r = 0; r < companion->records().size() && r < kRowsAsked; ++r)
      if (companion->records()[r].kind != CompanionRecord::Kind::kObject)
        questions.push_back(companion_word(companion->records()[r].name));
  return questions;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch_dir = telvane::fuzzing::make_scratch_dir("tlvshowfuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t queries = input.find(kQueriesLine);
  std::string_view head = input.substr(0, queries);
  size_t records = head.find(kCompanionLine);
  std::string_view file = head.substr(0, records);
  std::string path = scratch_dir + "/input.mdb";
  std::string companion_path = companion_name_for(path);
  write_whole(path, file);
  std::remove(companion_path.c_str());
  Database db;
  if (read_database(path, db).status != ReadStatus::kOk) return 0;
  ObjectTree tree;
  std::string error;
  if (!build_tree(db, tree, error)) return 0;
  if (records != std::string_view::npos)
    write_companion(companion_path, head.substr(records + kCompanionLine.size()), db);
  CompanionSource companion(companion_path, db, [](const std::string&) {});
  tree.companion = &companion;

  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) std::abort();
  Writer out;
  out.set_on_error(OnError::kReport);
  out.adopt(null_fd, "/dev/null");
  print_tree(tree, out);
  for (size_t row = 0; row < db.objects.size() && row < kRowsAsked; ++row) {
    expect_round_trip(tree, static_cast<int>(row));
    expect_instance_round_trip(tree, static_cast<int>(row));
    expect_module_name(tree, static_cast<int>(row));
    expect_json_string(db.objects[row].name);
    expect_instances_read_back(tree, static_cast<int>(row));
  }
  std::vector<std::string> questions =
      queries == std::string_view::npos ? questions_of(tree)
                                        : questions_of(input.substr(queries + kQueriesLine.size()));
  for (const std::string& question : questions)
    ask(tree, question, out);
  // Last: these read the companion whole, after the questions read it a
  // record at a time.
  print_json_tree(tree, out);
  print_check(tree, path, out);
  std::vector<std::string> reasons;
  for (const std::string& question : questions)
    print_matches(tree, {question}, out, reasons, {"column", "notification"});
  out.close();
  return 0;
}
