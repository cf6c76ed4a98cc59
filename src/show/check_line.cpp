// The lines of check.
#include "show/check_line.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/root_row.h"
#include "show/answer_text.h"
#include "show/definitions.h"
#include "show/smi_names.h"

namespace telvane::show {

namespace {

// The check line lists this many of the names not in the database, the
// most frequent first.
constexpr size_t kMissingNamesShown = 5;

// Whether a heading stands for a name that the database lacks and that a
// module it did not compile would give. Not counted: the roots of all
// OIDs, which no module defines; `internet`, for which the root `/` stands,
// so that the objects below it have their place whether a module defines
// it or not; and names of digits, which are numbers, not names.
bool missing_name(std::string_view heading) {
  return !is_decimal(heading) && !is_oid_root(heading) && heading != kInternet;
}

// ", X objects below names not in the database: a (n), ..." or "".
std::string missing_names_text(const ObjectTree& tree) {
  std::vector<std::pair<size_t, std::string_view>> missing;
  size_t total = 0;
  for (int h = 0; h < tree.rows.heading_count(); ++h) {
    if (!missing_name(tree.rows.heading(h))) continue;
    size_t count = tree.rows.rows_below(Node{-1, h});
    missing.emplace_back(count, tree.rows.heading(h));
    total += count;
  }
  if (total == 0) return std::string();
  std::sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::string text =
      ", " + counted(total, "object", "objects") + " below names not in the database: ";
  size_t shown = std::min(missing.size(), kMissingNamesShown);
  size_t others = total;
  for (size_t i = 0; i < shown; ++i) {
    text += (i > 0 ? ", " : "") + std::string(missing[i].second) + " (" +
            std::to_string(missing[i].first) + ")";
    others -= missing[i].first;
  }
  if (missing.size() > shown)
    text += ", " + counted(missing.size() - shown, "other name", "other names") + " (" +
            std::to_string(others) + ")";
  return text;
}

}  // namespace

void print_check(const ObjectTree& tree, const std::string& file, Writer& out) {
  const Database& db = *tree.db;
  write_view(out, file + ": " + std::to_string(db.objects.size()) + " objects, " +
                      std::to_string(db.indexes.size()) + " enumeration indexes, " +
                      std::to_string(db.values.size()) + " values" + missing_names_text(tree));
  out.put('\n');
  // The companion is checked whole: a sound one is counted.
  const Companion* companion = whole_companion_of(tree);
  if (companion == nullptr) return;
  size_t counts[3] = {0, 0, 0};
  for (const CompanionRecord& record : companion->records())
    ++counts[static_cast<int>(record.kind)];
  write_view(out, tree.companion->path() + ": " +
                      counted(companion->records().size(), "record", "records") + ": " +
                      counted(counts[0], "module", "modules") + ", " +
                      counted(counts[1], "object", "objects") + ", " +
                      counted(counts[2], "type", "types"));
  out.put('\n');
}

}  // namespace telvane::show
