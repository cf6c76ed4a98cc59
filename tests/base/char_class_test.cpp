// The scans of byte runs: find_space, find_non_space and
// ByteSet::end_of_run against a byte-by-byte look, over every byte value
// and every alignment; the classes told apart sixteen bytes at a time; the
// count of line feeds; and the short copy of bytes.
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

// Classes of the forms that the passes use: ranges, one of them running on
// past 0xff, single bytes, and complements; each with the predicate that it
// stands for.
struct ClassCase {
  const char* name;
  ByteClass byte_class;
  bool (*holds)(int c);
};

const ClassCase kClassCases[] = {
    {"white space", kSpaceClass, [](int c) { return is_space(c); }},
    {"not white space", kNonSpaceClass, [](int c) { return !is_space(c); }},
    {"white space or NUL", kSpaceClass.byte(0), [](int c) { return c == 0 || is_space(c); }},
    {"neither printing nor white space, or a dash",
     ByteClass().range(0x7f, 0x08).range(0x0e, 0x1f).byte('-'),
     [](int c) { return (!is_print(c) && !is_space(c)) || c == '-'; }},
    {"what ends a run of the token pass",
     ByteClass().range(0x7f, '\t').range(0x0e, 0x1f).byte('\f').bytes("(),{}:"),
     [](int c) {
       return (!is_print(c) && !is_space(c)) || c == '\t' || c == '\f' || c == '(' || c == ')' ||
              c == ',' || c == '{' || c == '}' || c == ':';
     }},
    {"a range of one byte and the top byte", ByteClass().range('a', 'a').byte(0xff),
     [](int c) { return c == 'a' || c == 0xff; }},
};

TEST(ByteClasses, HoldTheBytesOfTheirRangesAndSingles) {
  for (const ClassCase& k : kClassCases)
    for (int c = 0; c < 256; ++c)
      ASSERT_EQ(k.byte_class.has(c), k.holds(c)) << k.name << ", byte " << c;
}

#if defined(__SSE2__)
TEST(ByteClasses, SixteenAtATimeAsOneByOne) {
  // Every byte value at every one of the sixteen places, among neighbours
  // that change with it.
  for (const ClassCase& k : kClassCases) {
    for (int c = 0; c < 256; ++c) {
      for (int place = 0; place < 16; ++place) {
        char block[16];
        for (int i = 0; i < 16; ++i)
          block[i] = static_cast<char>(i == place ? c : (c * 7 + i * 31) & 0xff);
        unsigned expected = 0;
        for (int i = 0; i < 16; ++i)
          expected |= static_cast<unsigned>(k.holds(static_cast<unsigned char>(block[i]))) << i;
        ASSERT_EQ(k.byte_class.mask16(block), expected) << k.name << ", byte " << c;
      }
    }
  }
}
#endif

TEST(ByteSetRuns, EndOfRunIsLikeAByteByByteLook) {
  std::string text = test_text();
  const char* begin = text.data();
  static constexpr ByteSet kUntilDash =
      make_byte_set_until(ByteClass().range(0x7f, 0x08).range(0x0e, 0x1f).byte('-'));
  for (const ByteSet* set : {&kSpaceBytes, &kWordBytes, &kBeforeToken, &kUntilDash}) {
    for (size_t start = 0; start < text.size(); start += 3) {
      const char* end = begin + std::min(text.size(), start + 64);
      ASSERT_EQ(set->end_of_run(begin + start, end), end_of_run_bytewise(*set, begin + start, end))
          << "start " << start;
      size_t size = std::min<size_t>(16, static_cast<size_t>(end - (begin + start)));
      unsigned stops = 0;
      for (size_t i = 0; i < size; ++i)
        stops |= static_cast<unsigned>(!(*set)[static_cast<unsigned char>(begin[start + i])]) << i;
      ASSERT_EQ(set->stops_in(begin + start, size), stops) << "start " << start;
    }
  }
}

// Line feeds counted over every length up to past two blocks of 128 bytes
// (whole blocks, steps of sixteen, single bytes), from every start within
// sixteen, with line feeds in runs and alone.
TEST(CountNewlines, CountsLikeAByteByByteLook) {
  std::string text;
  for (int i = 0; text.size() < 400; ++i)
    text += i % 7 == 0 ? "\n\n\n" : i % 3 == 0 ? "ab\n" : "\x8a\x0b\r";
  for (size_t start = 0; start < 16; ++start) {
    for (size_t size = 0; start + size <= text.size(); ++size) {
      const char* begin = text.data() + start;
      long expected = static_cast<long>(std::count(begin, begin + size, '\n'));
      ASSERT_EQ(count_newlines(begin, begin + size), expected) << start << " " << size;
    }
  }
}

// The byte after the n-th line feed, over texts that reach past three
// blocks of 128 bytes, for every n up to one more than the text holds
// (none then): the same place as a look at one byte after another.
TEST(AfterNthNewline, FindsThePlaceOfAByteByByteLook) {
  std::string text;
  for (int i = 0; text.size() < 420; ++i)
    text += i % 5 == 0 ? "\n\n" : i % 4 == 0 ? std::string(130, 'x') : "ab\n";
  for (size_t start : {size_t{0}, size_t{1}, size_t{127}, size_t{128}}) {
    const char* begin = text.data() + start;
    const char* end = text.data() + text.size();
    long feeds = static_cast<long>(std::count(begin, end, '\n'));
    for (long n = 1; n <= feeds + 1; ++n) {
      const char* expected = nullptr;
      long seen = 0;
      for (const char* p = begin; p != end && expected == nullptr; ++p)
        if (*p == '\n' && ++seen == n) expected = p + 1;
      ASSERT_EQ(after_nth_newline(begin, end, n), expected) << start << " " << n;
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
