// Shell-style patterns for the names of a database: what `find` matches.
#pragma once

#include <string_view>

namespace telvane::show {

// Whether `name` matches `pattern` as a shell matches a file name, without
// regard to ASCII case: `*` stands for any run of characters, `?` for one,
// `[...]` for one of a set (ranges such as `a-z`; `!` or `^` first takes
// the others; a `]` first is a member), `\` makes the next character stand
// for itself. A `[` without its `]` stands for itself. The time is at most
// the product of the two lengths.
bool matches_pattern(std::string_view pattern, std::string_view name);

}  // namespace telvane::show
