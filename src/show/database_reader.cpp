// The database reader: the header, the counts and the three kinds of
// records, each checked as it is read.
#include "show/database_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/char_class.h"
#include "base/database_format.h"
#include "base/decimal.h"
#include "base/escaped_bytes.h"
#include "base/reader.h"
#include "show/fresh_pages.h"

namespace telvane::show {

namespace {

// How much of a bad token or header line a message shows.
constexpr size_t kShownBytes = 40;

// Where in the file a fault lies: "object 57", "value count", ...
struct Place {
  const char* what;
  long ordinal;  // counted from 1; 0 for a place that is not a record
};

std::string describe(const Place& place) {
  if (place.ordinal == 0) return place.what;
  return std::string(place.what) + " " + std::to_string(place.ordinal);
}

// The reading state: the stream, the rest of the file once read, the token
// being looked at and, once something is wrong, what the caller reports.
struct Parser {
  Reader in;
  const char* next = nullptr;  // the next byte of the rest
  const char* end = nullptr;
  std::string_view token;
  ReadResult result;
};

// A fault of the file at `place`.
bool fault(Parser& p, const Place& place, const std::string& problem) {
  p.result.status = ReadStatus::kUnsound;
  p.result.text = describe(place) + ": " + problem;
  return false;
}

bool read_failed(Parser& p) {
  p.result.status = ReadStatus::kCannotRead;
  p.result.text = "cannot read the file";
  return false;
}

// The blanks before a token: mostly one, which is stepped over first.
inline const char* skip_blanks(const char* c, const char* end) {
  if (c != end && *c == ' ') {
    ++c;
    if (c == end || static_cast<unsigned char>(*c) > ' ') return c;
  }
  while (c != end && is_space(static_cast<unsigned char>(*c)))
    ++c;
  return c;
}

// The next blank-separated token, or false at the end.
bool scan_token(Parser& p) {
  // Through locals: stores to the parser could alias the bytes read.
  const char* c = skip_blanks(p.next, p.end);
  const char* stop = find_space(c, p.end);
  p.next = stop;
  p.token = std::string_view(c, static_cast<size_t>(stop - c));
  return stop != c;
}

// The next token of the record at `place`; its absence is a fault.
bool next_token(Parser& p, const Place& place) {
  if (scan_token(p)) return true;
  return fault(p, place, "unexpected end of file");
}

// A token of decimal digits whose value fits an int. Digits that go
// beyond it make the number too large even when a byte that is no digit
// follows them.
bool read_number(Parser& p, const Place& place, int& value) {
  if (!next_token(p, place)) return false;
  std::string_view digits = p.token.substr(0, leading_digits(p.token));
  long long v = decimal_value(digits);
  if (!digits.empty() && v < 0)
    return fault(p, place, "number too large, found " + quote_token(p.token));
  if (v < 0 || digits.size() != p.token.size())
    return fault(p, place, "expected a number, found " + quote_token(p.token));
  value = static_cast<int>(v);
  return true;
}

// A number of this many digits at most always fits an int.
constexpr int kShortNumberDigits = 9;

// The quick reading of a record whose tokens are all of the common form:
// numbers of a few digits, and words. It reads in locals and reports no
// fault: at the first token of another form it gives up, and the record is
// read again token by token (read_number, next_token), which finds and
// reports the fault exactly. Its numbers are read where they lie, digit by
// digit up to the blank, rather than by the reader of base/decimal.h:
// that one would need the token's end found first, a second pass over
// every number of the file.
struct Cursor {
  const char* c;
  const char* end;

  bool number(int& value) {
    const char* start = skip_blanks(c, end);
    const char* most = end - start > kShortNumberDigits ? start + kShortNumberDigits : end;
    const char* d = start;
    int v = 0;
    for (; d != most; ++d) {
      unsigned digit = static_cast<unsigned char>(*d) - static_cast<unsigned>('0');
      if (digit > 9) break;
      v = v * 10 + static_cast<int>(digit);
    }
    if (d == start || (d != end && *d != ' ' && !is_space(static_cast<unsigned char>(*d))))
      return false;
    c = d;
    value = v;
    return true;
  }

  bool word(std::string_view& token) {
    const char* start = skip_blanks(c, end);
    c = find_space(start, end);
    token = std::string_view(start, static_cast<size_t>(c - start));
    return c != start;
  }
};

constexpr const char* kNotRegular = "cannot open: not a regular file";

// Why `path` could not be opened, with errno as the open left it.
std::string open_failure(const std::string& path, int error) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "cannot open: is a directory";
    if (!S_ISREG(info.st_mode)) return kNotRegular;
  }
  return std::string("cannot open: ") + std::strerror(error);
}

// The header line: the tag, then nothing or a blank and a notice. Its
// bytes, the line feed included, go into the database's checksum.
bool read_header(Parser& p, Database& db) {
  std::string shown;
  size_t length = 0;
  int c = p.in.get();
  if (c == EOF) {
    if (p.in.failed()) return read_failed(p);
    return fault(p, Place{"header", 0}, "empty file");
  }
  for (; c != EOF; c = p.in.get()) {
    char byte = static_cast<char>(c);
    db.header_checksum.add(&byte, 1);
    ++db.header_size;
    if (c == '\n') break;
    if (shown.size() <= kShownBytes) shown += byte;
    ++length;
  }
  if (p.in.failed()) return read_failed(p);
  std::string_view line = shown;
  bool tag = line.substr(0, kDatabaseTag.size()) == kDatabaseTag &&
             (line.size() == kDatabaseTag.size() || line[kDatabaseTag.size()] == ' ');
  if (tag) return true;
  return fault(p, Place{"header", 0},
               "expected '" + std::string(kDatabaseTag) + "', found " + quote_bytes(shown, length));
}

// One object record read the quick way; false, with `p` untouched, when
// the record is not of the common form.
bool quick_object(Parser& p, ObjectRecord& o) {
  Cursor at{p.next, p.end};
  if (!at.number(o.number) || !at.word(o.name) || !at.number(o.parent_uid) || !at.number(o.uid) ||
      !at.number(o.flags) || !at.number(o.type) || !at.number(o.access) || !at.word(o.parent))
    return false;
  p.next = at.c;
  return true;
}

bool read_objects(Parser& p, int count, Database& db) {
  for (int i = 0; i < count; ++i) {
    ObjectRecord o;
    if (!quick_object(p, o)) {
      Place place{"object", i + 1L};
      if (!read_number(p, place, o.number) || !next_token(p, place)) return false;
      o.name = p.token;
      if (!read_number(p, place, o.parent_uid) || !read_number(p, place, o.uid) ||
          !read_number(p, place, o.flags) || !read_number(p, place, o.type) ||
          !read_number(p, place, o.access) || !next_token(p, place))
        return false;
      o.parent = p.token;
    }
    db.objects.push_back(o);
  }
  return true;
}

bool read_indexes(Parser& p, int count, int value_count, Database& db) {
  for (int i = 0; i < count; ++i) {
    Place place{"index", i + 1L};
    IndexRecord r;
    Cursor at{p.next, p.end};
    if (at.number(r.first) && at.number(r.count) && at.word(r.name)) {
      p.next = at.c;
    } else {
      if (!read_number(p, place, r.first) || !read_number(p, place, r.count) ||
          !next_token(p, place))
        return false;
      r.name = p.token;
    }
    if (static_cast<long long>(r.first) + r.count > value_count)
      return fault(p, place,
                   "first value " + std::to_string(r.first) + " and count " +
                       std::to_string(r.count) + " do not fit the value count " +
                       std::to_string(value_count));
    db.indexes.push_back(r);
  }
  return true;
}

bool read_values(Parser& p, int count, Database& db) {
  Cursor at{p.next, p.end};
  for (int i = 0; i < count; ++i) {
    std::string_view token, name, number;
    if (!at.word(token)) return fault(p, Place{"value", i + 1L}, "unexpected end of file");
    if (!split_value(token, name, number))
      return fault(p, Place{"value", i + 1L}, "expected name(number), found " + quote_token(token));
    db.values.push_back(token);
  }
  p.next = at.c;
  return true;
}

// Room for `count` records made ahead, as far as `file_size` bytes can
// hold records of at least `least_bytes` each (a count that the file does
// not back costs no memory), and no further than kMostReserved; beyond
// that the records grow as they are read.
constexpr long long kMostReserved = 1 << 16;
template <typename Record>
void reserve(std::vector<Record>& records, int count, long long file_size, int least_bytes) {
  long long room =
      std::min({static_cast<long long>(count), file_size / least_bytes, kMostReserved});
  reserve_populated(records, static_cast<size_t>(room));
}

// The fewest bytes of a record: its tokens of one byte (three for a value,
// "(1)"), each with its blank.
constexpr int kLeastObjectBytes = 16;
constexpr int kLeastIndexBytes = 6;
constexpr int kLeastValueBytes = 4;

// The rest of the file after the header, read whole: the records point
// into it, and a token is looked at where it lies.
bool read_rest(Parser& p, long long file_size, Database& db) {
  db.bytes.reserve(static_cast<size_t>(std::max(0LL, file_size - p.in.tell())));
  populate(db.bytes.data(), db.bytes.capacity());
  p.in.take_rest(
      [&db](const char* data, size_t size) { db.bytes.insert(db.bytes.end(), data, data + size); });
  if (p.in.failed()) return read_failed(p);
  p.next = db.bytes.data();
  p.end = p.next + db.bytes.size();
  return true;
}

bool read_all(Parser& p, long long file_size, Database& db) {
  int objects = 0, indexes = 0, values = 0;
  if (!read_header(p, db) || !read_rest(p, file_size, db) ||
      !read_number(p, Place{"object count", 0}, objects) ||
      !read_number(p, Place{"index count", 0}, indexes) ||
      !read_number(p, Place{"value count", 0}, values))
    return false;
  reserve(db.objects, objects, file_size, kLeastObjectBytes);
  reserve(db.indexes, indexes, file_size, kLeastIndexBytes);
  reserve(db.values, values, file_size, kLeastValueBytes);
  if (!read_objects(p, objects, db) || !read_indexes(p, indexes, values, db) ||
      !read_values(p, values, db))
    return false;
  if (scan_token(p))
    return fault(p, Place{"after the last record", 0},
                 "expected the end of the file, found " + quote_token(p.token));
  return true;
}

}  // namespace

ReadResult read_database(const std::string& path, Database& db) {
  db = Database();
  Parser p;
  p.in.set_on_error(OnError::kReport);
  if (!p.in.open(path)) {
    int error = errno;
    return ReadResult{ReadStatus::kCannotOpen, open_failure(path, error)};
  }
  // Only a file is a database: a character device such as /dev/zero would
  // be read for ever, and a terminal would wait for a line.
  if (!p.in.is_regular()) return ReadResult{ReadStatus::kCannotOpen, kNotRegular};
  if (!read_all(p, p.in.regular_size(), db)) db = Database();
  return p.result;
}

DatabaseDigest database_digest(const Database& db) {
  Checksum sum = db.header_checksum;
  sum.add(db.bytes.data(), db.bytes.size());
  return DatabaseDigest{db.header_size + static_cast<long long>(db.bytes.size()), sum.hex()};
}

bool split_value(std::string_view value, std::string_view& name, std::string_view& number) {
  if (value.size() < 3 || value.back() != ')') return false;
  size_t open = value.rfind('(');
  if (open == std::string_view::npos) return false;
  std::string_view digits = value.substr(open + 1, value.size() - open - 2);
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  if (!is_decimal(digits)) return false;
  name = value.substr(0, open);
  number = value.substr(open + 1, value.size() - open - 2);
  return true;
}

std::string quote_token(std::string_view token) {
  return quote_bytes(token, token.size());
}

std::string quote_bytes(std::string_view token, size_t full_size) {
  std::string text = "'";
  append_escaped(text, token.substr(0, kShownBytes));
  if (full_size > kShownBytes) text += "...";
  text += "'";
  if (full_size > kShownBytes) text += " (" + std::to_string(full_size) + " bytes)";
  return text;
}

}  // namespace telvane::show
