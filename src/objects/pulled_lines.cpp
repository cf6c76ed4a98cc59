// The lines of pulled-in modules. A module found on the import path comes
// whole through chains of imports, and a switch MIB can bring IF-MIB,
// BRIDGE-MIB, two RMON MIBs and more, thousands of lines that the input
// never names: only the nodes that the input's lines hang from, and the
// objects it imports, with their own chains, reach the tree.
#include "objects/pulled_lines.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/name_index.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "objects/object_lines.h"
#include "objects/object_pass.h"
#include "objects/standard_nodes.h"
#include "tables/module_table.h"

namespace telvane::objects {

void start_file_lines(ObjectPass& pass, bool input) {
  pass.pulled.writes_whole = input;
}

void start_module_lines(ObjectPass& pass) {
  RunContext& run = pass.run;
  const SourceMap& map = run.sources;
  pass.pulled.writes_whole =
      !map.pulled_in() || tables::compiled_whole(run, run.modules.current_module);
}

void hold_line(ObjectPass& pass, std::string_view name, int type, int access,
               std::string_view parent, int number, int uid, int parent_uid) {
  pass.pulled.held.push_back(HeldLine{std::string(name), type, access, std::string(parent), number,
                                      uid, parent_uid, pass.run.modules.current_module});
}

void note_needed_parent(ObjectPass& pass, std::string_view parent) {
  if (pass.run.sources.pulled_in()) pass.pulled.needed_names.emplace_back(parent);
}

std::vector<std::string>* imported_names_needed(ObjectPass& pass) {
  bool needed = pass.pulled.writes_whole && pass.run.sources.pulled_in();
  return needed ? &pass.pulled.needed_names : nullptr;
}

namespace {

// The held lines of each name: the first one by the name's index, the
// others chained from it, so that a name's lines take one look-up.
struct LinesOfNames {
  NameIndex first;
  std::vector<int> next;  // another held line of the same name, or -1
};

LinesOfNames lines_of_names(const std::vector<HeldLine>& held) {
  LinesOfNames names;
  names.next.assign(held.size(), -1);
  for (size_t i = 0; i < held.size(); ++i) {
    int line = static_cast<int>(i);
    int first = names.first.find(held[i].name);
    if (first < 0) {
      names.first.add(held[i].name, line);
    } else {
      names.next[i] = names.next[first];
      names.next[first] = line;
    }
  }
  return names;
}

// Which held lines the whole modules need: those of the names they ask
// for, then those of the parents of every line kept, up to the root.
std::vector<bool> needed_lines(const std::vector<HeldLine>& held,
                               const std::vector<std::string>& asked) {
  LinesOfNames names = lines_of_names(held);
  std::vector<bool> kept(held.size(), false);
  std::vector<bool> done(held.size(), false);  // by a name's first line
  std::vector<std::string_view> wanted(asked.begin(), asked.end());
  while (!wanted.empty()) {
    std::string_view name = wanted.back();
    wanted.pop_back();
    int first = names.first.find(name);
    if (first < 0 || done[first]) continue;
    done[first] = true;
    for (int i = first; i >= 0; i = names.next[i]) {
      kept[i] = true;
      wanted.push_back(held[i].parent);
    }
  }
  return kept;
}

// How many held lines of each module were written and how many left out,
// by module uid (with -big there may be more modules than the slots).
struct LineCounts {
  std::vector<int> written;
  std::vector<int> left_out;
};

// Writes the held lines marked in `kept` to str, in the order they were
// held, and counts them by module.
LineCounts write_kept_lines(ObjectPass& pass, const std::vector<bool>& kept) {
  size_t modules = static_cast<size_t>(pass.run.modules.current_module) + 1;
  LineCounts counts{std::vector<int>(modules, 0), std::vector<int>(modules, 0)};
  const std::vector<HeldLine>& held = pass.pulled.held;
  for (size_t i = 0; i < held.size(); ++i) {
    const HeldLine& line = held[i];
    if (!kept[i]) {
      ++counts.left_out[line.module];
      continue;
    }
    ++counts.written[line.module];
    pass.out.print(kObjectLine, line.name, line.type, line.access, line.parent, line.number,
                   line.uid, line.parent_uid);
    note_object_line(pass.standard_nodes, line.name, line.parent);
  }
  return counts;
}

// Under -verbose: for each pulled-in module that held lines, how many of
// them were left out.
void report_left_out(const RunContext& run, const LineCounts& counts) {
  for (int uid = 1; uid <= run.modules.current_module; ++uid) {
    int all = counts.left_out[uid] + counts.written[uid];
    if (all > 0)
      progress(run, "Module %s: %d of its %d object lines left out, not needed by the input.\n",
               run.modules.names[uid].c_str(), counts.left_out[uid], all);
  }
}

}  // namespace

void write_needed_lines(ObjectPass& pass) {
  PulledLines& pulled = pass.pulled;
  std::vector<bool> kept = needed_lines(pulled.held, pulled.needed_names);
  report_left_out(pass.run, write_kept_lines(pass, kept));
  pulled.held.clear();
  pulled.needed_names.clear();
}

}  // namespace telvane::objects
