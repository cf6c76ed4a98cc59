// The order of the files of a compilation: the modules that the input
// needs, found in the -I directories, in an order where every module comes
// before the modules that import from it.
#include "imports/resolve.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "imports/index_store.h"
#include "imports/module_scan.h"
#include "imports/module_search.h"
#include "tables/module_table.h"
#include "tables/standard_modules.h"

namespace telvane::imports {

namespace {

// The input is node 0 of the import graph.
constexpr int kInputNode = 0;

// One file of the compilation: the modules it holds, the modules it imports
// from other files, and its place in the search for cycles.
struct Node {
  std::string path;
  std::vector<std::string> modules;
  std::vector<std::string> imports;
  int index = -1;  // order in which the depth-first walk first met it
  int low = 0;
  bool on_stack = false;
};

// A module imported somewhere that no directory holds.
struct Missing {
  std::string module;
  int importer;   // the first file met that imports it
  bool by_input;  // the input itself imports it
};

struct Resolver {
  explicit Resolver(RunContext& r) : run(r) {}

  RunContext& run;
  ModuleSearch search;
  std::vector<Node> nodes;
  // The file that defines each module met so far; -1 when none does.
  std::unordered_map<std::string, int> owner;
  std::map<int, int> node_of_file;
  std::vector<Missing> missing;
  int module_count = 0;
  // The walk for cycles: its stack, and the groups of files it closes,
  // each after every group it imports from.
  std::vector<int> stack;
  int counter = 0;
  std::vector<std::vector<int>> groups;
};

// The modules that `modules` import from outside themselves, each once, in
// the order met.
std::vector<std::string> outside_imports(const std::vector<ScannedModule>& modules) {
  std::vector<std::string> imports;
  for (const ScannedModule& m : modules)
    for (const std::string& name : m.imports) {
      bool own = std::any_of(modules.begin(), modules.end(),
                             [&name](const ScannedModule& o) { return o.name == name; });
      if (!own && std::find(imports.begin(), imports.end(), name) == imports.end())
        imports.push_back(name);
    }
  return imports;
}

int add_node(Resolver& r, const std::string& path, const std::vector<ScannedModule>& modules) {
  int node = static_cast<int>(r.nodes.size());
  Node n;
  n.path = path;
  for (const ScannedModule& m : modules) {
    n.modules.push_back(m.name);
    r.owner.emplace(m.name, node);
  }
  n.imports = outside_imports(modules);
  r.module_count += static_cast<int>(modules.size());
  r.nodes.push_back(std::move(n));
  return node;
}

void note_missing(Resolver& r, const std::string& module, int importer) {
  for (Missing& m : r.missing)
    if (m.module == module) {
      m.by_input = m.by_input || importer == kInputNode;
      return;
    }
  r.missing.push_back(Missing{module, importer, importer == kInputNode});
}

// The modules that need no file: the ones whose definitions the compiler
// holds, and the root module, which owns the fixed top of the tree.
bool needs_no_file(const std::string& module) {
  return tables::is_built_in_module(module.c_str()) || module == tables::kRootModule;
}

// The node of the file that defines `module`, found and read the first time
// it is asked for; -1 for the modules that need no file and for those that
// no directory holds.
int owner_of(Resolver& r, const std::string& module, int importer) {
  if (needs_no_file(module)) return -1;
  auto known = r.owner.find(module);
  if (known != r.owner.end()) {
    if (known->second < 0) note_missing(r, module, importer);
    return known->second;
  }
  int file = find_module_file(r.search, module);
  if (file < 0) {
    r.owner.emplace(module, -1);
    note_missing(r, module, importer);
    return -1;
  }
  auto seen = r.node_of_file.find(file);
  if (seen != r.node_of_file.end()) {
    r.owner.emplace(module, seen->second);
    return seen->second;
  }
  int node = add_node(r, r.search.files[file].path, r.search.files[file].modules);
  r.node_of_file.emplace(file, node);
  // Module uids run from 1 to kLastModuleUid, one per module (unless -big).
  if (!r.run.options.big && r.module_count > tables::kLastModuleUid)
    fatal(1, "!? - MIB name table is full with the imported modules - Exiting.\n%s",
          kLiftLimitHint);
  return node;
}

// Tarjan's walk: a group closes when its first file has seen everything
// reachable from it, so groups close after the groups they import from. A
// group of more than one file is an import cycle.
void visit(Resolver& r, int node) {
  r.nodes[node].index = r.nodes[node].low = r.counter++;
  r.stack.push_back(node);
  r.nodes[node].on_stack = true;
  // A copy: finding a module adds nodes.
  std::vector<std::string> imports = r.nodes[node].imports;
  for (const std::string& module : imports) {
    int target = owner_of(r, module, node);
    if (target < 0) continue;
    if (r.nodes[target].index < 0) {
      visit(r, target);
      r.nodes[node].low = std::min(r.nodes[node].low, r.nodes[target].low);
    } else if (r.nodes[target].on_stack) {
      r.nodes[node].low = std::min(r.nodes[node].low, r.nodes[target].index);
    }
  }
  if (r.nodes[node].low != r.nodes[node].index) return;
  std::vector<int> group;
  int member;
  do {
    member = r.stack.back();
    r.stack.pop_back();
    r.nodes[member].on_stack = false;
    group.push_back(member);
  } while (member != node);
  // Within a cycle, the order first met.
  std::sort(group.begin(), group.end(),
            [&r](int a, int b) { return r.nodes[a].index < r.nodes[b].index; });
  r.groups.push_back(std::move(group));
}

// The input is node 0; it asks for the -m modules first, then for what it
// imports. Every -m module must be found before anything else happens.
void add_input(Resolver& r) {
  const Options& options = r.run.options;
  std::vector<ScannedModule> modules;
  scan_modules(options.input_name, modules);
  add_node(r, options.input_name, modules);
  std::vector<std::string> wanted = options.extra_modules;
  for (const std::string& name : r.nodes[kInputNode].imports)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) wanted.push_back(name);
  r.nodes[kInputNode].imports = wanted;
  for (const std::string& module : options.extra_modules)
    if (!needs_no_file(module) && owner_of(r, module, kInputNode) < 0)
      fatal(1, "!? - Module '%s' not found in the import directories - Exiting.\n", module.c_str());
}

std::string module_list(const Resolver& r, const std::vector<int>& group) {
  std::string list;
  for (int node : group)
    for (const std::string& module : r.nodes[node].modules)
      list += (list.empty() ? "" : ", ") + module;
  return list;
}

// The files in the order of compilation, each after the files it imports
// from; the input is not among them (it always comes last).
std::vector<int> compile_order(const Resolver& r) {
  std::vector<int> order;
  for (const std::vector<int>& group : r.groups)
    for (int node : group)
      if (node != kInputNode) order.push_back(node);
  return order;
}

void lay_out_segments(Resolver& r, const std::vector<int>& order, std::vector<int>& segment_of) {
  SourceMap& map = r.run.sources;
  segment_of.assign(r.nodes.size(), -1);
  for (int node : order) {
    segment_of[node] = static_cast<int>(map.segments.size());
    map.segments.push_back(SourceSegment{r.nodes[node].path, 1, true});
  }
  segment_of[kInputNode] = static_cast<int>(map.segments.size());
  map.segments.push_back(SourceSegment{r.run.options.input_name, 1, false});
  map.current = map.input_segment();
  map.module_segment.assign(ModuleTable::kSlots, map.input_segment());
}

// Under -verbose: what is pulled in, from where, and the cycles; then the
// modules that no directory holds, each a note of the file that imports it
// (counted only when that is the input).
void tell_outcome(Resolver& r, const std::vector<int>& order, const std::vector<int>& segment_of) {
  RunContext& run = r.run;
  // The run is right without the index; only the next runs are slower.
  if (r.search.index_unwritable)
    progress(run, "Module index not kept: cannot write to '%s'\n", r.search.index_dir.c_str());
  for (int node : order)
    for (const std::string& module : r.nodes[node].modules)
      progress(run, "Importing module %s from '%s'\n", module.c_str(), r.nodes[node].path.c_str());
  for (const std::vector<int>& group : r.groups)
    if (group.size() > 1)
      report(run, DiagnosticKind::VERBOSE_REMARK, run.sources.input_place(),
             "NOTE: Import cycle among %s: compiled in the order first met.\n",
             module_list(r, group).c_str());
  for (const Missing& m : r.missing) {
    NotePlace at =
        order.empty()
            ? run.sources.input_place()
            : run.sources.place_of_segment(segment_of[m.by_input ? kInputNode : m.importer]);
    report(run, DiagnosticKind::WARNING, at,
           "!? - NOTE: Module '%s' not found in the import directories\n", m.module.c_str());
  }
}

}  // namespace

void resolve_imports(RunContext& run) {
  const Options& options = run.options;
  if (!options.searches_imports()) return;
  Resolver r(run);
  r.search.dirs = options.import_dirs;
  r.search.index_dir = index_folder_from_environment();
  add_input(r);
  visit(r, kInputNode);
  std::vector<int> order = compile_order(r);
  std::vector<int> segment_of;
  if (!order.empty()) lay_out_segments(r, order, segment_of);
  tell_outcome(r, order, segment_of);
}

}  // namespace telvane::imports
