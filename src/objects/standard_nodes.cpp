// The standard nodes below the fixed root, written as root lines when the
// compiled modules need them.
#include "objects/standard_nodes.h"

#include <cstring>
#include <string>

#include "base/file_failures.h"
#include "base/reader.h"
#include "base/writer.h"

namespace telvane::objects {

namespace {

// In the layout of the root lines, with module uid 0: a line that a module
// of the input defines itself is never written, so no source line of the
// same name meets one of these in the reduction. Without -V2 the SNMPv2
// branches hang below "/" with the numbers that -V2 gives them; with -V2
// they are root lines already and count as defined.
struct StandardNode {
  const char* name;
  const char* parent;
  const char* line;
};

constexpr StandardNode kStandardNodes[] = {
    {"mib-2", "mgmt", "mib-2        5  3   mgmt     1  0 0\n"},
    {"transmission", "mib-2", "transmission 5  3   mib-2    10 0 0\n"},
    {"security", "/", "security     5  3   /        5  0 0\n"},
    {"snmpV2", "/", "snmpV2       5  3   /        6  0 0\n"},
    {"snmpDomains", "snmpV2", "snmpDomains  5  3   snmpV2   1  0 0\n"},
    {"snmpProxys", "snmpV2", "snmpProxys   5  3   snmpV2   2  0 0\n"},
    {"snmpModules", "snmpV2", "snmpModules  5  3   snmpV2   3  0 0\n"},
    {"zeroDotZero", "0", "zeroDotZero  5  3   0        0  0 0\n"},
};
constexpr int kNodeCount = sizeof kStandardNodes / sizeof kStandardNodes[0];

// Fields of an object line: name, type, access, parent, number, uid,
// parent uid.
constexpr int kFieldsPerLine = 7;
constexpr int kNameField = 0;
constexpr int kParentField = 3;

int node_named(const std::string& name) {
  for (int i = 0; i < kNodeCount; ++i)
    if (name == kStandardNodes[i].name) return i;
  return -1;
}

struct NodeUse {
  bool hung_from[kNodeCount] = {};
  bool defined[kNodeCount] = {};
};

// Reads the object lines written so far, root lines included.
void read_uses(const std::string& str_path, NodeUse& use) {
  Reader in;
  open_or_exit(in, str_path, failures::kParseInput);
  std::string word;
  for (int field = 0; in.read_word(word); field = (field + 1) % kFieldsPerLine) {
    if (field != kNameField && field != kParentField) continue;
    int node = node_named(word);
    if (node < 0) continue;
    (field == kNameField ? use.defined : use.hung_from)[node] = true;
  }
}

}  // namespace

void write_standard_nodes(Writer& out) {
  out.flush();
  NodeUse use;
  read_uses(out.path(), use);
  // A node that is written hangs from its own parent in turn; parents come
  // first in the table, so one pass from the end settles the chains.
  bool wanted[kNodeCount] = {};
  for (int i = kNodeCount - 1; i >= 0; --i) {
    wanted[i] = wanted[i] || (use.hung_from[i] && !use.defined[i]);
    int parent = node_named(kStandardNodes[i].parent);
    if (wanted[i] && parent >= 0 && !use.defined[parent]) wanted[parent] = true;
  }
  for (int i = 0; i < kNodeCount; ++i)
    if (wanted[i]) out.puts(kStandardNodes[i].line);
}

}  // namespace telvane::objects
