// The places of the object lines: each line's chain of parents followed up
// to the root, the lines of one name and module read as one parent, so that
// the reduction can tell a node that several modules define at one place
// from two nodes of one name at two places. Only the lines whose name
// another line shares are followed (with the lines their chains pass), so
// a module of unique names costs one reading of its lines.
#include "tree/line_places.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/reader.h"
#include "base/smi_arcs.h"

namespace telvane::tree {

namespace {

// The root line of module 0; it stands for internet.
constexpr std::string_view kRootName = "/";
constexpr std::string_view kInternet = "internet";

// A text kept in the lines' common store.
struct Stored {
  size_t at;
  size_t size;
};

// What the places need of an object line.
struct PlaceLine {
  Stored name;
  Stored parent;
  int number;
  int uid;
  int parent_uid;
  int name_id = 0;
};

// The lines of the file, their names numbered, and the lines grouped by
// name and, within a name, ordered by module uid (then file order).
struct Lines {
  std::string text;  // every name and parent name, one after the other
  std::vector<PlaceLine> lines;
  std::vector<std::string_view> names;  // by id
  // Empty where the names are found by a binary search of `names`.
  std::unordered_map<std::string_view, int> name_ids;
  std::vector<int> name_start;  // per name id: its lines are by_name[start, next start)
  std::vector<int> by_name;

  std::string_view view(const Stored& s) const {
    return std::string_view(text).substr(s.at, s.size);
  }
  int size() const { return static_cast<int>(lines.size()); }
  // The id of `name`, or -1.
  int find_name(std::string_view name) const;
};

int Lines::find_name(std::string_view name) const {
  if (!name_ids.empty()) {
    auto found = name_ids.find(name);
    return found == name_ids.end() ? -1 : found->second;
  }
  auto found = std::lower_bound(names.begin(), names.end(), name);
  return found != names.end() && *found == name ? static_cast<int>(found - names.begin()) : -1;
}

Stored store(std::string& text, std::string_view word) {
  Stored s{text.size(), word.size()};
  text.append(word);
  return s;
}

// Reads the records "name type access parent number uid parent_uid" as
// the reduction does, up to the end or the first incomplete one.
void read_lines(Reader& in, Lines& all) {
  std::string_view word;
  while (in.read_word(word)) {
    PlaceLine line;
    line.name = store(all.text, word);
    int type;
    int access;
    if (!in.read_int(type) || !in.read_int(access) || !in.read_word(word)) break;
    line.parent = store(all.text, word);
    if (!in.read_int(line.number) || !in.read_int(line.uid) || !in.read_int(line.parent_uid)) break;
    all.lines.push_back(line);
  }
}

// Numbers the names as the sorter leaves them: the lines of a name stand
// together and the names come in byte order, so each run of one name is a
// name and a name is found by a binary search. False, with nothing
// numbered, where the names come otherwise (a name holding a control
// character sorts before a name that is a prefix of it).
bool number_sorted_names(Lines& all) {
  for (PlaceLine& line : all.lines) {
    std::string_view name = all.view(line.name);
    if (all.names.empty() || name != all.names.back()) {
      if (!all.names.empty() && name < all.names.back()) {
        all.names.clear();
        return false;
      }
      all.names.push_back(name);
    }
    line.name_id = static_cast<int>(all.names.size()) - 1;
  }
  return true;
}

// Numbers the names through a hash table: lines in any order.
void number_names(Lines& all) {
  all.name_ids.reserve(all.lines.size());
  for (PlaceLine& line : all.lines) {
    std::string_view name = all.view(line.name);
    auto found = all.name_ids.try_emplace(name, static_cast<int>(all.names.size()));
    if (found.second) all.names.push_back(name);
    line.name_id = found.first->second;
  }
}

// Numbers the names (once the store no longer grows, so that the views
// into it hold) and groups the lines by name.
void group_lines(Lines& all) {
  if (!number_sorted_names(all)) number_names(all);
  size_t name_count = all.names.size();
  all.name_start.assign(name_count + 1, 0);
  for (const PlaceLine& line : all.lines)
    ++all.name_start[line.name_id + 1];
  for (size_t id = 0; id < name_count; ++id)
    all.name_start[id + 1] += all.name_start[id];
  std::vector<int> next(all.name_start.begin(), all.name_start.end() - 1);
  all.by_name.resize(all.lines.size());
  for (int i = 0; i < all.size(); ++i)
    all.by_name[next[all.lines[i].name_id]++] = i;
  for (size_t id = 0; id < name_count; ++id) {
    auto first = all.by_name.begin() + all.name_start[id];
    auto last = all.by_name.begin() + all.name_start[id + 1];
    if (last - first < 2) continue;
    std::sort(first, last, [&all](int a, int b) {
      int ua = all.lines[a].uid;
      int ub = all.lines[b].uid;
      return ua != ub ? ua < ub : a < b;
    });
  }
}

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

// The walk's graph. Node i < n is line i. A group of lines that a parent
// name may stand for is a node too: the lines of one name and module,
// numbered n + the position of its first line in by_name, and all lines of
// one name, numbered 2n + the name's id. A group stands at a place when
// all its lines stand there.
class Places {
 public:
  explicit Places(const Lines& all)
      : all_(all),
        n_(all.size()),
        state_(2 * static_cast<size_t>(n_) + all.name_start.size(), kNew),
        place_(state_.size(), kNoPlace),
        internet_(places_.fixed(kInternet)) {}

  // Settles `start` and every node that its place depends on.
  void settle_from(int start);
  int place(int line) const { return place_[line]; }

 private:
  enum : char { kNew, kOpen, kSettled };
  // A node on the walk; what it depends on (for a line: a group, or -1
  // with `fixed` its parent's fixed place); the next member to look at and
  // the place agreed so far (for a group).
  struct Step {
    int node;
    int depends = -1;
    int fixed = kNoPlace;
    int next = 0;
    int agreed = kNoPlace;
    bool started = false;
  };

  void find_parent(Step& step);
  void step_line(Step& step);
  void step_group(Step& step);
  // The members of group node `node`: by_name[first, last).
  void members(int node, int& first, int& last) const;
  // The place a dependency gives: a node still open lies on a loop.
  int given(int node) const { return state_[node] == kSettled ? place_[node] : kNoPlace; }
  void settle(int node, int at) {
    place_[node] = at;
    state_[node] = kSettled;
    walk_.pop_back();
  }

  const Lines& all_;
  int n_;
  std::vector<char> state_;
  std::vector<int> place_;
  PlaceNumbers places_;
  int internet_;
  std::vector<Step> walk_;
};

// A line's parent: the lines of the parent's name and the line's
// parent_uid; else all lines of that name; else the fixed arc of that name.
void Places::find_parent(Step& step) {
  const PlaceLine& line = all_.lines[step.node];
  int id = all_.find_name(all_.view(line.parent));
  if (id < 0) {
    step.fixed = places_.fixed(all_.view(line.parent));
    return;
  }
  auto first = all_.by_name.begin() + all_.name_start[id];
  auto last = all_.by_name.begin() + all_.name_start[id + 1];
  auto module = std::lower_bound(first, last, line.parent_uid, [this](int member, int uid) {
    return all_.lines[member].uid < uid;
  });
  if (module != last && all_.lines[*module].uid == line.parent_uid)
    step.depends = n_ + static_cast<int>(module - all_.by_name.begin());
  else
    step.depends = 2 * n_ + id;
}

void Places::members(int node, int& first, int& last) const {
  if (node >= 2 * n_) {
    int id = node - 2 * n_;
    first = all_.name_start[id];
    last = all_.name_start[id + 1];
    return;
  }
  first = node - n_;
  const PlaceLine& head = all_.lines[all_.by_name[first]];
  last = first + 1;
  while (last < all_.name_start[head.name_id + 1] && all_.lines[all_.by_name[last]].uid == head.uid)
    ++last;
}

void Places::step_line(Step& step) {
  const PlaceLine& line = all_.lines[step.node];
  if (!step.started) {
    step.started = true;
    if (line.uid == 0 && all_.view(line.name) == kRootName) {
      settle(step.node, internet_);
      return;
    }
    find_parent(step);
    if (step.depends >= 0 && state_[step.depends] == kNew) {
      walk_.push_back(Step{step.depends});
      return;
    }
  }
  int parent = step.depends >= 0 ? given(step.depends) : step.fixed;
  settle(step.node, parent == kNoPlace ? kNoPlace : places_.below(parent, line.number));
}

void Places::step_group(Step& step) {
  int first;
  int last;
  members(step.node, first, last);
  for (int at = first + step.next; at < last; ++at) {
    int member = all_.by_name[at];
    if (state_[member] == kNew) {
      step.next = at - first;
      walk_.push_back(Step{member});
      return;
    }
    int member_place = given(member);
    if (member_place == kNoPlace || (step.agreed != kNoPlace && member_place != step.agreed)) {
      settle(step.node, kNoPlace);
      return;
    }
    step.agreed = member_place;
  }
  settle(step.node, step.agreed);
}

// One walk over the graph, each node settled once. A node met again while
// its own place is still being found lies on a loop: the walk takes
// kNoPlace there, and so every node on the loop (and every line that hangs
// from one) gets kNoPlace, since a group stands at a place only when all
// its lines do. The steps are kept on a list of their own, not on the call
// stack, so a chain of any length is followed.
void Places::settle_from(int start) {
  if (state_[start] != kNew) return;
  walk_.push_back(Step{start});
  while (!walk_.empty()) {
    // A step may push another, which moves the list: it is taken by value
    // and written back only when it stays.
    size_t at = walk_.size() - 1;
    Step step = walk_[at];
    state_[step.node] = kOpen;
    size_t before = walk_.size();
    if (step.node < n_)
      step_line(step);
    else
      step_group(step);
    if (walk_.size() > before) walk_[at] = step;
  }
}

}  // namespace

std::vector<int> resolve_line_places(const std::string& tre_path) {
  Lines all;
  {
    Reader in;
    if (!in.open(tre_path)) return {};
    in.skip_line_count();
    read_lines(in, all);
  }
  group_lines(all);
  Places places(all);
  std::vector<int> result(all.lines.size(), kNoPlace);
  for (int i = 0; i < all.size(); ++i) {
    int id = all.lines[i].name_id;
    if (all.name_start[id + 1] - all.name_start[id] < 2) continue;
    places.settle_from(i);
    result[i] = places.place(i);
  }
  return result;
}

}  // namespace telvane::tree
