// The shell-style pattern match of `find`: one pass over the name that
// goes back only to the last `*`, and for a pattern of stars and plain
// characters alone, a search for each piece between the stars.
#include "show/name_pattern.h"

namespace telvane::show {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `c` lies in the range lo-hi in either case.
bool in_range(char lo, char hi, char c) {
  auto inside = [lo, hi](char x) {
    unsigned char u = static_cast<unsigned char>(x);
    return static_cast<unsigned char>(lo) <= u && u <= static_cast<unsigned char>(hi);
  };
  return inside(c) || inside(lower(c)) || inside(upper(c));
}

// The set `[...]` that starts at `at`: whether `c` is in it, and where the
// set ends (just after its `]`). False when the set has no `]`.
bool match_set(std::string_view p, size_t at, char c, bool& member, size_t& end) {
  size_t i = at + 1;
  bool negate = i < p.size() && (p[i] == '!' || p[i] == '^');
  if (negate) ++i;
  size_t first = i;
  bool in = false;
  for (; i < p.size() && (p[i] != ']' || i == first); ++i) {
    if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
      in = in || in_range(p[i], p[i + 2], c);
      i += 2;
    } else {
      in = in || lower(p[i]) == lower(c);
    }
  }
  if (i >= p.size()) return false;
  member = in != negate;
  end = i + 1;
  return true;
}

// Whether the pattern element at `at` (not a `*`) matches `c`; `next` is
// where the element after it starts.
bool match_one(std::string_view p, size_t at, char c, size_t& next) {
  if (p[at] == '?') {
    next = at + 1;
    return true;
  }
  if (p[at] == '[') {
    bool member = false;
    if (match_set(p, at, c, member, next)) return member;
  }
  if (p[at] == '\\' && at + 1 < p.size()) ++at;
  next = at + 1;
  return lower(p[at]) == lower(c);
}

// Whether `piece` stands at `at` in `name`, without regard to case.
bool piece_at(std::string_view name, size_t at, std::string_view piece) {
  for (size_t i = 0; i < piece.size(); ++i)
    if (lower(name[at + i]) != lower(piece[i])) return false;
  return true;
}

// Where `piece` first stands in `name` at `from` or after it, without
// regard to case; npos when nowhere.
size_t find_piece(std::string_view name, size_t from, std::string_view piece) {
  if (piece.size() > name.size()) return std::string_view::npos;
  char first = lower(piece[0]);
  for (size_t at = from; at + piece.size() <= name.size(); ++at)
    if (lower(name[at]) == first && piece_at(name, at, piece)) return at;
  return std::string_view::npos;
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern) : pattern_(pattern) {
  plain_ = pattern.find_first_of("?[\\") == std::string_view::npos;
  if (!plain_) return;
  star_first_ = !pattern.empty() && pattern.front() == '*';
  star_last_ = !pattern.empty() && pattern.back() == '*';
  size_t start = 0;
  while (start <= pattern.size()) {
    size_t star = pattern.find('*', start);
    if (star == std::string_view::npos) star = pattern.size();
    if (star > start) pieces_.push_back(pattern.substr(start, star - start));
    start = star + 1;
  }
}

// The first piece is held at the start of the name and the last at its
// end (unless a star stands there); each piece between them is taken
// where it first stands after the one before, which leaves the most room
// for the pieces after it.
bool NamePattern::matches(std::string_view name) const {
  if (!plain_) return matches_pattern(pattern_, name);
  if (pieces_.empty()) return star_first_ || name.empty();
  size_t first = 0, last = pieces_.size();
  size_t begin = 0, end = name.size();
  if (!star_first_) {
    std::string_view piece = pieces_.front();
    if (piece.size() > end || !piece_at(name, 0, piece)) return false;
    begin = piece.size();
    ++first;
  }
  if (!star_last_ && last > first) {
    std::string_view piece = pieces_.back();
    if (piece.size() > end - begin || !piece_at(name, end - piece.size(), piece)) return false;
    end -= piece.size();
    --last;
  }
  // A pattern without a star is its one piece, the whole name.
  if (!star_first_ && !star_last_ && pieces_.size() == 1) return begin == name.size();
  std::string_view inner = name.substr(0, end);
  for (size_t i = first; i < last; ++i) {
    size_t at = find_piece(inner, begin, pieces_[i]);
    if (at == std::string_view::npos) return false;
    begin = at + pieces_[i].size();
  }
  return true;
}

bool matches_pattern(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    size_t next = 0;
    char c = p < pattern.size() ? pattern[p] : '\0';
    if (p < pattern.size() && c == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() && c != '[' && c != '\\' &&
               (c == '?' || lower(c) == lower(name[n]))) {
      // A plain character or `?`, the common case, without a call.
      ++p;
      ++n;
    } else if (p < pattern.size() && (c == '[' || c == '\\') &&
               match_one(pattern, p, name[n], next)) {
      p = next;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace telvane::show
