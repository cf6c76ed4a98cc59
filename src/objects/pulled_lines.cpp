// The lines of pulled-in modules. A module found on the import path comes
// whole through chains of imports, and a switch MIB can bring IF-MIB,
// BRIDGE-MIB, two RMON MIBs and more, thousands of lines that the input
// never names: only the nodes that the input's lines hang from, and the
// objects it imports, with their own chains, reach the tree.
#include "objects/pulled_lines.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "objects/object_decl.h"
#include "objects/standard_nodes.h"
#include "tables/module_table.h"

namespace telvane::objects {

void start_file_lines(ObjectPass& pass, bool input) {
  pass.writes_whole = input;
}

void start_module_lines(ObjectPass& pass) {
  RunContext& run = pass.run;
  const SourceMap& map = run.sources;
  pass.writes_whole = !map.pulled_in() || tables::compiled_whole(run, run.modules.current_module);
}

void write_needed_lines(ObjectPass& pass) {
  RunContext& run = pass.run;
  std::vector<HeldLine>& held = pass.held_lines;
  std::unordered_map<std::string, std::vector<size_t>> lines_named;
  for (size_t i = 0; i < held.size(); ++i)
    lines_named[held[i].name].push_back(i);

  std::vector<bool> kept(held.size(), false);
  std::unordered_set<std::string> seen;
  std::vector<std::string> wanted = std::move(pass.needed_names);
  while (!wanted.empty()) {
    std::string name = std::move(wanted.back());
    wanted.pop_back();
    if (!seen.insert(name).second) continue;
    auto found = lines_named.find(name);
    if (found == lines_named.end()) continue;
    for (size_t i : found->second) {
      kept[i] = true;
      wanted.push_back(held[i].parent);
    }
  }

  // One count per module uid; with -big there may be more than the slots.
  size_t modules = static_cast<size_t>(run.modules.current_module) + 1;
  std::vector<int> left_out(modules, 0);
  std::vector<int> written(modules, 0);
  for (size_t i = 0; i < held.size(); ++i) {
    const HeldLine& line = held[i];
    if (!kept[i]) {
      ++left_out[line.module];
      continue;
    }
    ++written[line.module];
    pass.out.print(kObjectLine, line.name, line.type, line.access, line.parent, line.number,
                   line.uid, line.parent_uid);
    note_object_line(pass.standard_nodes, line.name, line.parent);
  }
  for (int uid = 1; uid <= run.modules.current_module; ++uid)
    if (left_out[uid] + written[uid] > 0)
      progress(run, "Module %s: %d of its %d object lines left out, not needed by the input.\n",
               run.modules.names[uid].c_str(), left_out[uid], left_out[uid] + written[uid]);
  held.clear();
}

}  // namespace telvane::objects
