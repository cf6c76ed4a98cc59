// Object values of more than two components, { P c1 ... ck }: the arcs
// from P down to the object, through the fixed top of the tree.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace telvane {
namespace normalise {
struct Token;
}
namespace objects {

struct ObjectPass;

// Called when the third token of a value, `third`, is not its closing
// brace; `first` and `second` are the two before it. Reads on to the
// closing token and, when the value has the form { P c1 ... ck } (k >= 2,
// each component a number or NAME ( number ), closed within 128 tokens of
// its "{"), places the declaration in hand there, with the lines of the
// arcs on the way, and returns true. Otherwise leaves the input just behind
// the third token and returns false: the value is refused as before.
bool place_long_value(ObjectPass& pass, normalise::Token& first, normalise::Token& second,
                      normalise::Token& third);

// The closing token must come within this many tokens of the "{".
constexpr size_t kMostValueTokens = 128;

// Whether `words`, the tokens between a value's "{" and its closing token,
// have the form that place_long_value takes: P [ ( n ) ] c1 ... ck, k >= 2,
// each component a number or NAME ( number ).
bool has_long_value_form(const std::vector<std::string>& words);

}  // namespace objects
}  // namespace telvane
