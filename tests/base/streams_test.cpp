// The buffered reader and writer: line numbers across buffer refills, runs
// taken by class, the writer's own formatting against the C library's,
// and writes larger than the buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <string>

#include "base/diagnostics.h"
#include "base/format.h"
#include "base/reader.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "support/test_support.h"

namespace telvane {
namespace {

using testing::ScratchDir;

// Larger than the reader's buffer, so that reads cross a refill.
constexpr size_t kPastOneBuffer = Reader::kBufferSize + 1000;

TEST(ReaderLines, StayRightAcrossRefillsSpansAndSeeks) {
  ScratchDir dir;
  // One line feed every 10 bytes: the line at offset N is N / 10 + 1.
  std::string text;
  while (text.size() < 3 * kPastOneBuffer)
    text += "abcdefghi\n";
  Reader in;
  ASSERT_TRUE(in.open(dir.write("f", text)));
  EXPECT_FALSE(in.skip_past('x'));  // reads to the end
  EXPECT_EQ(in.line(), static_cast<long>(text.size() / 10 + 1));

  ASSERT_TRUE(in.open(dir.file("f")));
  size_t offset = 0;
  while (offset < kPastOneBuffer) {
    for (int i = 0; i < 777; ++i)
      ASSERT_NE(in.get(), EOF);
    offset += 777;
    EXPECT_EQ(in.line(), static_cast<long>(offset / 10 + 1)) << offset;
  }
  Reader::Mark mark = in.mark();
  std::string word;
  // Each word but the first crosses the line feed before it.
  for (int i = 0; i < 10000; ++i)
    ASSERT_TRUE(in.read_word(word));
  EXPECT_EQ(in.line(), static_cast<long>(offset / 10 + 1 + 9999));
  in.seek(mark);
  EXPECT_EQ(in.line(), static_cast<long>(offset / 10 + 1));
  EXPECT_EQ(in.tell(), static_cast<long>(offset));
  // A line feed read and stepped back over is not counted.
  while (in.get() != '\n') {
  }
  long after = in.line();
  in.unget();
  EXPECT_EQ(in.line(), after - 1);
}

// Going back to a place that the buffer still holds (after the end of a
// small file, say) reads the same bytes and lines again, a line limit
// included; so does going back to one it no longer holds.
TEST(ReaderLines, SeekBackReadsTheSameAgain) {
  ScratchDir dir;
  for (size_t size : {size_t{100}, 2 * kPastOneBuffer}) {
    std::string text;
    while (text.size() < size)
      text += "abcdefghi\n";
    Reader in;
    ASSERT_TRUE(in.open(dir.write("f", text)));
    Reader::Mark start = in.mark();
    for (int i = 0; i < 25; ++i)
      ASSERT_NE(in.get(), EOF);
    Reader::Mark third_line = in.mark();
    EXPECT_FALSE(in.skip_past('x'));
    EXPECT_EQ(in.get(), EOF);
    in.seek(third_line);
    EXPECT_EQ(in.line(), 3) << size;
    EXPECT_EQ(in.get(), 'f') << size;
    in.seek(start);
    std::string again;
    in.take_rest([&again](const char* data, size_t n) { again.append(data, n); });
    EXPECT_EQ(again, text) << size;
    in.seek(start);
    in.limit_to_line(2);
    again.clear();
    in.take_rest([&again](const char* data, size_t n) { again.append(data, n); });
    EXPECT_EQ(again, "abcdefghi\n") << size;
  }
}

// A reader told that nobody asks for its line numbers reads the same bytes;
// asking for one anyway is a mistake that stops the process, not a wrong
// number in a note. Opening a file counts lines again.
TEST(ReaderLines, UncountedReadsTheSameAndRefusesTheLine) {
  ScratchDir dir;
  std::string text;
  while (text.size() < kPastOneBuffer)
    text += "word\n";
  std::string path = dir.write("f", text);
  Reader in;
  ASSERT_TRUE(in.open(path));
  in.skip_line_count();
  std::string word;
  size_t words = 0;
  while (in.read_word(word)) {
    ASSERT_EQ(word, "word");
    ++words;
  }
  EXPECT_EQ(words, text.size() / 5);
  EXPECT_DEATH(in.line(), "");
  ASSERT_TRUE(in.open(path));
  EXPECT_FALSE(in.skip_past('x'));
  EXPECT_EQ(in.line(), static_cast<long>(words + 1));
}

// A limit ends the input at the start of a line, as if the file ended
// there, wherever the line lies in the buffer; moving it on resumes.
TEST(ReaderLimit, EndsTheInputAtALineAndResumes) {
  ScratchDir dir;
  std::string first(kPastOneBuffer, 'a');
  Reader in;
  ASSERT_TRUE(in.open(dir.write("f", first + "\nb\nc\nd")));
  auto rest = [&in] {
    std::string text;
    in.take_rest([&text](const char* data, size_t size) { text.append(data, size); });
    return text;
  };
  in.limit_to_line(2);
  EXPECT_EQ(first + "\n", rest());
  EXPECT_EQ(EOF, in.get());
  EXPECT_EQ(2, in.line());
  in.limit_to_line(2);  // at the reading position: still the end
  EXPECT_EQ(EOF, in.get());
  in.limit_to_line(4);
  EXPECT_EQ('b', in.get());
  in.unget();
  EXPECT_EQ("b\nc\n", rest());
  EXPECT_EQ(4, in.line());
  in.limit_to_line(0);
  EXPECT_EQ("d", rest());
  // A limit set before the first read, and one past the end.
  ASSERT_TRUE(in.open(dir.file("f")));
  in.limit_to_line(1);
  EXPECT_EQ(EOF, in.get());
  in.limit_to_line(9);
  EXPECT_EQ(first.size() + 6, rest().size());
}

// The walk of runs and stops hands every byte over once, in order, with
// the stops where they stand (line() counting each), and one that ends the
// walk leaves the reader right after it, across refills.
TEST(ReaderRuns, HandEveryByteOverOnceAndStopWhereAsked) {
  ScratchDir dir;
  std::string text;
  for (int i = 0; text.size() < 2 * kPastOneBuffer; ++i)
    text += std::string(static_cast<size_t>(i % 37), 'a') + (i % 5 == 0 ? "\n" : ":") +
            (i % 11 == 0 ? "\x01" : "");
  static constexpr ByteSet kUntilColonOrLine =
      make_byte_set_until(ByteClass().bytes(":\n").range(0x00, 0x08));
  for (const ByteSet* set : {&kUntilColonOrLine, &kWordBytes}) {
    Reader in;
    ASSERT_TRUE(in.open(dir.write("f", text)));
    std::string walked;
    long line = 1;
    bool lines_right = true;
    bool stopped = in.take_runs(
        *set, [&](const char* data, size_t size) { walked.append(data, size); },
        [&](int c) {
          walked += static_cast<char>(c);
          if (c == '\n') ++line;
          lines_right &= in.line() == line;
          return true;
        });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(walked, text);
    EXPECT_TRUE(lines_right);
  }

  // Ended at the 1000th stop: reading goes on after it.
  Reader in;
  ASSERT_TRUE(in.open(dir.file("f")));
  int stops = 0;
  size_t taken = 0;
  EXPECT_TRUE(in.take_runs(
      kUntilColonOrLine, [&](const char*, size_t size) { taken += size; },
      [&](int) { return ++taken, ++stops < 1000; }));
  EXPECT_EQ(in.get(), static_cast<unsigned char>(text[taken]));
}

// A file opened ahead (the input, by the check of the command line) is
// read by the next reader of that path as it was when it was opened, even
// when the name has been given to another file since; a reader of another
// path opens its own; what Reader::open refuses is refused ahead too.
TEST(ReaderOpenAhead, TheNextReaderOfThePathReadsTheFileOpened) {
  ScratchDir dir;
  std::string path = dir.write("input", "checked\n");
  std::string other = dir.write("other", "other\n");
  auto read_all = [](Reader& in) {
    std::string text;
    in.take_rest([&text](const char* data, size_t size) { text.append(data, size); });
    return text;
  };
  ASSERT_TRUE(open_ahead(path));
  ASSERT_EQ(std::rename(dir.write("new", "replaced\n").c_str(), path.c_str()), 0);
  Reader in;
  ASSERT_TRUE(in.open(other));
  EXPECT_EQ(read_all(in), "other\n");
  ASSERT_TRUE(in.open(path));
  EXPECT_EQ(read_all(in), "checked\n");
  ASSERT_TRUE(in.open(path));  // held only once
  EXPECT_EQ(read_all(in), "replaced\n");

  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(open_ahead(dir.path()));
  EXPECT_FALSE(open_ahead(dir.file("fifo")));
  EXPECT_FALSE(open_ahead(dir.file("missing")));
}

TEST(ReaderWords, ATokenAcrossARefillKeepsItsLastCharacters) {
  ScratchDir dir;
  // A token that starts before the end of the first buffer and ends after.
  std::string head(kPastOneBuffer - 2000, ' ');
  std::string token;
  for (int i = 0; i < 5000; ++i)
    token += static_cast<char>('a' + i % 26);
  Reader in;
  ASSERT_TRUE(in.open(dir.write("f", head + token + "\nnext")));
  normalise::Token read;
  EXPECT_EQ(normalise::read_token(in, read), 0);
  EXPECT_EQ(read.text(), token.substr(token.size() - normalise::kTokenKeep));
  EXPECT_EQ(in.line(), 2);

  ASSERT_TRUE(in.open(dir.file("f")));
  std::string word;
  ASSERT_TRUE(in.read_word(word));
  EXPECT_EQ(word, token);
  EXPECT_EQ(in.get(), '\n');  // the ending white space stays unread

  // The same word as a view: in the buffer or put together.
  ASSERT_TRUE(in.open(dir.file("f")));
  std::string_view view;
  ASSERT_TRUE(in.read_word(view));
  EXPECT_EQ(view, token);
  ASSERT_TRUE(in.read_word(view));
  EXPECT_EQ(view, "next");
  EXPECT_FALSE(in.read_word(view));
  EXPECT_EQ(view, "");
}

// Tokens that end exactly at the end of a small buffer, or one byte after
// it, or whose ending white space is the first byte of the next piece.
TEST(ReaderWords, TokensAtTheEndOfTheBufferAreWhole) {
  ScratchDir dir;
  for (size_t shift = 0; shift < 4; ++shift) {
    std::string head(Reader::kBufferSize - 6 + shift, ' ');
    Reader in;
    ASSERT_TRUE(in.open(dir.write("f", head + "abcd efgh\n")));
    normalise::Token token;
    ASSERT_EQ(normalise::read_token(in, token), 0) << shift;
    EXPECT_EQ(token.text(), "abcd") << shift;
    ASSERT_EQ(normalise::read_token(in, token), 0) << shift;
    EXPECT_EQ(token.text(), "efgh") << shift;
    EXPECT_EQ(normalise::read_token(in, token), -1) << shift;
    EXPECT_EQ(in.line(), 2) << shift;
  }
}

// What snprintf makes of `format` and `args`.
template <typename... Args>
std::string like_snprintf(const char* format, Args... args) {
  std::string text(std::snprintf(nullptr, 0, format, args...) + 1, '\0');
  std::snprintf(&text[0], text.size(), format, args...);
  text.pop_back();
  return text;
}

// What `write` writes through a Writer into a file of its own.
template <typename Write>
std::string written_by(Write write) {
  ScratchDir dir;
  Writer out;
  EXPECT_TRUE(out.create(dir.file("out")));
  write(out);
  out.close();
  return testing::read_file(dir.file("out"));
}

// Writes one formatted line through a Writer and through snprintf.
template <typename... Args>
void expect_like_snprintf(const char* format, Args... args) {
  EXPECT_EQ(written_by([&](Writer& out) { out.printf(format, args...); }),
            like_snprintf(format, args...))
      << format;
}

TEST(WriterPrintf, FormatsLikeTheCLibrary) {
  const char* object_line = "%-20s %3d %3d %-20s %3d %3d %3d\n";
  expect_like_snprintf(object_line, "fooStatus", 2, 1, "foo", 1, 1, 1);
  expect_like_snprintf(object_line, "aNameLongerThanTwentyCharacters", -1, 255, "", INT_MIN,
                       INT_MAX, 0);
  const char* narrow_row = "{ %10d , %-40s , %3d ,% 3d ,% 3d , %3d , %3d , %-30s },\n";
  expect_like_snprintf(narrow_row, 99, "\"nmAgentTable\"", 0, 0, 0, 48, 3, "\"/\"");
  expect_like_snprintf(narrow_row, -7, "\"x\"", 255, -3, 1234, -1, 0, "\"p\"");
  expect_like_snprintf("%6ld, ", 0L);
  expect_like_snprintf("%6ld, %ld", 123456789L, LONG_MIN);
  expect_like_snprintf("{ %5d , %5d , %-24s },\n", 14, 2, "\"fooStatus\"");
  expect_like_snprintf("%- 5d|% d|%d%%|%s", 42, 0, -0, "end");
  // A text with a precision: cut, padded, shorter than the precision, and
  // a precision that stops before the text's end (no NUL needed there).
  const char not_terminated[] = {'m', 'i', 'b', '-', '2'};
  const char* root_line = "%-12.*s %-2d %-3d %-8.*s %-2d 0 0\n";
  expect_like_snprintf(root_line, 5, not_terminated, 5, 3, 3, "mgmtXYZ", 1);
  expect_like_snprintf(root_line, 30, "aNameLongerThanTwelve", 5, 3, 0, "", 1);
  expect_like_snprintf("%.*s|%3.*s|%-3.*s|", 2, "abc", 0, "abc", -1, "abc");
  // Conversions outside the fast set go to the C library.
  expect_like_snprintf("%05d %x %.3s %c %+d %*d", 42, 255, "abcdef", 'z', 7, 4, 9);
  expect_like_snprintf("%5000d", 1);
}

// Writes one row through a Writer with the format taken apart as a
// RowFormat, and the same format through snprintf.
template <typename... Args>
void expect_row_like_snprintf(const char* format, Args... args) {
  EXPECT_EQ(written_by([&](Writer& out) { out.print(RowFormat(format), args...); }),
            like_snprintf(format, args...))
      << format;
}

TEST(WriterPrint, RowsLikeTheCLibrary) {
  std::string beyond_the_buffer(Writer::kBufferSize + 100, 'n');
  const char* object_line = "%-20s %3d %3d %-20s %3d %3d %3d\n";
  expect_row_like_snprintf(object_line, "fooStatus", 2, 1, "foo", 1, 1, 1);
  expect_row_like_snprintf(object_line, "aNameLongerThanTwentyCharacters", -1, 255, "", INT_MIN,
                           INT_MAX, 0);
  expect_row_like_snprintf(object_line, beyond_the_buffer.c_str(), 1, 2, "p", 3, 4, 5);
  const char* narrow_row = "{ %10d , %-40s , %3d ,% 3d ,% 3d , %3d , %3d , %-30s },\n";
  expect_row_like_snprintf(narrow_row, 99, "\"nmAgentTable\"", 0, 0, 0, 48, 3, "\"/\"");
  expect_row_like_snprintf(narrow_row, -7, "\"x\"", 255, -3, 1234, -1, 0, "\"p\"");
  expect_row_like_snprintf("%6ld, ", 0L);
  expect_row_like_snprintf("%6ld, %ld|%- 5d|% d|%s", 123456789L, LONG_MIN, 42, 0, "end");
  // Single digits, which go to their place at once, beside their
  // neighbours, in every field form.
  for (int value = -1; value <= 11; ++value)
    expect_row_like_snprintf("%d|%1d|%3d|%-3d|% 3d|%- 2d|%6ld|%-6ld|", value, value, value, value,
                             value, value, static_cast<long>(value), static_cast<long>(value));
  expect_row_like_snprintf("   %s , \n", "\"up(1)\"");
  expect_row_like_snprintf("/*                               \"%s\" */\n", "mcCurrentMIB");
  expect_row_like_snprintf("%-3d|sixteen bytes, at least|%s and a tail of more than sixteen", 7,
                           "");
  expect_row_like_snprintf("no conversion");
}

// A quoted text takes its quotes into the field's width, as the text with
// the quotes around it would.
TEST(WriterPrint, QuotedTextsCountTheirQuotesInTheWidth) {
  EXPECT_EQ(written_by([](Writer& out) {
              out.print(RowFormat("%-8s|%3s|%s|%6s."), Quoted{"ab"}, Quoted{"abcd"}, Quoted{""},
                        Quoted{"x"});
            }),
            "\"ab\"    |\"abcd\"|\"\"|   \"x\".");
}

TEST(WriterWrites, LongTextsAndManySmallOnesArriveWhole) {
  ScratchDir dir;
  std::string big(3 * kPastOneBuffer, 'b');
  std::string expected;
  Writer out;
  ASSERT_TRUE(out.create(dir.file("out")));
  for (int i = 0; i < 70000; ++i) {
    out.put('a' + i % 3);
    expected += static_cast<char>('a' + i % 3);
  }
  out.write(big);
  expected += big;
  out.printf("%s|%d\n", big.c_str(), 5);
  expected += big + "|5\n";
  out.puts("tail");
  expected += "tail";
  out.close();
  EXPECT_EQ(testing::read_file(dir.file("out")), expected);
}

TEST(WriterWrites, AFatalExitWritesOutWhatOpenWritersHold) {
  ScratchDir dir;
  UnwindOnFatal unwind;
  Writer first;
  Writer second;
  ASSERT_TRUE(first.create(dir.file("first")));
  ASSERT_TRUE(second.create(dir.file("second")));
  first.puts("one");
  first.close();
  second.puts("two");
  // Checked while the writers still live: a destructor would flush too.
  try {
    fatal(1, "%s", "");
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(testing::read_file(dir.file("first")), "one");
    EXPECT_EQ(testing::read_file(dir.file("second")), "two");
  }
}

TEST(ReaderLine, CountsLineFeedsBeforeThePositionAndLeavesItUnchanged) {
  ScratchDir dir;
  Reader in;
  ASSERT_TRUE(in.open(dir.write("f", "ab\ncd\n\nx")));
  EXPECT_EQ(in.line(), 1);
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.line(), 1);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.line(), 2);
  in.unget();
  EXPECT_EQ(in.line(), 1);
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.get(), 'c');
}

// A program that reports its own messages asks the streams to hand a
// failure back; nothing of the compiler's fatal path may run.
TEST(StreamsOnErrorReport, AFailedReadOrWriteIsToldNotFatal) {
  UnwindOnFatal unwind;
  try {
    Reader in;
    in.set_on_error(OnError::kReport);
    // The first page of the process's memory is never mapped: EIO.
    ASSERT_TRUE(in.open("/proc/self/mem"));
    EXPECT_EQ(EOF, in.get());
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(EOF, in.get());

    Writer out;
    out.set_on_error(OnError::kReport);
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    out.adopt(fd, "/dev/full");
    std::string text(3 * Writer::kBufferSize, 'x');
    out.write(text);
    EXPECT_TRUE(out.failed());
    out.puts("more");
    out.printf("%d %s\n", 1, text.c_str());
    out.close();
    EXPECT_TRUE(out.failed());
  } catch (const FatalExit&) {
    ADD_FAILURE() << "a reported failure took the fatal path";
  }
}

}  // namespace
}  // namespace telvane
