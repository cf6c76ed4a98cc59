// The text of a folder's module index: writing it, and reading it back
// with every field and bound checked.
#include "imports/module_index.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"

namespace telvane::imports {

namespace {

constexpr std::string_view kHeaderLine = "telvane module index 1\n";
constexpr std::string_view kFolderWord = "folder";
constexpr std::string_view kFilesWord = "files";
constexpr std::string_view kEndLine = "end\n";
// The shortest entry line: "M 1 N\n".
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

// A position in the text being read; every step checks what is left.
struct Cursor {
  const std::string& text;
  std::size_t at = 0;

  std::size_t left() const { return text.size() - at; }

  bool take(std::string_view expected) {
    if (left() < expected.size() || text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
  }

  // A decimal number without leading zeros that fits 64 bits.
  bool take_number(std::uint64_t& value) {
    std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
      if (value > (UINT64_MAX - digit) / 10) return false;
      value = value * 10 + digit;
      ++at;
    }
    std::size_t digits = at - start;
    return digits > 0 && (digits == 1 || text[start] != '0');
  }

  // A word up to the next blank (the blank is taken too).
  bool take_word(std::size_t& word_at, std::size_t& word_size) {
    const char* begin = text.data() + at;
    const void* blank = std::memchr(begin, ' ', left());
    if (blank == nullptr) return false;
    word_at = at;
    word_size = static_cast<std::size_t>(static_cast<const char*>(blank) - begin);
    at += word_size + 1;
    return true;
  }
};

bool take_stamp(Cursor& in, FolderStamp& stamp) {
  std::uint64_t* fields[] = {&stamp.device,  &stamp.inode,    &stamp.mtime_s, &stamp.mtime_ns,
                             &stamp.ctime_s, &stamp.ctime_ns, &stamp.size};
  if (!in.take(kFolderWord)) return false;
  for (std::uint64_t* field : fields)
    if (!in.take(" ") || !in.take_number(*field)) return false;
  return in.take("\n");
}

bool take_entry(Cursor& in, FolderIndex& index) {
  std::size_t module_at, module_size;
  std::uint64_t name_size;
  if (!in.take_word(module_at, module_size) || !in.take_number(name_size) || !in.take(" "))
    return false;
  if (name_size > kIndexMaxNameBytes || name_size >= in.left()) return false;
  std::size_t name_at = in.at;
  in.at += name_size;
  if (!in.take("\n")) return false;
  FolderIndex::Entry entry{
      static_cast<std::uint32_t>(name_at), static_cast<std::uint32_t>(name_size),
      static_cast<std::uint32_t>(module_at), static_cast<std::uint32_t>(module_size)};
  if (!is_index_module_name(index.module(entry)) || !is_plain_file_name(index.name(entry)))
    return false;
  // Strictly rising names: the order in which a scan meets the files, and
  // no name twice.
  if (!index.entries.empty() && !(index.name(index.entries.back()) < index.name(entry)))
    return false;
  index.entries.push_back(entry);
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
  return !name.empty() && name.size() <= kIndexMaxNameBytes && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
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
  Cursor in{t};
  std::uint64_t count;
  if (!in.take(kHeaderLine) || !take_stamp(in, index.stamp) || !in.take(kFilesWord) ||
      !in.take(" ") || !in.take_number(count) || !in.take("\n"))
    return false;
  // Every entry takes at least kShortestEntry bytes: a count that the text
  // cannot hold is refused before anything is reserved for it.
  if (count > in.left() / kShortestEntry) return false;
  index.entries.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i)
    if (!take_entry(in, index)) return false;
  return in.take(kEndLine) && in.left() == 0;
}

std::string folder_index_file_name(const FolderStamp& stamp) {
  std::string name = "modules-";
  append_number(name, stamp.device);
  name += '-';
  append_number(name, stamp.inode);
  return name;
}

}  // namespace telvane::imports
