// Builds the parts of the object tree in the order in which they need each
// other: names, then the shape, then the starts of OIDs.
#include "show/object_tree.h"

namespace telvane::show {

bool build_tree(const Database& db, ObjectTree& tree, std::string& error) {
  tree = ObjectTree();
  tree.db = &db;
  tree.names.build(db);
  tree.modules.build(db);
  if (!tree.rows.build(db, tree.names, error)) return false;
  tree.starts.build(tree.rows);
  return true;
}

}  // namespace telvane::show
