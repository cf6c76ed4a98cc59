// OIDs of a database's nodes, both ways: the OID of a node (in numbers
// where the chain of parents reaches a name of known numbers), sort keys
// that order OIDs, the node at an OID, and the instances that follow a
// node.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "show/rows.h"

namespace telvane::show {

struct ObjectTree;

// Where numeric lookups may start: the root rows, which stand for
// `internet`, and the headings whose numbers are known (the names that the
// SMI fixes, and names of plain digits written as a number is, which stand
// for themselves: `{ 0 0 }` gives the heading 0).
class OidStarts {
 public:
  void build(const RowTree& rows);
  struct Start {
    std::vector<long long> numbers;
    Node node;
  };
  // The shorter OIDs first, rows before headings.
  const std::vector<Start>& starts() const { return starts_; }
  // The numbers of heading `h`, or nullptr when they are not known.
  const std::vector<long long>* heading_numbers(int h) const;

 private:
  std::vector<Start> starts_;
  std::vector<int> heading_start_;  // index into starts_ per heading, or -1
};

// An OID as this program writes it: the numbers of the chain of parents,
// after the name where the chain stops when that name's number is not
// known (`top`, empty for an OID all in numbers).
struct OidParts {
  std::string_view top;
  std::vector<long long> numbers;
};
OidParts oid_parts(const ObjectTree& tree, Node node);
std::string oid_text(const OidParts& parts);
// "1.3.6.1.4.1.99.1", "1.3.6.1.2.1.2.2.1.1", "acmeProducts.3.1".
std::string oid_of(const ObjectTree& tree, Node node);
inline std::string oid_of(const ObjectTree& tree, int row) {
  return oid_of(tree, Node{row, -1});
}

// Appends to `keys` bytes that sort as the OID of `node` does among OIDs:
// those all in numbers first, then by the leading name; then number by
// number, a prefix before what lies below it. `numbers_at` gets where the
// numbers start in `keys`. Meant for sorting thousands of OIDs in one
// buffer; append_oid_of_key appends one to `text` as an OID is written.
void append_oid_key(const ObjectTree& tree, Node node, std::string& keys, size_t& numbers_at);
void append_oid_of_key(std::string_view key, size_t numbers_at, std::string& text);

// Calls `visit` with every node once: the starts by their OIDs, then the
// other headings by name, each followed by the rows below it in the order
// of children. That is OID order unless siblings share a number or a
// start lies below another one, so a caller that needs OID order checks
// it and sorts only then.
void visit_in_tree_order(const ObjectTree& tree, const std::function<void(Node)>& visit);

// Whether the numbers that follow `node` in an OID are an instance of it:
// it is a row without children and no table, not of the root module (the
// fixed top of the tree), and no start at its OID has rows below it (a
// compiled `internet` beside the root `/`). Its type and
// access do not count: a column whose type the compiler did not know is
// stored as a branch, and the objects that a notification carries as not
// accessible.
bool holds_instances(const ObjectTree& tree, Node node);

// Splits `text` into a leading name and the dotted numbers after it
// (`numbers` without its dot, empty when the whole text is the name). The
// whole text wins when it is a name; else the longest part before a dot
// that is a name (MODULE::NAME too) or a name that the SMI fixes and that
// only dotted numbers follow, so that a row named `adslAtucTraps.0` leads
// `adslAtucTraps.0.1`. False when no part is such a name.
bool split_leading_name(const ObjectTree& tree, std::string_view text, std::string_view& name,
                        std::string_view& numbers);

// Follows the dotted `numbers` down from `node` as far as rows have them:
// `reached` gets the deepest node (the first in the order of children
// among equally deep ones) and `rest` the numbers left, without a leading
// dot.
void follow_numbers(const ObjectTree& tree, Node node, std::string_view numbers, Node& reached,
                    std::string& rest);

// The node at the longest known prefix of `oid`: dotted numbers with or
// without a leading dot, or a leading name (as split_leading_name finds
// it) followed by dotted numbers. Numbers start at the OID starts. A
// leading name with a numeric OID reads as those numbers; digits that lead
// nowhere are tried as a name. `rest` gets what follows the prefix,
// without its leading dot ("" when the whole OID is known).
enum class OidLookup { kFound, kUnknown, kMalformed };
OidLookup find_oid(const ObjectTree& tree, const std::string& oid, Node& node, std::string& rest);

}  // namespace telvane::show
