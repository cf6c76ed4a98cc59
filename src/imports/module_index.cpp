// The text of a folder's module index: writing it, and reading it back
// with every field and bound checked.
#include "imports/module_index.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/bytes.h"

namespace telvane::imports {

namespace {

constexpr std::string_view kHeaderLine = "telvane module index 1\n";
constexpr std::string_view kFolderWord = "folder";
constexpr std::string_view kFilesWord = "files";
constexpr std::string_view kEndLine = "end\n";
// The shortest entry line: " 1 N\n".
constexpr std::size_t kShortestEntry = 5;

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
};

bool take_stamp(Cursor& in, FolderStamp& stamp) {
  std::uint64_t* fields[] = {&stamp.device,  &stamp.inode,    &stamp.mtime_s, &stamp.mtime_ns,
                             &stamp.ctime_s, &stamp.ctime_ns, &stamp.size};
  if (!in.take(kFolderWord)) return false;
  for (std::uint64_t* field : fields)
    if (!in.take(' ') || !in.take_number(*field)) return false;
  return in.take('\n');
}

// "MODULE LENGTH NAME\n", every field and bound checked as it is read. An
// index is read in every run that looks for a module by its header, so the
// loop does no more than that: the bytes of a module are only ever compared
// with a module that is looked for, and a name is checked to be a plain
// name where it is made a path (is_plain_file_name).
bool take_entry(Cursor& in, FolderIndex& index, const char* base) {
  const char* module = in.at;
  std::size_t span = std::min(static_cast<std::size_t>(in.end - in.at), kTextMax + 1);
  const char* blank = static_cast<const char*>(std::memchr(module, ' ', span));
  if (blank == nullptr) return false;
  in.at = blank + 1;
  std::uint64_t name_size;
  if (!in.take_number(name_size) || !in.take(' ')) return false;
  if (name_size == 0 || name_size > kIndexMaxNameBytes ||
      name_size >= static_cast<std::size_t>(in.end - in.at))
    return false;
  const char* name = in.at;
  in.at += name_size;
  if (!in.take('\n')) return false;
  // Strictly rising names: the order in which a scan meets the files, and
  // no name twice; the listing is searched by halves.
  std::string_view name_text(name, static_cast<std::size_t>(name_size));
  if (!index.entries.empty()) {
    const FolderIndex::Entry& last = index.entries.back();
    if (!(std::string_view(base + last.name_at, last.name_size) < name_text)) return false;
  }
  index.entries.push_back(FolderIndex::Entry{
      static_cast<std::uint32_t>(name - base), static_cast<std::uint32_t>(name_size),
      static_cast<std::uint32_t>(module - base), static_cast<std::uint32_t>(blank - module)});
  return true;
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

bool is_index_module_name(std::string_view module) {
  if (module.empty() || module.size() > kTextMax) return false;
  for (char c : module)
    if (c <= ' ' || c > '~') return false;
  return true;
}

std::string format_folder_index(const FolderStamp& stamp, const std::vector<HeaderEntry>& entries) {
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
  append_number(text, entries.size());
  text += '\n';
  for (const HeaderEntry& e : entries) {
    text += e.module;
    text += ' ';
    append_number(text, e.name.size());
    text += ' ';
    text += e.name;
    text += '\n';
  }
  text += kEndLine;
  return text;
}

bool parse_folder_index(std::string text, FolderIndex& index) {
  index.text = std::move(text);
  index.entries.clear();
  const std::string& t = index.text;
  if (t.size() > kIndexMaxBytes) return false;
  Cursor in{t.data(), t.data() + t.size()};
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

std::string folder_index_file_name(const FolderStamp& stamp) {
  std::string name = "modules-";
  append_number(name, stamp.device);
  name += '-';
  append_number(name, stamp.inode);
  return name;
}

}  // namespace telvane::imports
