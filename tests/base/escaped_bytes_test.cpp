// Bytes as the programs show them: printable ASCII as it is, every other
// byte and the backslash as \xHH, the same into a text and through a writer.
#include "base/escaped_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace telvane {
namespace {

TEST(EscapedBytes, EveryByteOutsidePrintableAsciiAndTheBackslash) {
  const std::string long_run(40, 'a');
  struct Case {
    std::string bytes, shown;
  };
  const Case cases[] = {
      {"", ""},
      {"ifIndex", "ifIndex"},
      {" ~", " ~"},
      {"\\", "\\x5c"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {std::string("\0\x1f\x7f\x80\xff", 5), "\\x00\\x1f\\x7f\\x80\\xff"},
      {"caf\xc3\xa9", "caf\\xc3\\xa9"},
      // Texts of eight bytes and more are tested a word at a time, the
      // last word overlapping the one before it.
      {"abcdefg\\", "abcdefg\\x5c"},
      {"abcdefgh\x7f", "abcdefgh\\x7f"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},
      {long_run + "\t" + long_run + "\x1b", long_run + "\\x09" + long_run + "\\x1b"},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(c.shown, escaped(c.bytes));
    std::string path = dir.file("out");
    {
      Writer out;
      ASSERT_TRUE(out.create(path));
      write_escaped(out, c.bytes);
      out.close();
    }
    EXPECT_EQ(c.shown, testing::read_file(path));
  }
}

}  // namespace
}  // namespace telvane
