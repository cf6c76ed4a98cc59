// Coverage-guided fuzzing entry of telvane-show: reads one input as a
// database file and, when it is sound, answers every kind of question on it.
//
// A refused file is an expected outcome. A crash, a sanitizer report, a
// hang, runaway memory, or an OID that does not lead back to its own
// object is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/writer.h"
#include "scratch_dir.h"
#include "show/commands.h"
#include "show/database_reader.h"
#include "show/object_tree.h"

namespace {

using namespace telvane;
using namespace telvane::show;

std::string scratch_dir;

// How many rows are asked about by name and by OID: enough to reach every
// path of the lookups, few enough that a long chain stays fast.
constexpr size_t kRowsAsked = 64;

// The OID of a row, looked up again, must name a row with that same OID and
// nothing left over. A name without a row that holds a dot cannot start an
// OID; one of digits only may also read as numbers under 1.3.6, so for it
// only some object must be found.
void expect_round_trip(const ObjectTree& tree, int row) {
  std::string oid = oid_of(tree, row);
  int top_row = row;
  while (tree.parent[top_row] >= 0)
    top_row = tree.parent[top_row];
  std::string_view top = tree.db->objects[top_row].parent;
  if (top != kInternet && top.find('.') != std::string_view::npos) return;
  bool digits = top != kInternet && top.find_first_not_of("0123456789") == std::string_view::npos;
  int found = -1;
  std::string rest;
  OidLookup lookup = find_oid(tree, oid, found, rest);
  if (lookup != OidLookup::kFound || (!digits && (!rest.empty() || oid_of(tree, found) != oid))) {
    std::fprintf(stderr, "OID %s of row %d does not lead back\n", oid.c_str(), row);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch_dir = telvane::fuzzing::make_scratch_dir("tlvshowfuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string path = scratch_dir + "/input.mdb";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Database db;
  if (read_database(path, db).status != ReadStatus::kOk) return 0;
  ObjectTree tree;
  std::string error;
  if (!build_tree(db, tree, error)) return 0;

  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) std::abort();
  Writer out;
  out.set_on_error(OnError::kReport);
  out.adopt(null_fd, "/dev/null");
  print_tree(tree, out);
  for (std::string_view name : tree.top_names)
    print_subtree(tree, std::string(name), out);
  for (size_t row = 0; row < db.objects.size() && row < kRowsAsked; ++row) {
    std::string name(db.objects[row].name);
    print_oids(tree, name, out);
    print_subtree(tree, name, out);
    print_enums(db, name, out);
    std::string oid = oid_of(tree, static_cast<int>(row));
    print_name(tree, oid, out);
    print_name(tree, oid + ".0.1", out);
    print_name(tree, "." + oid, out);
    print_name(tree, name + ".1.2", out);
    expect_round_trip(tree, static_cast<int>(row));
  }
  for (size_t i = 0; i < db.indexes.size() && i < kRowsAsked; ++i)
    print_enums(db, std::string(db.indexes[i].name), out);
  for (size_t row = 0; row < db.objects.size() && row < kRowsAsked; ++row)
    module_name(tree, db.objects[row].uid);
  out.close();
  return 0;
}
