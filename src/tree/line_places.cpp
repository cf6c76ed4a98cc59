// The places of the object lines: each line's chain of parents followed up
// to the root, the lines of one name and module read as one parent, so that
// the reduction can tell a node that several modules define at one place
// from two nodes of one name at two places.
#include "tree/line_places.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/reader.h"
#include "base/smi_arcs.h"

namespace telvane::tree {

namespace {

// The root line of module 0; it stands for internet.
constexpr std::string_view kRootName = "/";
constexpr std::string_view kInternet = "internet";

// What the places need of an object line. Names are numbered as they come.
struct PlaceLine {
  int name;
  int parent;
  int number;
  int uid;
  int parent_uid;
};

// Places are numbered as they are met: place 0 is the top, above the three
// roots of the OID tree, and every other place is one arc below a place.
class PlaceNumbers {
 public:
  int below(int place, int number) {
    std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(place)) << 32 |
                        static_cast<std::uint32_t>(number);
    auto found = arcs_.try_emplace(key, static_cast<int>(arcs_.size()) + 1);
    return found.first->second;
  }

  // The place of the SMI's fixed arc `name`, or kNoPlace. Parents come
  // before their children in the table, so the walk up ends.
  int fixed(std::string_view name) {
    const SmiArc* arc = smi_arc(name);
    if (arc == nullptr) return kNoPlace;
    int parent = arc->parent.empty() ? 0 : fixed(arc->parent);
    return parent == kNoPlace ? kNoPlace : below(parent, arc->number);
  }

 private:
  std::unordered_map<std::uint64_t, int> arcs_;
};

// The names of the lines and their parents, each held once.
class NameNumbers {
 public:
  int number_of(std::string_view name) {
    auto found = numbers_.find(name);
    if (found != numbers_.end()) return found->second;
    const std::string& held = names_.emplace_back(name);
    int number = static_cast<int>(names_.size()) - 1;
    numbers_.emplace(held, number);
    return number;
  }
  std::string_view name(int number) const { return names_[number]; }
  int count() const { return static_cast<int>(names_.size()); }

 private:
  std::deque<std::string> names_;  // a deque: the keys below point into it
  std::unordered_map<std::string_view, int> numbers_;
};

// Reads the records "name type access parent number uid parent_uid" as
// the reduction does, up to the end or the first incomplete one.
std::vector<PlaceLine> read_place_lines(Reader& in, NameNumbers& names) {
  std::vector<PlaceLine> lines;
  std::string_view word;
  while (in.read_word(word)) {
    PlaceLine line;
    line.name = names.number_of(word);
    int type;
    int access;
    if (!in.read_int(type) || !in.read_int(access) || !in.read_word(word)) break;
    line.parent = names.number_of(word);
    if (!in.read_int(line.number) || !in.read_int(line.uid) || !in.read_int(line.parent_uid)) break;
    lines.push_back(line);
  }
  return lines;
}

// The parents as a graph: node i < line count is line i; the nodes after
// them are groups of lines that a parent name may stand for (the lines of
// one name and module, or all lines of one name), each standing at one
// place when its lines all do. A line hangs from one group, or from a
// fixed place when its parent has no line at all.
struct ParentGraph {
  std::vector<int> parent_group;  // per line: a group's node, or -1
  std::vector<int> fixed_parent;  // per line without a group: a place or kNoPlace
  std::vector<int> member_start;  // per group: its lines are members[start, next start)
  std::vector<int> members;
};

std::uint64_t module_key(int name, int uid) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(name)) << 32 |
         static_cast<std::uint32_t>(uid);
}

ParentGraph build_graph(const std::vector<PlaceLine>& lines, const NameNumbers& names,
                        PlaceNumbers& places) {
  int line_count = static_cast<int>(lines.size());
  std::unordered_map<std::uint64_t, std::vector<int>> by_module;
  std::vector<std::vector<int>> by_name(names.count());
  for (int i = 0; i < line_count; ++i) {
    by_module[module_key(lines[i].name, lines[i].uid)].push_back(i);
    by_name[lines[i].name].push_back(i);
  }

  ParentGraph graph;
  graph.parent_group.assign(line_count, -1);
  graph.fixed_parent.assign(line_count, kNoPlace);
  graph.member_start.push_back(0);
  // Groups are made as lines name them, each once.
  std::unordered_map<std::uint64_t, int> module_group;
  std::vector<int> name_group(names.count(), -1);
  auto add_group = [&](const std::vector<int>& lines_of_group) {
    graph.members.insert(graph.members.end(), lines_of_group.begin(), lines_of_group.end());
    graph.member_start.push_back(static_cast<int>(graph.members.size()));
    return line_count + static_cast<int>(graph.member_start.size()) - 2;
  };
  for (int i = 0; i < line_count; ++i) {
    const PlaceLine& line = lines[i];
    std::uint64_t key = module_key(line.parent, line.parent_uid);
    auto same_module = by_module.find(key);
    if (same_module != by_module.end()) {
      auto made = module_group.try_emplace(key, -1);
      if (made.second) made.first->second = add_group(same_module->second);
      graph.parent_group[i] = made.first->second;
    } else if (!by_name[line.parent].empty()) {
      int& group = name_group[line.parent];
      if (group < 0) group = add_group(by_name[line.parent]);
      graph.parent_group[i] = group;
    } else {
      graph.fixed_parent[i] = places.fixed(names.name(line.parent));
    }
  }
  return graph;
}

// Follows every line's parents with one walk over the graph, each node
// settled once. A node met again while its own place is still being found
// lies on a loop: the walk takes kNoPlace there, and so every node on the
// loop (and every line that hangs from one) gets kNoPlace, since a group
// stands at a place only when all its lines do.
std::vector<int> settle_places(const std::vector<PlaceLine>& lines, const NameNumbers& names,
                               const ParentGraph& graph, PlaceNumbers& places) {
  int line_count = static_cast<int>(lines.size());
  int node_count = line_count + static_cast<int>(graph.member_start.size()) - 1;
  enum : char { kNew, kOpen, kSettled };
  std::vector<char> state(node_count, kNew);
  std::vector<int> place(node_count, kNoPlace);
  int internet = places.fixed(kInternet);
  int root_name = -1;
  for (int n = 0; n < names.count(); ++n)
    if (names.name(n) == kRootName) root_name = n;

  // A node on the walk, the next of its dependencies to look at, and for a
  // group the place its lines have agreed on so far.
  struct Step {
    int node;
    int next;
    int agreed;
  };
  std::vector<Step> walk;
  // The place a settled or open dependency gives.
  auto place_of = [&](int node) { return state[node] == kSettled ? place[node] : kNoPlace; };
  auto settle = [&](int node, int at) {
    place[node] = at;
    state[node] = kSettled;
    walk.pop_back();
  };

  for (int start = 0; start < line_count; ++start) {
    if (state[start] != kNew) continue;
    walk.push_back(Step{start, 0, kNoPlace});
    while (!walk.empty()) {
      Step& step = walk.back();
      int node = step.node;
      state[node] = kOpen;
      if (node < line_count) {
        const PlaceLine& line = lines[node];
        int group = graph.parent_group[node];
        if (line.name == root_name && line.uid == 0) {
          settle(node, internet);
        } else if (group < 0) {
          int parent = graph.fixed_parent[node];
          settle(node, parent == kNoPlace ? kNoPlace : places.below(parent, line.number));
        } else if (step.next == 0 && state[group] == kNew) {
          step.next = 1;
          walk.push_back(Step{group, 0, kNoPlace});
        } else {
          int parent = place_of(group);
          settle(node, parent == kNoPlace ? kNoPlace : places.below(parent, line.number));
        }
        continue;
      }
      int group = node - line_count;
      int end = graph.member_start[group + 1];
      int at = graph.member_start[group] + step.next;
      bool broken = false;
      bool waits = false;
      for (; at < end; ++at) {
        int member = graph.members[at];
        if (state[member] == kNew) {
          step.next = at - graph.member_start[group];
          walk.push_back(Step{member, 0, kNoPlace});
          waits = true;
          break;
        }
        int member_place = place_of(member);
        if (member_place == kNoPlace || (step.agreed != kNoPlace && member_place != step.agreed)) {
          broken = true;
          break;
        }
        step.agreed = member_place;
      }
      if (waits) continue;
      settle(node, broken ? kNoPlace : step.agreed);
    }
  }
  place.resize(line_count);
  return place;
}

}  // namespace

std::vector<int> resolve_line_places(const std::string& tre_path) {
  Reader in;
  if (!in.open(tre_path)) return {};
  in.skip_line_count();
  NameNumbers names;
  std::vector<PlaceLine> lines = read_place_lines(in, names);
  in.close();
  PlaceNumbers places;
  ParentGraph graph = build_graph(lines, names, places);
  return settle_places(lines, names, graph, places);
}

}  // namespace telvane::tree
