// A strict JSON reader for the tests that read telvane-show's JSON back:
// the grammar of RFC 8259 and nothing more (no trailing commas, no leading
// zeros, no raw control characters, valid UTF-8 only, no lone surrogates,
// no key twice in one object), so that a test passes only on a document
// that any conforming parser takes. Strings are decoded to UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvane::e2e {

// Reads a text into a tree of JsonValue nodes by recursive descent: parse_json calls value(),
// which picks a reader by the first byte, and array() and object() call value() again one level
// deeper. The readers share one cursor, `at`, and one error text. A reader that fails returns
// false and its callers pass that up at once, so after a failure the tree is partly filled. `kind`
// tells which of the other fields carry the value; the rest keep their defaults.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;  // a string decoded, or a number as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in document order

  // The member `key` of an object, or nullptr.
  const JsonValue* get(std::string_view key) const {
    // A node of another kind has no members, so it also gives nullptr. The pointer leads into
    // `members` and is void once that vector grows.
    for (const auto& member : members)
      if (member.first == key) return &member.second;
    return nullptr;
  }
  // Compares what was written, not what it means: the numbers 1 and 1.0 differ, and so do two
  // objects with the same members in another order.
  bool operator==(const JsonValue& o) const {
    return kind == o.kind && boolean == o.boolean && text == o.text && items == o.items &&
           members == o.members;
  }
};

namespace json_detail {

// Nesting deeper than this is refused rather than read on the call stack.
constexpr int kMostDepth = 256;

// Holds a view, so the text must outlive the parser. `at` stays at or below in.size(), which the
// substr calls and the subtractions from in.size() rely on.
struct Parser {
  std::string_view in;
  size_t at = 0;
  std::string error;

  bool fail(const std::string& what) {
    // The first failure is the one kept. The offset is where the cursor stands, which may be past
    // the byte at fault: string() has already stepped over a raw control character when it reports
    // one.
    if (error.empty()) error = what + " at byte " + std::to_string(at);
    return false;
  }
  void skip_space() {
    while (at < in.size() && (in[at] == ' ' || in[at] == '\t' || in[at] == '\n' || in[at] == '\r'))
      ++at;
  }
  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal and nothing is read
    // beyond it. In "truex" the word matches and the x is left for the caller to refuse.
    if (in.substr(at, word.size()) != word) return fail("bad literal");
    at += word.size();
    return true;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(JsonValue& v) {
    size_t start = at;
    if (at < in.size() && in[at] == '-') ++at;
    if (at >= in.size() || !digit(in[at])) return fail("bad number");
    // A zero has to be the whole integer part: 0, -0 and 0.5 pass, 01 does not.
    if (in[at] == '0') {
      ++at;
      if (at < in.size() && digit(in[at])) return fail("leading zero");
    } else {
      while (at < in.size() && digit(in[at]))
        ++at;
    }
    if (at < in.size() && in[at] == '.') {
      ++at;
      if (at >= in.size() || !digit(in[at])) return fail("bad fraction");
      while (at < in.size() && digit(in[at]))
        ++at;
    }
    if (at < in.size() && (in[at] == 'e' || in[at] == 'E')) {
      ++at;
      if (at < in.size() && (in[at] == '+' || in[at] == '-')) ++at;
      if (at >= in.size() || !digit(in[at])) return fail("bad exponent");
      while (at < in.size() && digit(in[at]))
        ++at;
    }
    v.kind = JsonValue::Kind::kNumber;
    // The number stays as text, so 1e999 or a long fraction is neither rounded nor out of range.
    v.text = std::string(in.substr(start, at - start));
    return true;
  }

  // Appends one code point in one to four bytes: 0xE9 becomes 0xC3 0xA9. It checks nothing;
  // string() hands it no surrogate and nothing above 0x10FFFF.
  static void put_utf8(unsigned long c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  bool hex4(unsigned long& c) {
    // `at` is never past the end here, so the unsigned subtraction cannot wrap.
    if (in.size() - at < 4) return fail("short \\u escape");
    c = 0;
    for (int i = 0; i < 4; ++i) {
      char h = in[at++];
      int d = digit(h)                 ? h - '0'
              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                       : -1;
      if (d < 0) return fail("bad \\u escape");
      c = c << 4 | static_cast<unsigned long>(d);
    }
    return true;
  }

  // A raw UTF-8 sequence that starts with byte `lead` (0x80 or above).
  bool utf8(unsigned char lead, std::string& out) {
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start an overlong one, and
    // 0xF5 and above would pass 0x10FFFF; all of them get length 0.
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // The caller has already stepped over the lead byte, so the 1 counts it back in: a lead at the
    // very end leaves 0 + 1, less than 2.
    if (length == 0 || in.size() - at + 1 < length) return fail("invalid UTF-8");
    unsigned long c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < length; ++i) {
      unsigned char b = static_cast<unsigned char>(in[at - 1 + i]);
      if ((b & 0xC0) != 0x80) return fail("invalid UTF-8");
      c = c << 6 | (b & 0x3F);
    }
    unsigned long least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // Refuses what the lead byte alone does not show: E0 80 80 decodes to 0, below the least value
    // for three bytes, and ED A0 80 decodes to the surrogate 0xD800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail("invalid UTF-8");
    out.append(in.substr(at - 1, length));
    at += length - 1;
    return true;
  }

  // Starts with the cursor on the opening quote and ends past the closing one. It appends to
  // `out`, so callers pass an empty string.
  bool string(std::string& out) {
    ++at;  // the opening quote
    for (;;) {
      if (at >= in.size()) return fail("unterminated string");
      // Unsigned, because where char is signed a byte of 0x80 or above would be negative and fall
      // under the control character test.
      unsigned char c = static_cast<unsigned char>(in[at++]);
      if (c == '"') return true;
      if (c < 0x20) return fail("raw control character in string");
      if (c >= 0x80) {
        if (!utf8(c, out)) return false;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at >= in.size()) return fail("unterminated escape");
      char e = in[at++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned long code = 0;
          if (!hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return fail("lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned long low = 0;
            if (in.substr(at, 2) != "\\u") return fail("lone high surrogate");
            at += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("lone high surrogate");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          put_utf8(code, out);
          break;
        }
        default:
          return fail("bad escape");
      }
    }
  }

  bool value(JsonValue& v, int depth) {
    // The document itself is depth 0, so 257 arrays inside one another are read and a 258th is
    // refused.
    if (depth > kMostDepth) return fail("nested too deep");
    skip_space();
    if (at >= in.size()) return fail("unexpected end");
    char c = in[at];
    if (c == '{') return object(v, depth);
    if (c == '[') return array(v, depth);
    if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v.kind = JsonValue::Kind::kNull;
      return literal("null");
    }
    // Whatever starts like no other value ends here, so a stray letter or bracket is reported as a
    // bad number.
    return number(v);
  }

  bool array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::kArray;
    ++at;
    skip_space();
    // An empty array is accepted here alone. After a comma the loop asks for a value, so in [1,]
    // the bracket fails as one.
    if (at < in.size() && in[at] == ']') return ++at, true;
    for (;;) {
      v.items.emplace_back();
      // The reference from back() holds through the call, since deeper levels add to the new
      // element and not to this vector.
      if (!value(v.items.back(), depth + 1)) return false;
      skip_space();
      if (at >= in.size()) return fail("unterminated array");
      char c = in[at++];
      if (c == ']') return true;
      if (c != ',') return fail("expected , or ]");
    }
  }

  bool object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::kObject;
    ++at;
    skip_space();
    if (at < in.size() && in[at] == '}') return ++at, true;
    for (;;) {
      skip_space();
      // This also refuses a comma before the closing brace, as a key has to follow each comma.
      if (at >= in.size() || in[at] != '"') return fail("expected a key");
      std::string key;
      if (!string(key)) return false;
      if (v.get(key) != nullptr) return fail("key twice: " + key);
      skip_space();
      if (at >= in.size() || in[at] != ':') return fail("expected :");
      ++at;
      v.members.emplace_back(key, JsonValue());
      if (!value(v.members.back().second, depth + 1)) return false;
      skip_space();
      if (at >= in.size()) return fail("unterminated object");
      char c = in[at++];
      if (c == '}') return true;
      if (c != ',') return fail("expected , or }");
    }
  }
};

}  // namespace json_detail

// Reads `text` as one JSON document; false, with the reason in `error`,
// when it is not one.
inline bool parse_json(std::string_view text, JsonValue& value, std::string& error) {
  json_detail::Parser p{text, 0, std::string()};
  // The readers append to strings and vectors, so what a reused value held before has to go first.
  value = JsonValue();
  bool ok = p.value(value, 0);
  if (ok) {
    p.skip_space();
    // value() stops right after the first value. Space may follow it; in "{} x" the x makes the
    // whole text fail.
    if (p.at != text.size()) ok = p.fail("text after the document");
  }
  error = p.error;
  return ok;
}

}  // namespace telvane::e2e
