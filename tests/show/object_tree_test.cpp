// The object tree: which row is the root, the OIDs that the names the SMI
// fixes give, and the order of OIDs that `find` sorts by.
#include "show/object_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/database_format.h"

namespace telvane::show {
namespace {

// A database of object rows only, without a file behind it.
Database rows(std::vector<ObjectRecord> objects) {
  Database db;
  db.objects = std::move(objects);
  return db;
}

ObjectRecord row(int number, std::string_view name, int uid, std::string_view parent) {
  ObjectRecord o;
  o.number = number;
  o.name = name;
  o.uid = uid;
  o.parent_uid = uid;
  o.type = 5;
  o.access = 3;
  o.parent = parent;
  return o;
}

int row_named(const ObjectTree& tree, std::string_view name, int uid) {
  for (int r : tree.names.rows(name))
    if (tree.db->objects[r].uid == uid) return r;
  return -1;
}

TEST(ObjectTree, OnlyTheRootModulesSlashStandsFor1361) {
  // A row named internet below org and dod, as SNMPv2-SMI gives; the root
  // names it as its parent, and so does a "/" of another module.
  Database db =
      rows({row(1, "/", 0, "internet"), row(1, "internet", 1, "dod"), row(6, "dod", 1, "org"),
            row(3, "org", 1, "iso"), row(1, "/", 3, "internet"), row(2, "mgmt", 0, "/")});
  ObjectTree tree;
  std::string error;
  ASSERT_TRUE(build_tree(db, tree, error)) << error;
  int root = row_named(tree, "/", 0), other = row_named(tree, "/", 3);
  EXPECT_EQ(-1, tree.rows.parent(root));
  Rows roots = tree.rows.root_rows();
  EXPECT_EQ(std::vector<int>{root}, std::vector<int>(roots.begin(), roots.end()));
  EXPECT_EQ("1.3.6.1", oid_of(tree, root));
  EXPECT_EQ("1.3.6.1.2", oid_of(tree, row_named(tree, "mgmt", 0)));
  EXPECT_EQ("1.3.6.1", oid_of(tree, row_named(tree, "internet", 1)));
  EXPECT_EQ("1.3.6.1.1", oid_of(tree, other));
  // The root is listed below the heading internet, before iso, and is no
  // arc below it.
  ASSERT_EQ(2, tree.rows.heading_count());
  EXPECT_EQ("internet", tree.rows.heading(0));
  EXPECT_EQ("iso", tree.rows.heading(1));
  Rows below = tree.rows.children(Node{-1, 0});
  EXPECT_EQ(std::vector<int>{root}, std::vector<int>(below.begin(), below.end()));
  EXPECT_TRUE(tree.rows.arcs_below(Node{-1, 0}).empty());
}

TEST(ObjectTree, OidKeysSortAsOids) {
  Database db = rows({row(1, "/", 0, "internet"), row(10, "a", 1, "/"), row(2, "b", 1, "/"),
                      row(256, "c", 1, "/"), row(1, "d", 1, "b"), row(5, "e", 1, "zeta"),
                      row(5, "f", 1, "alpha"), row(3, "g", 1, "mib-2"), row(1, "h", 1, "f"),
                      row(16777216, "i", 1, "/")});
  ObjectTree tree;
  std::string error;
  ASSERT_TRUE(build_tree(db, tree, error)) << error;
  struct Keyed {
    std::string name;
    std::string key;
    size_t numbers_at;
  };
  std::vector<Keyed> keyed;
  for (size_t r = 0; r < db.objects.size(); ++r) {
    Keyed k{std::string(db.objects[r].name), std::string(), 0};
    append_oid_key(tree, Node{static_cast<int>(r), -1}, k.key, k.numbers_at);
    std::string text;
    append_oid_of_key(k.key, k.numbers_at, text);
    EXPECT_EQ(oid_of(tree, static_cast<int>(r)), text) << k.name;
    keyed.push_back(k);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
  std::string order;
  for (const Keyed& k : keyed)
    order += k.name;
  // 1.3.6.1, .2, .2.1, .2.1.3 (below mib-2), .10, .256, .16777216; then
  // alpha.5, alpha.5.1, zeta.5.
  EXPECT_EQ("/bdgacifhe", order);
}

// The leading name of a text that names a node and numbers after it: the
// whole text when it is a name, else the longest name before a dot that
// only numbers follow, a name that the SMI fixes counting too.
TEST(ObjectTree, LeadingNameIsTheLongestNameBeforeNumbers) {
  Database db = rows({row(1, "/", 0, "internet"), row(4, "a", 1, "/"), row(0, "a.0", 1, "a"),
                      row(3, "a.0.3", 1, "a.0"), row(9, "b", 1, "mib-2")});
  ObjectTree tree;
  std::string error;
  ASSERT_TRUE(build_tree(db, tree, error)) << error;
  struct Case {
    const char* text;
    const char* name;  // nullptr: no leading name
    const char* numbers;
  };
  const Case cases[] = {
      {"a", "a", ""},
      {"a.0", "a.0", ""},
      {"a.0.3", "a.0.3", ""},
      {"a.0.3.5", "a.0.3", "5"},
      {"a.0.7.1", "a.0", "7.1"},
      {"a.1.2", "a", "1.2"},
      {"mib-2.9.1", "mib-2", "9.1"},
      {"enterprises.5", "enterprises", "5"},
      {"a.x", nullptr, ""},
      {"a.0.", nullptr, ""},
      {"c.1", nullptr, ""},
      {"a..1", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view name, numbers;
    bool found = split_leading_name(tree, c.text, name, numbers);
    ASSERT_EQ(c.name != nullptr, found);
    if (!found) continue;
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(c.numbers, numbers);
  }
}

// Instances follow a row without children that is no table, whatever its
// type and access; never a heading, a row with children or a table.
TEST(ObjectTree, InstancesFollowRowsWithoutChildrenThatAreNoTable) {
  Database db =
      rows({row(1, "/", 0, "internet"), row(4, "branch", 1, "/"), row(1, "table", 1, "branch"),
            row(1, "entry", 1, "table"), row(1, "index", 1, "entry"), row(2, "column", 1, "entry"),
            row(7, "empty", 1, "/")});
  db.objects[2].type = SEQUENCE;
  db.objects[5].type = INTEGER;
  db.objects[5].access = READ_ONLY;
  ObjectTree tree;
  std::string error;
  ASSERT_TRUE(build_tree(db, tree, error)) << error;
  auto holds = [&tree](const char* name) {
    return holds_instances(tree, Node{*tree.names.rows(name).begin(), -1});
  };
  EXPECT_FALSE(holds("/"));
  EXPECT_FALSE(holds("branch"));
  EXPECT_FALSE(holds("table"));
  EXPECT_FALSE(holds("entry"));
  EXPECT_TRUE(holds("index"));   // not accessible, stored as a branch
  EXPECT_TRUE(holds("column"));  // read-only INTEGER
  EXPECT_TRUE(holds("empty"));   // a branch with nothing below it
  EXPECT_FALSE(holds_instances(tree, Node{-1, tree.rows.heading_of("internet")}));
  // An empty table holds no instances either.
  db.objects[6].type = SEQUENCE;
  EXPECT_FALSE(holds("empty"));
}

}  // namespace
}  // namespace telvane::show
