// The nearest name.
#include "lint/nearest.h"

#include <algorithm>
#include <vector>

#include "base/escaped_bytes.h"

namespace telvane::lint {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = lower(c);
  return out;
}

// The most edits a hint may be away: a short name has few neighbours that
// are not mere chance.
size_t most_edits(size_t length) {
  if (length <= 3) return 1;
  if (length <= 7) return 2;
  return 3;
}

}  // namespace

size_t edit_distance(std::string_view a, std::string_view b, size_t limit) {
  size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Three rows of the table of the optimal string alignment distance.
  std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (size_t j = 0; j <= m; ++j)
    previous[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    current[0] = i;
    size_t row_min = current[0];
    for (size_t j = 1; j <= m; ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        best = std::min(best, before[j - 2] + 1);
      current[j] = best;
      row_min = std::min(row_min, best);
    }
    if (row_min > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[m];
}

NearestName::NearestName(std::string_view wanted)
    : wanted_(wanted), lower_(lowered(wanted)), best_score_(most_edits(wanted.size()) * 2 + 1) {}

// Scores are twice the edits, so that a difference of case alone (score 1)
// comes before one edit (score 2); the first of equal scores stays.
void NearestName::offer(std::string_view candidate) {
  if (candidate == wanted_ || candidate.empty()) return;
  std::string other = lowered(candidate);
  size_t limit = most_edits(wanted_.size());
  size_t score;
  if (other == lower_) {
    score = 1;
  } else {
    size_t edits = edit_distance(lower_, other, limit);
    if (edits > limit) return;
    score = edits * 2;
  }
  if (score < best_score_) {
    best_score_ = score;
    best_ = candidate;
  }
}

std::string NearestName::hint() const {
  if (!found()) return std::string();
  return "did you mean '" + escaped(best_) + "'?";
}

}  // namespace telvane::lint
