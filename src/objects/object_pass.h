// The object pass's own state while it reads fm5 and writes str: the
// declaration in hand and what the lines written so far leave to the rest of
// the pass. Only the pass's units use it; what later passes need goes into
// the run (the tables, the token history, the module starts).
#pragma once

#include <string>
#include <unordered_set>

#include "objects/object_decl.h"
#include "objects/pulled_lines.h"
#include "objects/standard_nodes.h"

namespace telvane {

struct RunContext;
class Reader;
class Writer;

namespace objects {

struct ObjectPass {
  RunContext& run;
  Reader& in;   // fm5
  Writer& out;  // str
  ObjectDecl decl{};
  StandardNodeUse standard_nodes{};  // noted only when imports are looked for
  // The arcs written in the current module on the way to a value's or a
  // trap's place, by name and parent: each is written once per module.
  std::unordered_set<std::string> arcs_written{};
  PulledLines pulled{};  // with modules pulled in for the input
};

}  // namespace objects
}  // namespace telvane
