// The text of a folder's module index: writing it, and reading it back
// with its checksum and every field and bound checked.
#include "imports/module_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "base/checksum.h"
#include "imports/revision_date.h"

namespace telvane::imports {

namespace {

constexpr std::string_view kHeaderLine = "telvane module index 2\n";
constexpr std::string_view kFolderWord = "folder";
constexpr std::string_view kFilesWord = "files";
constexpr std::string_view kEndLine = "end\n";
constexpr std::string_view kCheckWord = "check ";
// The check line: "check ", 16 hexadecimal digits, a line feed.
constexpr std::size_t kCheckLineSize = kCheckWord.size() + 16 + 1;
// The date of a module without one.
constexpr std::string_view kNoDate = "-";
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
    value = 0;
    while (at < end && *at >= '0' && *at <= '9') {
      std::uint64_t digit = static_cast<std::uint64_t>(*at - '0');
      if (value > UINT64_MAX / 10 || (value == UINT64_MAX / 10 && digit > UINT64_MAX % 10))
        return false;
      value = value * 10 + digit;
      ++at;
    }
    return at != start && (at - start == 1 || *start != '0');
  }

  // A word of the index (is_index_word); `word` is where it lies.
  bool take_word(std::string_view& word) {
    const char* start = at;
    const char* stop = at + std::min(static_cast<std::size_t>(end - at), kTextMax + 1);
    while (at < stop && is_word_byte(*at))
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

// "FROM NAME NAME ...\n".
bool take_group(Cursor& in) {
  std::string_view word;
  do
    if (!in.take_word(word)) return false;
  while (in.take(' '));
  return in.take('\n');
}

// "MODULE DATE GROUPS\n" and its group lines.
bool take_module(Cursor& in, FolderIndex& index, const char* base) {
  FolderIndex::Module m{};
  std::string_view name, date;
  std::uint64_t groups;
  if (!in.take_word(name) || !in.take(' ') || !in.take_word(date) || !in.take(' ') ||
      !in.take_number(groups) || !in.take('\n'))
    return false;
  if (date != kNoDate && !is_readable_date(date)) return false;
  m.name_at = static_cast<std::size_t>(name.data() - base);
  m.name_size = name.size();
  m.date_at = static_cast<std::size_t>(date.data() - base);
  m.date_size = date == kNoDate ? 0 : date.size();
  m.imports_at = in.offset(base);
  // Each group takes two bytes at least: no count that the text cannot
  // hold keeps the loop going.
  for (std::uint64_t i = 0; i < groups; ++i)
    if (!take_group(in)) return false;
  m.imports_size = in.offset(base) - m.imports_at;
  index.modules.push_back(m);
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

// The size of what the check line covers, or npos when the text does not
// end with a check line that matches it.
std::size_t checked_size(const std::string& text) {
  if (text.size() < kCheckLineSize) return std::string::npos;
  std::size_t body = text.size() - kCheckLineSize;
  std::string_view line(text.data() + body, kCheckLineSize);
  if (line.substr(0, kCheckWord.size()) != kCheckWord || line.back() != '\n')
    return std::string::npos;
  std::string_view sum = line.substr(kCheckWord.size(), 16);
  if (sum != checksum_hex(std::string_view(text.data(), body))) return std::string::npos;
  return body;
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
      text += ' ';
      append_number(text, m.imports.size());
      text += '\n';
      for (const ImportGroup& g : m.imports) {
        text += g.module;
        for (const std::string& name : g.names) {
          text += ' ';
          text += name;
        }
        text += '\n';
      }
    }
  }
  text += kEndLine;
  std::string sum = checksum_hex(text);
  text += kCheckWord;
  text += sum;
  text += '\n';
  return text;
}

bool parse_folder_index(std::string text, FolderIndex& index) {
  index.text = std::move(text);
  index.entries.clear();
  index.modules.clear();
  const std::string& t = index.text;
  std::size_t body = checked_size(t);
  if (body == std::string::npos) return false;
  Cursor in{t.data(), t.data() + body};
  std::uint64_t count;
  if (!in.take(kHeaderLine) || !take_stamp(in, index.stamp) || !in.take(kFilesWord) ||
      !in.take(' ') || !in.take_number(count) || !in.take('\n'))
    return false;
  // Every entry takes at least kShortestEntry bytes: a count that the text
  // cannot hold is refused before anything is reserved for it.
  if (count > static_cast<std::size_t>(in.end - in.at) / kShortestEntry) return false;
  index.entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i)
    if (!take_entry(in, index, t.data())) return false;
  return in.take(kEndLine) && in.at == in.end;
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

std::vector<ScannedModule> FolderIndex::read_modules(const Entry& e) const {
  std::vector<ScannedModule> result;
  for (std::size_t i = e.first_module; i < e.first_module + e.module_count; ++i) {
    const Module& m = modules[i];
    ScannedModule scanned{std::string(name(m)), std::string(date(m)), {}};
    std::string_view lines = view(m.imports_at, m.imports_size);
    while (!lines.empty()) {
      std::string_view line = lines.substr(0, lines.find('\n'));
      lines.remove_prefix(line.size() + 1);
      ImportGroup group;
      for (std::size_t start = 0;;) {
        std::size_t blank = line.find(' ', start);
        std::string word(line.substr(start, blank - start));
        if (group.module.empty() && start == 0)
          group.module = std::move(word);
        else
          group.names.push_back(std::move(word));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
      }
      scanned.imports.push_back(std::move(group));
    }
    result.push_back(std::move(scanned));
  }
  return result;
}

std::string folder_index_file_name(const FolderStamp& stamp) {
  std::string name = "modules-";
  append_number(name, stamp.device);
  name += '-';
  append_number(name, stamp.inode);
  return name;
}

}  // namespace telvane::imports
