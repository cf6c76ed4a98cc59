// Shell-style patterns for the names of a database: what `find` matches.
#pragma once

#include <string_view>
#include <vector>

namespace telvane::show {

// Whether `name` matches `pattern` as a shell matches a file name, without
// regard to ASCII case: `*` stands for any run of characters, `?` for one,
// `[...]` for one of a set (ranges such as `a-z`; `!` or `^` first takes
// the others; a `]` first is a member), `\` makes the next character stand
// for itself. A `[` without its `]` stands for itself. The time is at most
// the product of the two lengths.
bool matches_pattern(std::string_view pattern, std::string_view name);

// A pattern read once for the many names that `find` tries it on. When
// its only special character is `*` (the usual `*Temperature*`), its
// pieces between the stars are looked for in the name, left to right,
// instead of the match going back over the name at every mismatch.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  bool matches(std::string_view name) const;

 private:
  std::string_view pattern_;
  bool plain_ = false;  // no `?`, `[` or `\`
  // Of a plain pattern: the pieces between its stars, the first of them
  // at the start of the name and the last at its end unless a star stands
  // before or after it.
  std::vector<std::string_view> pieces_;
  bool star_first_ = false, star_last_ = false;
};

}  // namespace telvane::show
