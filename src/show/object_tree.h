// The object tree of a database: its names, the shape of its tree and the
// starts of its OIDs, built once and asked through the functions of
// names.h, rows.h and oids.h.
#pragma once

#include <string>

#include "show/database_reader.h"
#include "show/names.h"
#include "show/oids.h"
#include "show/rows.h"

namespace telvane::show {

class CompanionSource;

struct ObjectTree {
  const Database* db = nullptr;
  // The companion beside the database, read when a command first asks for
  // it (companion_of); none when null.
  CompanionSource* companion = nullptr;
  NameIndex names;
  ModuleNames modules;
  RowTree rows;
  OidStarts starts;
};

// Builds the tree of `db`, which must outlive it. False, with a message,
// when the parents of the database's objects form a cycle (RowTree::build).
bool build_tree(const Database& db, ObjectTree& tree, std::string& error);

}  // namespace telvane::show
