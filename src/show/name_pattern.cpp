// The shell-style pattern match of `find`: one pass over the name that
// goes back only to the last `*`.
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

}  // namespace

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
