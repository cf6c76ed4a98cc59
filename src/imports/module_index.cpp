// The text of a folder's module index: writing it, and reading it back
// with its checksum and every field and bound checked.
#include "imports/module_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "base/char_class.h"
#include "base/checksum.h"
#include "imports/revision_date.h"

namespace telvane::imports {

namespace {

constexpr std::string_view kHeaderLine = "telvane module index 2\n";
constexpr std::string_view kFolderWord = "folder";
constexpr std::string_view kFilesWord = "files";
constexpr std::string_view kImportsLine = "imports\n";
constexpr std::string_view kEndLine = "end\n";
constexpr std::string_view kCheckWord = "check ";
// The check line: "check ", 16 hexadecimal digits, a line feed.
constexpr std::size_t kCheckLineSize = kCheckWord.size() + 16 + 1;
// The date of a module without one.
constexpr std::string_view kNoDate = "-";
// Between the groups of a module's line of imports.
constexpr char kGroupMark = ';';
// The shortest entry line: "1 N 0\n".
constexpr std::size_t kShortestEntry = 6;

void append_number(std::string& text, std::uint64_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0)
    text.push_back(digits[--n]);
}

constexpr bool is_word_byte(char c) {
  return c > ' ' && c <= '~';
}

// The bytes of a word, as a table: the reader takes every byte of an index
// once or twice, in every run that looks for a module.
constexpr ByteSet kIndexWordBytes = make_byte_set([](int c) { return c > ' ' && c <= '~'; });

// The most digits of a number that cannot pass 64 bits.
constexpr std::size_t kSafeDigits = 19;

// A position in the text being read; every step checks what is left.
struct Cursor {
  const char* at;
  const char* end;

  bool take(char expected) {
    if (at == end || *at != expected) return false;
    ++at;
    return true;
  }

  bool take(std::string_view expected) {
    if (static_cast<std::size_t>(end - at) < expected.size() ||
        std::memcmp(at, expected.data(), expected.size()) != 0)
      return false;
    at += expected.size();
    return true;
  }

  // A decimal number without leading zeros that fits 64 bits.
  bool take_number(std::uint64_t& value) {
    const char* start = at;
    while (at < end && static_cast<unsigned>(*at - '0') <= 9)
      ++at;
    std::size_t digits = static_cast<std::size_t>(at - start);
    if (digits == 0 || (digits > 1 && *start == '0')) return false;
    value = 0;
    for (const char* p = start; p != at; ++p) {
      std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
      if (digits > kSafeDigits &&
          (value > UINT64_MAX / 10 || (value == UINT64_MAX / 10 && digit > UINT64_MAX % 10)))
        return false;
      value = value * 10 + digit;
    }
    return true;
  }

  // A word of the index (is_index_word); `word` is where it lies.
  bool take_word(std::string_view& word) {
    const char* start = at;
    const char* stop = at + std::min(static_cast<std::size_t>(end - at), kTextMax + 1);
    while (stop - at >= 8 && kIndexWordBytes.has_all8(at))
      at += 8;
    while (at < stop && kIndexWordBytes[static_cast<unsigned char>(*at)])
      ++at;
    word = std::string_view(start, static_cast<std::size_t>(at - start));
    return !word.empty() && word.size() <= kTextMax;
  }

  std::size_t offset(const char* base) const { return static_cast<std::size_t>(at - base); }
};

bool take_stamp(Cursor& in, FolderStamp& stamp) {
  std::uint64_t* fields[] = {&stamp.device,  &stamp.inode,    &stamp.mtime_s, &stamp.mtime_ns,
                             &stamp.ctime_s, &stamp.ctime_ns, &stamp.size};
  if (!in.take(kFolderWord)) return false;
  for (std::uint64_t* field : fields)
    if (!in.take(' ') || !in.take_number(*field)) return false;
  return in.take('\n');
}

// "MODULE DATE\n".
bool take_module(Cursor& in, FolderIndex& index, const char* base) {
  FolderIndex::Module m{};
  m.entry = index.entries.size();
  std::string_view name, date;
  if (!in.take_word(name) || !in.take(' ') || !in.take_word(date) || !in.take('\n')) return false;
  if (date != kNoDate && !is_readable_date(date)) return false;
  m.name_at = static_cast<std::size_t>(name.data() - base);
  m.name_size = name.size();
  m.date_at = static_cast<std::size_t>(date.data() - base);
  m.date_size = date == kNoDate ? 0 : date.size();
  index.modules.push_back(m);
  return true;
}

// "imports\n" and a line of imports for each module, then "end\n" and
// nothing more.
bool take_imports(Cursor& in, FolderIndex& index, const char* base) {
  if (!in.take(kImportsLine)) return false;
  for (FolderIndex::Module& m : index.modules) {
    const char* feed = static_cast<const char*>(
        std::memchr(in.at, '\n', static_cast<std::size_t>(in.end - in.at)));
    if (feed == nullptr) return false;
    m.imports_at = static_cast<std::size_t>(in.at - base);
    m.imports_size = static_cast<std::size_t>(feed - in.at);
    in.at = feed + 1;
  }
  return in.take(kEndLine) && in.at == in.end;
}

// A module's line of imports read into `imports`: groups of words of 1 to
// kTextMax bytes without kGroupMark, one blank between the words of a
// group and kGroupMark between the groups; or nothing. False, leaving
// `imports` of no use, when the line is not of that form.
bool read_imports_line(std::string_view line, std::vector<ImportGroup>& imports) {
  imports.clear();
  while (!line.empty()) {
    std::size_t mark = line.find(kGroupMark);
    std::string_view group = line.substr(0, mark);
    line = mark == std::string_view::npos ? std::string_view() : line.substr(mark + 1);
    if (mark != std::string_view::npos && line.empty()) return false;  // a mark at the end
    ImportGroup g;
    for (bool first = true;; first = false) {
      std::size_t blank = group.find(' ');
      std::string_view word = group.substr(0, blank);
      if (!is_index_word(word) || word.find(kGroupMark) != std::string_view::npos) return false;
      (first ? g.module : g.names.emplace_back()) = std::string(word);
      if (blank == std::string_view::npos) break;
      group.remove_prefix(blank + 1);
    }
    imports.push_back(std::move(g));
  }
  return true;
}

// "LENGTH NAME MODULES\n" and its modules, every field and bound checked as
// it is read. An index is read in every run that looks for a module, so
// the loop does no more than that: the bytes of a module are only ever
// compared with a module that is looked for, and a name is checked to be
// a plain name where it is made a path (is_plain_file_name).
bool take_entry(Cursor& in, FolderIndex& index, const char* base) {
  std::uint64_t name_size, modules;
  if (!in.take_number(name_size) || !in.take(' ')) return false;
  if (name_size == 0 || name_size > kIndexMaxNameBytes ||
      name_size >= static_cast<std::size_t>(in.end - in.at))
    return false;
  const char* name = in.at;
  in.at += name_size;
  if (!in.take(' ') || !in.take_number(modules) || !in.take('\n')) return false;
  // Strictly rising names: the order in which a listing meets the files,
  // and no name twice; the listing is searched by halves.
  std::string_view name_text(name, static_cast<std::size_t>(name_size));
  if (!index.entries.empty() && !(index.name(index.entries.back()) < name_text)) return false;
  FolderIndex::Entry e{static_cast<std::size_t>(name - base), name_text.size(),
                       index.modules.size(), 0};
  for (std::uint64_t i = 0; i < modules; ++i)
    if (!take_module(in, index, base)) return false;
  e.module_count = index.modules.size() - e.first_module;
  index.entries.push_back(e);
  return true;
}

// Whether `line` is of the form of a check line: "check ", 16 lower-case
// hexadecimal digits, a line feed.
bool is_check_line_form(std::string_view line) {
  if (line.size() != kCheckLineSize || line.substr(0, kCheckWord.size()) != kCheckWord ||
      line.back() != '\n')
    return false;
  for (char c : line.substr(kCheckWord.size(), 16))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Whether `line` is the check line of `covered`.
bool is_check_line(std::string_view line, std::string_view covered) {
  return line.size() == kCheckLineSize && line.substr(0, kCheckWord.size()) == kCheckWord &&
         line.back() == '\n' && line.substr(kCheckWord.size(), 16) == checksum_hex(covered);
}

void append_check_line(std::string& text, std::size_t from) {
  std::string sum = checksum_hex(std::string_view(text).substr(from));
  text += kCheckWord;
  text += sum;
  text += '\n';
}

}  // namespace

bool FolderStamp::operator==(const FolderStamp& o) const {
  return device == o.device && inode == o.inode && mtime_s == o.mtime_s && mtime_ns == o.mtime_ns &&
         ctime_s == o.ctime_s && ctime_ns == o.ctime_ns && size == o.size;
}

FolderStamp folder_stamp(const struct stat& info) {
  FolderStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.mtime_s = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
  stamp.mtime_ns = static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
  stamp.ctime_s = static_cast<std::uint64_t>(info.st_ctim.tv_sec);
  stamp.ctime_ns = static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  return stamp;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > kIndexMaxNameBytes || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

bool is_index_word(std::string_view word) {
  if (word.empty() || word.size() > kTextMax) return false;
  return std::all_of(word.begin(), word.end(), is_word_byte);
}

std::string format_folder_index(const FolderStamp& stamp, const std::vector<IndexedFile>& files) {
  std::string text(kHeaderLine);
  text += kFolderWord;
  for (std::uint64_t field : {stamp.device, stamp.inode, stamp.mtime_s, stamp.mtime_ns,
                              stamp.ctime_s, stamp.ctime_ns, stamp.size}) {
    text += ' ';
    append_number(text, field);
  }
  text += '\n';
  text += kFilesWord;
  text += ' ';
  append_number(text, files.size());
  text += '\n';
  for (const IndexedFile& f : files) {
    append_number(text, f.name.size());
    text += ' ';
    text += f.name;
    text += ' ';
    append_number(text, f.modules.size());
    text += '\n';
    for (const ScannedModule& m : f.modules) {
      text += m.name;
      text += ' ';
      text += m.last_updated.empty() ? kNoDate : std::string_view(m.last_updated);
      text += '\n';
    }
  }
  append_check_line(text, 0);
  std::size_t imports = text.size();
  text += kImportsLine;
  for (const IndexedFile& f : files)
    for (const ScannedModule& m : f.modules) {
      for (std::size_t g = 0; g < m.imports.size(); ++g) {
        if (g > 0) text += kGroupMark;
        text += m.imports[g].module;
        for (const std::string& name : m.imports[g].names) {
          text += ' ';
          text += name;
        }
      }
      text += '\n';
    }
  text += kEndLine;
  append_check_line(text, imports);
  return text;
}

bool parse_folder_index(std::string text, FolderIndex& index) {
  index.text = std::move(text);
  index.entries.clear();
  index.modules.clear();
  index.imports_at = 0;
  index.imports_checked = index.imports_whole = false;
  const std::string& t = index.text;
  Cursor in{t.data(), t.data() + t.size()};
  std::uint64_t count;
  if (!in.take(kHeaderLine) || !take_stamp(in, index.stamp) || !in.take(kFilesWord) ||
      !in.take(' ') || !in.take_number(count) || !in.take('\n'))
    return false;
  // Every entry takes at least kShortestEntry bytes: a count that the text
  // cannot hold is refused before anything is reserved for it.
  if (count > static_cast<std::size_t>(in.end - in.at) / kShortestEntry) return false;
  // Mostly one module a file.
  index.entries.reserve(static_cast<std::size_t>(count));
  index.modules.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i)
    if (!take_entry(in, index, t.data())) return false;
  std::size_t head = in.offset(t.data());
  if (static_cast<std::size_t>(in.end - in.at) < kCheckLineSize ||
      !is_check_line(std::string_view(in.at, kCheckLineSize), std::string_view(t.data(), head)))
    return false;
  in.at += kCheckLineSize;
  index.imports_at = in.offset(t.data());
  // The imports part is found whole here, line by line; its checksum is
  // taken where it is read.
  if (static_cast<std::size_t>(in.end - in.at) < kCheckLineSize) return false;
  in.end -= kCheckLineSize;
  return take_imports(in, index, t.data()) &&
         is_check_line_form(std::string_view(in.end, kCheckLineSize));
}

bool FolderIndex::read_imports() {
  if (!imports_checked) {
    std::size_t check = text.size() - kCheckLineSize;
    std::string_view covered(text.data() + imports_at, check - imports_at);
    imports_whole = is_check_line(std::string_view(text).substr(check), covered);
    imports_checked = true;
  }
  return imports_whole;
}

bool FolderIndex::lists(std::string_view name) const {
  auto found =
      std::lower_bound(entries.begin(), entries.end(), name,
                       [this](const Entry& e, std::string_view n) { return this->name(e) < n; });
  return found != entries.end() && this->name(*found) == name;
}

const FolderIndex::Module* FolderIndex::find(const Entry& e, std::string_view module) const {
  for (std::size_t i = e.first_module; i < e.first_module + e.module_count; ++i)
    if (modules[i].name_size == module.size() && name(modules[i]) == module) return &modules[i];
  return nullptr;
}

bool FolderIndex::read_modules(const Entry& e, std::vector<ScannedModule>& result) {
  result.clear();
  if (!read_imports()) return false;
  for (std::size_t i = e.first_module; i < e.first_module + e.module_count; ++i) {
    const Module& m = modules[i];
    ScannedModule scanned{std::string(name(m)), std::string(date(m)), {}};
    if (!read_imports_line(view(m.imports_at, m.imports_size), scanned.imports)) return false;
    result.push_back(std::move(scanned));
  }
  return true;
}

std::string folder_index_file_name(const FolderStamp& stamp) {
  std::string name = "modules-";
  append_number(name, stamp.device);
  name += '-';
  append_number(name, stamp.inode);
  return name;
}

}  // namespace telvane::imports
