// JSON strings of names that may hold any byte but white space.
#include "show/json.h"

#include <gtest/gtest.h>

#include <string>

namespace telvane::show {
namespace {

TEST(AppendJsonString, EscapesWhatJsonForbidsAndKeepsValidUtf8) {
  struct Case {
    std::string name;
    std::string json;
  };
  const Case cases[] = {
      {"ifIndex", "\"ifIndex\""},
      {"", "\"\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {std::string("\x00\x01\x08\x0c\x1f\x7f", 6), "\"\\u0000\\u0001\\b\\f\\u001f\x7f\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      // Valid UTF-8 of two, three and four bytes stays as it is.
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      // Any other byte is the character of its number: a Latin-1 byte, a
      // lead without its follower, a follower alone, an overlong form, a
      // surrogate, beyond U+10FFFF, and a sequence cut by the end.
      {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},
      {"\xc3x", "\"\\u00c3x\""},
      {"\x80", "\"\\u0080\""},
      {"\xc0\x80", "\"\\u00c0\\u0080\""},
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
      {"\xe2\x82", "\"\\u00e2\\u0082\""},
      {"\xff", "\"\\u00ff\""},
  };
  for (const Case& c : cases) {
    std::string json = "x";
    append_json_string(c.name, json);
    EXPECT_EQ("x" + c.json, json) << c.name;
  }
}

}  // namespace
}  // namespace telvane::show
