// The order of the files of an import cycle: the cycles of type imports
// inside it are found first, each taken as one unit, and the units are
// laid out one at a time, breaking imports that bring no type where no
// unit has all its imports compiled.
#include "imports/cycle_order.h"

#include <algorithm>
#include <climits>
#include <map>

namespace telvane::imports {

namespace {

// The cycles of a small graph (vertices 0..n-1): component number of each
// vertex. Tarjan's walk; a cycle holds a few hundred files at the most.
struct Components {
  const std::vector<std::vector<int>>& next;
  std::vector<int> index, low, component;
  std::vector<bool> on_stack;
  std::vector<int> stack;
  int counter = 0;
  int count = 0;

  explicit Components(const std::vector<std::vector<int>>& graph)
      : next(graph),
        index(graph.size(), -1),
        low(graph.size(), 0),
        component(graph.size(), -1),
        on_stack(graph.size(), false) {
    for (std::size_t v = 0; v < graph.size(); ++v)
      if (index[v] < 0) visit(static_cast<int>(v));
  }

  void visit(int v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    on_stack[v] = true;
    for (int w : next[v]) {
      if (index[w] < 0) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (on_stack[w]) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    int member;
    do {
      member = stack.back();
      stack.pop_back();
      on_stack[member] = false;
      component[member] = count;
    } while (member != v);
    ++count;
  }
};

// A cycle of type imports (or a file in none), compiled as one.
struct Unit {
  std::vector<int> members;     // local numbers, in rank order
  int rank = INT_MAX;           // the lowest of its members
  std::vector<int> needs;       // units it imports from
  std::vector<int> type_needs;  // ... of which a type
  bool placed = false;
};

bool all_placed(const std::vector<Unit>& units, const std::vector<int>& needs) {
  return std::all_of(needs.begin(), needs.end(), [&units](int u) { return units[u].placed; });
}

// The unit of lowest rank not yet placed whose `needs` (or `type_needs`)
// are all placed; -1 when there is none.
int next_unit(const std::vector<Unit>& units, bool types_only) {
  int best = -1;
  for (std::size_t u = 0; u < units.size(); ++u) {
    const Unit& unit = units[u];
    if (unit.placed || !all_placed(units, types_only ? unit.type_needs : unit.needs)) continue;
    if (best < 0 || unit.rank < units[best].rank) best = static_cast<int>(u);
  }
  return best;
}

void add_need(std::vector<int>& needs, int unit) {
  if (std::find(needs.begin(), needs.end(), unit) == needs.end()) needs.push_back(unit);
}

}  // namespace

CycleOrder order_cycle(const std::vector<int>& cycle,
                       const std::vector<std::vector<ImportEdge>>& edges,
                       const std::vector<int>& rank) {
  CycleOrder result;
  std::map<int, int> local;
  for (std::size_t i = 0; i < cycle.size(); ++i)
    local.emplace(cycle[i], static_cast<int>(i));
  std::vector<std::vector<int>> type_graph(cycle.size());
  for (std::size_t i = 0; i < cycle.size(); ++i)
    for (const ImportEdge& e : edges[cycle[i]]) {
      auto to = local.find(e.target);
      if (e.type && to != local.end() && to->second != static_cast<int>(i))
        type_graph[i].push_back(to->second);
    }
  Components components(type_graph);

  std::vector<Unit> units(static_cast<std::size_t>(components.count));
  for (std::size_t i = 0; i < cycle.size(); ++i)
    units[components.component[i]].members.push_back(static_cast<int>(i));
  for (Unit& unit : units) {
    std::sort(unit.members.begin(), unit.members.end(),
              [&](int a, int b) { return rank[cycle[a]] < rank[cycle[b]]; });
    unit.rank = rank[cycle[unit.members.front()]];
  }
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    int from = components.component[i];
    for (const ImportEdge& e : edges[cycle[i]]) {
      auto to = local.find(e.target);
      if (to == local.end() || components.component[to->second] == from) continue;
      int unit = components.component[to->second];
      add_need(units[from].needs, unit);
      if (e.type) add_need(units[from].type_needs, unit);
    }
  }

  for (std::size_t placed = 0; placed < units.size(); ++placed) {
    int u = next_unit(units, false);
    if (u < 0) {
      // Every unit left imports from another one left: the imports that
      // bring no type give way. The type units form no cycle, so one of
      // them has all its types.
      result.broken = true;
      u = next_unit(units, true);
    }
    units[u].placed = true;
    for (int member : units[u].members)
      result.order.push_back(cycle[member]);
    if (units[u].members.size() > 1) {
      std::vector<int> files;
      for (int member : units[u].members)
        files.push_back(cycle[member]);
      result.type_cycles.push_back(std::move(files));
    }
  }
  return result;
}

}  // namespace telvane::imports
