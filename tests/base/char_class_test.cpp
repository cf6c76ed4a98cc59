// The scans of byte runs: find_space, find_non_space and
// ByteSet::end_of_run against a byte-by-byte look, over every byte value
// and every alignment; and the short copy of bytes.
#include "base/char_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/bytes.h"

namespace telvane {
namespace {

const char* first_space_bytewise(const char* p, const char* end) {
  while (p != end && !is_space(static_cast<unsigned char>(*p)))
    ++p;
  return p;
}

const char* first_non_space_bytewise(const char* p, const char* end) {
  while (p != end && is_space(static_cast<unsigned char>(*p)))
    ++p;
  return p;
}

const char* end_of_run_bytewise(const ByteSet& set, const char* p, const char* end) {
  while (p != end && set[static_cast<unsigned char>(*p)])
    ++p;
  return p;
}

// Texts in which each byte value, control bytes and bytes from 0x80 up
// among them, stands at many distances from the start, after runs of word
// bytes and of blanks of every length up to past two steps of eight.
std::string test_text() {
  std::string text;
  for (int c = 0; c < 256; ++c) {
    for (int run = 0; run < 20; ++run) {
      text += std::string(run, run % 3 == 0 ? 'w' : run % 3 == 1 ? '\x85' : '~');
      text += static_cast<char>(c);
      text += std::string(run % 4, ' ');
    }
  }
  return text;
}

TEST(FindSpace, FindsTheFirstWhiteSpaceByteLikeAByteByByteLook) {
  std::string text = test_text();
  const char* begin = text.data();
  for (size_t start = 0; start < text.size(); ++start) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{40}}) {
      const char* end = begin + std::min(text.size(), start + length);
      ASSERT_EQ(find_space(begin + start, end), first_space_bytewise(begin + start, end))
          << "start " << start << " length " << length;
    }
  }
}

TEST(FindNonSpace, FindsTheFirstByteOtherThanWhiteSpaceLikeAByteByByteLook) {
  // Runs of blanks with other white space among them, before each byte
  // value.
  std::string text;
  for (int c = 0; c < 256; ++c) {
    for (int run = 0; run < 20; ++run) {
      text += std::string(run, ' ');
      if (run % 5 == 1) text += "\n\t  \r";
      text += static_cast<char>(c);
    }
  }
  const char* begin = text.data();
  for (size_t start = 0; start < text.size(); ++start) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{40}}) {
      const char* end = begin + std::min(text.size(), start + length);
      ASSERT_EQ(find_non_space(begin + start, end), first_non_space_bytewise(begin + start, end))
          << "start " << start << " length " << length;
    }
  }
}

TEST(ByteSetRuns, EndOfRunIsLikeAByteByByteLook) {
  std::string text = test_text();
  const char* begin = text.data();
  for (const ByteSet* set : {&kSpaceBytes, &kWordBytes, &kBeforeToken}) {
    for (size_t start = 0; start < text.size(); start += 3) {
      const char* end = begin + std::min(text.size(), start + 64);
      ASSERT_EQ(set->end_of_run(begin + start, end), end_of_run_bytewise(*set, begin + start, end))
          << "start " << start;
    }
  }
}

// Every length that the copy splits into pieces, and a longer one: the
// bytes copied and none beside them.
TEST(CopyBytes, CopiesExactlyTheGivenBytes) {
  std::string from;
  for (int i = 0; i < 48; ++i)
    from += static_cast<char>('A' + i);
  for (size_t size = 0; size <= 40; ++size) {
    std::string to(50, '.');
    copy_bytes(&to[1], from.data(), size);
    EXPECT_EQ(to, "." + from.substr(0, size) + std::string(49 - size, '.')) << size;
  }
}

}  // namespace
}  // namespace telvane
