// The answers of telvane-show: the tree, OIDs of names and instances,
// names of OIDs, enumerations, descriptions, names that match a pattern and
// the check line, each printed to a writer. A command that does not find what it was
// asked for returns false and says why in `why` ("no object named 'x'");
// the caller reports it.
#pragma once

#include <string>
#include <vector>

#include "base/writer.h"
#include "show/object_tree.h"

namespace telvane::show {

// The rows, or else the heading, that a target of tree, describe and json
// stands for: a name, MODULE::NAME, or an OID of which the whole is known
// (a row name wins over the same text read as an OID). False, with the
// reason in `why`, when it stands for nothing.
bool resolve_target(const ObjectTree& tree, const std::string& text, Named& named,
                    std::string& why);

// The whole tree: each heading alone on its line, the tree below it
// indented by two blanks per level.
void print_tree(const ObjectTree& tree, Writer& out);

// The tree below `target` (a name, MODULE::NAME or an OID), the line of the
// node itself first, at no indent: every row of that name, then the
// heading of that name.
bool print_subtree(const ObjectTree& tree, const std::string& target, Writer& out,
                   std::string& why);

// "NAME OID" for each row named `name` (or MODULE::NAME), else for the
// heading of that name; when several rows share the name, each line ends
// in " [MODULE]". A name followed by numbers (ifOperStatus.5) gives the
// OID followed by them, for each node of the name from which the numbers
// lead to an object or to an instance of one (holds_instances); else
// nothing is printed and `why` says where the numbers left the tree.
bool print_oids(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why);

// "OID NAME[.REST]" for the longest known prefix of `oid`. Found when the
// whole OID is known, or when what is left is an instance of the object
// reached (holds_instances: ifOperStatus.5); else nothing is printed and
// `why` names the nearest known prefix.
bool print_name(const ObjectTree& tree, const std::string& oid, Writer& out, std::string& why);

// "NAME value(number) ..." for each enumeration index record of `name`. A
// MODULE::NAME must name an object of that module; the records themselves
// are held by name alone.
bool print_enums(const ObjectTree& tree, const std::string& name, Writer& out, std::string& why);

// "field: value" lines for each row of `target` (a name, MODULE::NAME or an
// OID), or for the heading of that name; a blank line between two.
// `first` is false after an earlier description, which this one follows
// with a blank line.
bool print_description(const ObjectTree& tree, const std::string& target, bool& first, Writer& out,
                       std::string& why);

// "NAME OID" for every row and heading whose name matches one of the
// patterns (MODULE::PATTERN matches the module's name too), each once, in
// OID order. A pattern that matches nothing gets its reason in `why`.
// With `kinds`, only the rows whose record in the companion is of one of
// them (kKinds of base/companion_format.h), and no heading; without a
// companion, nothing, and `why` says so.
bool print_matches(const ObjectTree& tree, const std::vector<std::string>& patterns, Writer& out,
                   std::vector<std::string>& why, const std::vector<std::string>& kinds = {});

// "FILE: N objects, M enumeration indexes, K values", followed, when some
// objects hang from names that the database does not hold, by
// ", X objects below names not in the database: NAME (COUNT), ...". When a
// sound companion stands beside the database, a second line counts its
// records: "COMPANION: N records: M modules, K objects, T types".
void print_check(const ObjectTree& tree, const std::string& file, Writer& out);

}  // namespace telvane::show
