// The order of the files of a compilation: the modules that the input
// needs, found in the -I folders, in an order where every module comes
// before the modules that import from it, and inside an import cycle after
// the modules whose types it uses.
#include "imports/resolve.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "imports/cycle_order.h"
#include "imports/index_store.h"
#include "imports/module_scan.h"
#include "imports/module_search.h"
#include "tables/module_table.h"

namespace telvane::imports {

namespace {

// The input is node 0 of the import graph.
constexpr int kInputNode = 0;

// A module that a file imports from, and whether what it takes brings a
// type.
struct Need {
  std::string module;
  bool type;
};

// One file of the compilation: the modules it holds, the modules it imports
// from other files, the files those are in, and its place in the search for
// cycles.
struct Node {
  std::string path;
  std::vector<std::string> modules;
  std::vector<Need> needs;
  std::vector<ImportEdge> edges;
  int index = -1;  // order in which the depth-first walk first met it
  int low = 0;
  bool on_stack = false;
};

// A module whose folder holds it in more than one file, for -verbose.
struct Choice {
  int node;
  std::string module;
  ModuleChoice choice;
};

// The order of one import cycle, for -verbose.
struct Cycle {
  std::vector<int> members;  // in the order first met
  CycleOrder order;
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
  std::unordered_map<std::string, std::size_t> missing_at;  // in `missing`
  std::vector<Choice> choices;
  int module_count = 0;
  // With -m ALL: the files of the folders' modules, each once, in byte
  // order of the first module that each was taken for.
  std::vector<int> all_nodes;
  // The module that the input names, when it names one instead of a file.
  std::string input_module;
  // The walk for cycles: its stack, and the groups of files it closes,
  // each after every group it imports from.
  std::vector<int> stack;
  int counter = 0;
  std::vector<std::vector<int>> groups;
};

// Adds `need` to `needs` unless it is there (`at` holds the place of each
// module in `needs`); a module met again brings a type when either does.
void add_need(std::vector<Need>& needs, std::unordered_map<std::string, std::size_t>& at,
              const Need& need) {
  auto known = at.emplace(need.module, needs.size());
  if (known.second)
    needs.push_back(need);
  else
    needs[known.first->second].type = needs[known.first->second].type || need.type;
}

// The modules that `modules` import from outside themselves, each once, in
// the order met.
std::vector<Need> outside_imports(const std::vector<ScannedModule>& modules) {
  std::vector<Need> needs;
  std::unordered_map<std::string, std::size_t> at;
  for (const ScannedModule& m : modules)
    at.emplace(m.name, SIZE_MAX);  // a module's own: never needed
  for (const ScannedModule& m : modules)
    for (const ImportGroup& group : m.imports) {
      auto known = at.find(group.module);
      if (known != at.end() && known->second == SIZE_MAX) continue;
      add_need(needs, at, Need{group.module, brings_type(group)});
    }
  return needs;
}

int add_node(Resolver& r, const std::string& path, const std::vector<ScannedModule>& modules) {
  int node = static_cast<int>(r.nodes.size());
  Node n;
  n.path = path;
  for (const ScannedModule& m : modules) {
    n.modules.push_back(m.name);
    r.owner.emplace(m.name, node);
  }
  n.needs = outside_imports(modules);
  r.module_count += static_cast<int>(modules.size());
  r.nodes.push_back(std::move(n));
  return node;
}

void note_missing(Resolver& r, const std::string& module, int importer) {
  auto known = r.missing_at.emplace(module, r.missing.size());
  if (known.second)
    r.missing.push_back(Missing{module, importer, importer == kInputNode});
  else
    r.missing[known.first->second].by_input |= importer == kInputNode;
}

// The node of search file `file`, made the first time (its modules then
// owned by it where no other file owns them yet). Module uids run from 1 to
// kLastModuleUid, one per module (unless -big): a set beyond them ends the
// run.
int node_of(Resolver& r, int file, bool& made) {
  auto seen = r.node_of_file.find(file);
  made = seen == r.node_of_file.end();
  if (!made) return seen->second;
  int node = add_node(r, r.search.files[file].path, r.search.files[file].modules);
  r.node_of_file.emplace(file, node);
  if (!r.run.options.big && r.module_count > tables::kLastModuleUid)
    fatal(1, "!? - MIB name table is full with the imported modules - Exiting.\n%s",
          kLiftLimitHint);
  return node;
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
  ModuleChoice choice = find_module(r.search, module);
  if (choice.file < 0) {
    r.owner.emplace(module, -1);
    note_missing(r, module, importer);
    return -1;
  }
  bool made;
  int node = node_of(r, choice.file, made);
  if (!made) r.owner.emplace(module, node);
  if (!choice.passed_over.empty()) r.choices.push_back(Choice{node, module, std::move(choice)});
  return node;
}

// Adds the import of `target` to `node`, once; `edge_at` holds the place of
// each target among the node's edges.
void add_edge(Node& node, std::unordered_map<int, std::size_t>& edge_at, int target, bool type) {
  auto known = edge_at.emplace(target, node.edges.size());
  if (known.second)
    node.edges.push_back(ImportEdge{target, type});
  else
    node.edges[known.first->second].type |= type;
}

// Tarjan's walk: a group closes when its first file has seen everything
// reachable from it, so groups close after the groups they import from. A
// group of more than one file is an import cycle.
void visit(Resolver& r, int node) {
  r.nodes[node].index = r.nodes[node].low = r.counter++;
  r.stack.push_back(node);
  r.nodes[node].on_stack = true;
  // A copy: finding a module adds nodes.
  std::vector<Need> needs = r.nodes[node].needs;
  std::unordered_map<int, std::size_t> edge_at;
  for (const Need& need : needs) {
    int target = owner_of(r, need.module, node);
    if (target < 0 || target == node) continue;
    add_edge(r.nodes[node], edge_at, target, need.type);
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
  std::sort(group.begin(), group.end(),
            [&r](int a, int b) { return r.nodes[a].index < r.nodes[b].index; });
  r.groups.push_back(std::move(group));
}

// The input is node 0: the file given, or `found`, the search's file of the
// module that the input names (read already). It asks for the -m modules
// first, then for what it imports. Every -m module must be found before
// anything else happens.
void add_input(Resolver& r, int found) {
  const Options& options = r.run.options;
  std::vector<ScannedModule> modules;
  if (found >= 0)
    modules = r.search.files[static_cast<std::size_t>(found)].modules;
  else
    scan_modules(options.input_name, modules);
  add_node(r, options.input_name, modules);
  // The -m modules are not imported: nothing of them is needed first.
  std::vector<Need> wanted;
  std::unordered_map<std::string, std::size_t> at;
  for (const std::string& name : options.extra_modules)
    add_need(wanted, at, Need{name, false});
  for (const Need& need : r.nodes[kInputNode].needs) {
    auto known = at.emplace(need.module, wanted.size());
    if (known.second)
      wanted.push_back(need);
    else
      wanted[known.first->second].type = need.type;
  }
  r.nodes[kInputNode].needs = wanted;
  for (const std::string& module : options.extra_modules)
    if (!needs_no_file(module) && owner_of(r, module, kInputNode) < 0)
      fatal(1, "!? - Module '%s' not found in the import directories - Exiting.\n", module.c_str());
}

// An input that names no file names a module: the file that the search
// takes for it becomes the input, or the run ends (status 1, before any
// work file exists). Returns the file's place in the search.
int take_input_module(Resolver& r) {
  Options& options = r.run.options;
  ModuleChoice choice = find_module(r.search, options.input_name);
  if (choice.file < 0)
    fatal(1,
          "!? - Cannot open '%s': no such file, and no module of that name in the import "
          "directories - Exiting.\n",
          options.input_name.c_str());
  int file = choice.file;
  r.input_module = options.input_name;
  options.input_name = r.search.files[static_cast<std::size_t>(file)].path;
  // The input's file is the input, never a file pulled in besides.
  r.node_of_file.emplace(file, kInputNode);
  if (!choice.passed_over.empty())
    r.choices.push_back(Choice{kInputNode, r.input_module, std::move(choice)});
  return file;
}

// -m ALL: every module of the folders, each from the file that the search
// takes for it, which owns it from then on (a module also held by a file
// taken for another module is still taken from its own file). The input's
// modules stay the input's.
void add_all_modules(Resolver& r) {
  std::vector<ListedModule> all = list_modules(r.search);
  catalogue_folders(r.search);
  for (const ListedModule& listed : all) {
    auto owned = r.owner.find(listed.name);
    if (owned != r.owner.end() && owned->second == kInputNode) continue;
    ModuleChoice choice = find_module(r.search, listed.name);
    // Its file no longer holds it (it changed since its folder's listing).
    if (choice.file < 0) continue;
    bool made;
    int node = node_of(r, choice.file, made);
    r.owner[listed.name] = node;
    if (made) r.all_nodes.push_back(node);
    if (!choice.passed_over.empty())
      r.choices.push_back(Choice{node, listed.name, std::move(choice)});
  }
}

std::string module_list(const Resolver& r, const std::vector<int>& group) {
  std::string list;
  for (int node : group)
    for (const std::string& module : r.nodes[node].modules)
      list += (list.empty() ? "" : ", ") + module;
  return list;
}

// The files in the order of compilation, the input among them: each after
// the files it imports from, and inside a cycle as order_cycle has it. The
// order first met, within a cycle, has the input last: where nothing else
// decides, it stays where it was before cycles were broken by types.
std::vector<int> compile_order(const Resolver& r, std::vector<Cycle>& cycles) {
  std::vector<int> rank(r.nodes.size());
  std::vector<std::vector<ImportEdge>> edges(r.nodes.size());
  for (std::size_t n = 0; n < r.nodes.size(); ++n) {
    rank[n] = n == kInputNode ? INT_MAX : r.nodes[n].index;
    edges[n] = r.nodes[n].edges;
  }
  std::vector<int> order;
  for (const std::vector<int>& group : r.groups) {
    if (group.size() == 1) {
      order.push_back(group.front());
      continue;
    }
    Cycle cycle{group, order_cycle(group, edges, rank)};
    order.insert(order.end(), cycle.order.order.begin(), cycle.order.order.end());
    cycles.push_back(std::move(cycle));
  }
  return order;
}

void lay_out_segments(Resolver& r, const std::vector<int>& order, std::vector<int>& segment_of) {
  SourceMap& map = r.run.sources;
  segment_of.assign(r.nodes.size(), -1);
  for (int node : order) {
    segment_of[node] = static_cast<int>(map.segments.size());
    map.segments.push_back(SourceSegment{r.nodes[node].path, 1, node != kInputNode});
  }
  map.input = segment_of[kInputNode];
  map.module_segment.assign(ModuleTable::kSlots, map.input);
}

// "LAST-UPDATED DATE", or that there is none.
std::string dated(const std::string& last_updated) {
  return last_updated.empty() ? "no LAST-UPDATED" : "LAST-UPDATED " + last_updated;
}

// Under -verbose: what became of the module index.
void tell_index(Resolver& r, const std::string& refused_folder) {
  RunContext& run = r.run;
  ModuleSearch& search = r.search;
  if (!refused_folder.empty())
    progress(run, "Module index not used: %s is not an absolute path: '%s'\n", kCacheDirVariable,
             refused_folder.c_str());
  // The run is right without the index; only the next runs are slower.
  if (search.index_unwritable)
    progress(run, "Module index not kept: cannot write to '%s'\n", search.index_dir.c_str());
  for (std::size_t d = 0; d < search.folders.size(); ++d)
    if (search.folders[d].too_large)
      progress(run, "Module index not kept for '%s': %zu bytes, more than the %zu of an index\n",
               search.dirs[d].c_str(), search.folders[d].listing_bytes, search.index_max_bytes);
}

// Under -verbose: the modules pulled in, each with its file and the files
// of its folder that were passed over for it.
void tell_modules(Resolver& r, const std::vector<int>& order) {
  // The choices of each file together, in the order made.
  std::stable_sort(r.choices.begin(), r.choices.end(),
                   [](const Choice& a, const Choice& b) { return a.node < b.node; });
  for (int node : order) {
    const std::string& path = r.nodes[node].path;
    if (node != kInputNode) {
      for (const std::string& module : r.nodes[node].modules)
        progress(r.run, "Importing module %s from '%s'\n", module.c_str(), path.c_str());
    } else if (!r.input_module.empty()) {
      progress(r.run, "Input module %s from '%s'\n", r.input_module.c_str(), path.c_str());
    }
    auto first = std::lower_bound(r.choices.begin(), r.choices.end(), node,
                                  [](const Choice& c, int n) { return c.node < n; });
    for (auto c = first; c != r.choices.end() && c->node == node; ++c) {
      std::string taken = dated(c->choice.last_updated);
      for (const PassedOver& p : c->choice.passed_over)
        progress(r.run, "Module %s: passed over '%s' (%s) for '%s' (%s)\n", c->module.c_str(),
                 p.path.c_str(), dated(p.last_updated).c_str(), path.c_str(), taken.c_str());
    }
  }
}

// Under -verbose: how each import cycle was laid out.
void tell_cycles(Resolver& r, const std::vector<Cycle>& cycles) {
  RunContext& run = r.run;
  for (const Cycle& cycle : cycles) {
    if (cycle.order.broken)
      report(run, DiagnosticKind::VERBOSE_REMARK, run.sources.input_place(),
             "NOTE: Import cycle among %s: compiled as %s, broken at imports that bring no "
             "type.\n",
             module_list(r, cycle.members).c_str(), module_list(r, cycle.order.order).c_str());
    for (std::vector<int> types : cycle.order.type_cycles) {
      std::sort(types.begin(), types.end(),
                [&r](int a, int b) { return r.nodes[a].index < r.nodes[b].index; });
      report(run, DiagnosticKind::VERBOSE_REMARK, run.sources.input_place(),
             "NOTE: Import cycle among %s: every import brings a type, compiled in the order "
             "first met.\n",
             module_list(r, types).c_str());
    }
  }
}

// Under -verbose: the index, what is pulled in, from where, and the
// cycles; then the modules that no folder holds, each a note of the file
// that imports it (counted only when that is the input).
void tell_outcome(Resolver& r, const std::vector<int>& order, const std::vector<int>& segment_of,
                  const std::vector<Cycle>& cycles, const std::string& refused_folder) {
  RunContext& run = r.run;
  tell_index(r, refused_folder);
  tell_modules(r, order);
  tell_cycles(r, cycles);
  for (const Missing& m : r.missing) {
    NotePlace at =
        segment_of.empty()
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
  std::string refused_folder;
  r.search.index_dir = index_folder_from_environment(&refused_folder);
  r.search.index_max_bytes = index_size_bound();
  add_input(r, options.input_is_module ? take_input_module(r) : -1);
  if (options.all_modules) add_all_modules(r);
  // The modules of -m ALL that nothing imports are walked from themselves,
  // before the input, so that the input still comes after the modules it
  // does not need (where no cycle with it decides otherwise).
  for (int node : r.all_nodes)
    if (r.nodes[node].index < 0) visit(r, node);
  if (r.nodes[kInputNode].index < 0) visit(r, kInputNode);
  std::vector<Cycle> cycles;
  std::vector<int> order = compile_order(r, cycles);
  std::vector<int> segment_of;
  if (order.size() > 1) lay_out_segments(r, order, segment_of);
  tell_outcome(r, order, segment_of, cycles, refused_folder);
}

}  // namespace telvane::imports
