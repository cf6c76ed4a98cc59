// The companion reader: one pass that checks the file as it streams
// through a buffer, the records read back when they are asked for, and
// their lookup by name.
#include "show/companion_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/companion_format.h"
#include "base/escaped_bytes.h"

namespace telvane::show {

namespace {

using Kind = CompanionRecord::Kind;

// The buffer that the pass reads through: whole pages that stay in the
// cache, rather than megabytes of fresh memory, which cost more to get
// than to check. It grows for a longer line.
constexpr size_t kPassBuffer = 1 << 16;
// How many records are read back one at a time before the whole file is
// read instead: a command that walks the tree asks for thousands.
constexpr size_t kReadsBeforeWhole = 64;
// How many lookups go through the records one by one before they are
// hashed: a command that asks for a few records is done before a table
// would be built.
constexpr size_t kLookupsBeforeIndex = 16;

size_t hash_of(Kind kind, std::string_view name) {
  return std::hash<std::string_view>()(name) * 31 + static_cast<size_t>(kind);
}

// `name` as a header writes it, in `room` when it must be escaped.
std::string_view header_form(std::string_view name, std::string& room) {
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c > 0x7e || c == '\\') {
      room.clear();
      escape_companion_text(room, name, true);
      return room;
    }
  }
  return name;
}

// A value read back from its escapes, which the check found sound: the
// text between escapes is taken a run at a time.
void read_back(std::string_view value, std::string& out) {
  auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  out.clear();
  out.reserve(value.size());
  for (size_t at = 0;;) {
    size_t escape = value.find('\\', at);
    out.append(value.data() + at, std::min(escape, value.size()) - at);
    if (escape == std::string_view::npos || escape + 1 >= value.size()) return;
    char e = value[escape + 1];
    if (e == 'x' && escape + 3 < value.size()) {
      out += static_cast<char>(hex(value[escape + 2]) * 16 + hex(value[escape + 3]));
      at = escape + 4;
    } else {
      out += e == 'n' ? '\n' : e;
      at = escape + 2;
    }
  }
}

// Reads `size` bytes at `offset` of `fd` into `room`; false when the file
// holds fewer or cannot be read.
bool read_at(int fd, size_t offset, size_t size, std::string& room) {
  room.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, &room[done], size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

const std::string* CompanionFields::first(std::string_view key) const& {
  for (const CompanionField& f : list)
    if (f.key == key) return &f.value;
  return nullptr;
}

std::vector<const std::string*> CompanionFields::all(std::string_view key) const& {
  std::vector<const std::string*> values;
  for (const CompanionField& f : list)
    if (f.key == key) values.push_back(&f.value);
  return values;
}

Companion::~Companion() {
  if (fd_ >= 0) ::close(fd_);
}

CompanionStatus Companion::load(std::string_view text, const DatabaseDigest& digest,
                                std::string& why) {
  digest_ = digest;
  CompanionCheck check(digest_, CompanionCheck::Depth::kWhole);
  check.region(text, 0);
  CompanionStatus status = check.finish();
  why = check.why();
  if (status != CompanionStatus::kSound) return status;
  check.take_records(records_, words_);
  text_ = std::string(text);
  whole_ = true;
  return status;
}

CompanionStatus Companion::read(int fd, const DatabaseDigest& digest, std::string& why) {
  fd_ = fd;
  digest_ = digest;
  // The headers alone: a record's fields are checked when it is read.
  CompanionCheck check(digest_, CompanionCheck::Depth::kHeaders);
  struct stat info;
  if (fstat(fd_, &info) == 0) check.reserve(static_cast<size_t>(info.st_size));
  std::string buffer(kPassBuffer, '\0');
  size_t have = 0, at = 0;
  for (;;) {
    if (have == buffer.size()) buffer.resize(2 * buffer.size());
    ssize_t got = ::read(fd_, &buffer[have], buffer.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = "cannot read the file";
      return CompanionStatus::kBroken;
    }
    if (got == 0) {
      // The last line, when it has no line feed.
      if (have > 0) check.region(std::string_view(buffer.data(), have), at);
      break;
    }
    have += static_cast<size_t>(got);
    const void* feed = memrchr(buffer.data(), '\n', have);
    if (feed == nullptr) continue;
    size_t whole = static_cast<size_t>(static_cast<const char*>(feed) - buffer.data()) + 1;
    if (!check.region(std::string_view(buffer.data(), whole), at)) break;
    std::memmove(&buffer[0], &buffer[whole], have - whole);
    have -= whole;
    at += whole;
  }
  CompanionStatus status = check.finish();
  why = check.why();
  if (status == CompanionStatus::kSound) check.take_records(records_, words_);
  return status;
}

// The bytes of `record`: from the whole text, or read again, in `room`,
// and checked (CompanionCheck::check_record).
bool Companion::record_bytes(const CompanionRecord& record, std::string& room,
                             std::string_view& bytes) const {
  if (!failure_.empty()) return false;
  if (!whole_ && ++reads_ > kReadsBeforeWhole && !read_all()) return false;
  if (whole_) {
    bytes = std::string_view(text_).substr(record.offset, record.size);
    return true;
  }
  if (!read_at(fd_, record.offset, record.size, room)) {
    failure_ = CompanionCheck::kChanged;
    return false;
  }
  failure_ = CompanionCheck::check_record(record, room);
  bytes = room;
  return failure_.empty();
}

bool Companion::read_all() const {
  if (whole_ || !failure_.empty()) return failure_.empty();
  struct stat info;
  std::string text;
  if (fstat(fd_, &info) != 0 || !read_at(fd_, 0, static_cast<size_t>(info.st_size), text)) {
    failure_ = CompanionCheck::kChanged;
    return false;
  }
  CompanionCheck check(digest_, CompanionCheck::Depth::kWhole);
  check.region(text, 0);
  if (check.finish() != CompanionStatus::kSound) {
    failure_ = check.status() == CompanionStatus::kForeign ? CompanionCheck::kChanged : check.why();
    return false;
  }
  std::vector<CompanionRecord> again;
  std::string words;
  check.take_records(again, words);
  // It must hold the records that the first pass found, where it found them.
  bool same = again.size() == records_.size();
  for (size_t r = 0; same && r < again.size(); ++r)
    same = again[r].kind == records_[r].kind && again[r].offset == records_[r].offset &&
           again[r].size == records_[r].size && again[r].module == records_[r].module &&
           again[r].name == records_[r].name;
  if (!same) {
    failure_ = CompanionCheck::kChanged;
    return false;
  }
  text_ = std::move(text);
  whole_ = true;
  return true;
}

void Companion::index_names() const {
  size_t slots = 1;
  while (slots < records_.size() + records_.size() / 2 + 1)
    slots <<= 1;
  slots_.assign(slots, -1);
  next_.assign(records_.size(), -1);
  // From the last record back, so that each chain is in file order.
  for (size_t r = records_.size(); r-- > 0;) {
    const CompanionRecord& record = records_[r];
    size_t mask = slots - 1;
    for (size_t i = hash_of(record.kind, record.name) & mask;; i = (i + 1) & mask) {
      int head = slots_[i];
      if (head < 0) {
        slots_[i] = static_cast<int>(r);
        break;
      }
      if (records_[head].kind == record.kind && records_[head].name == record.name) {
        next_[r] = head;
        slots_[i] = static_cast<int>(r);
        break;
      }
    }
  }
}

std::vector<const CompanionRecord*> Companion::named(Kind kind, std::string_view name) const {
  std::vector<const CompanionRecord*> found;
  if (records_.empty()) return found;
  std::string room;
  std::string_view key = header_form(name, room);
  if (slots_.empty() && ++lookups_ <= kLookupsBeforeIndex) {
    for (const CompanionRecord& record : records_)
      if (record.kind == kind && record.name == key) found.push_back(&record);
    return found;
  }
  if (slots_.empty()) index_names();
  size_t mask = slots_.size() - 1;
  for (size_t i = hash_of(kind, key) & mask; slots_[i] >= 0; i = (i + 1) & mask) {
    const CompanionRecord& head = records_[slots_[i]];
    if (head.kind != kind || head.name != key) continue;
    for (int r = slots_[i]; r >= 0; r = next_[r])
      found.push_back(&records_[r]);
    break;
  }
  return found;
}

const CompanionRecord* Companion::find(Kind kind, std::string_view module,
                                       std::string_view name) const {
  std::string room;
  std::string_view key = header_form(module, room);
  for (const CompanionRecord* record : named(kind, name))
    if (record->module == key) return record;
  return nullptr;
}

CompanionFields Companion::fields(const CompanionRecord& record) const {
  CompanionFields fields;
  std::string room;
  std::string_view bytes;
  if (!record_bytes(record, room, bytes)) return fields;
  std::string_view rest = bytes.substr(bytes.find('\n') + 1);
  while (!rest.empty()) {
    size_t feed = rest.find('\n');
    std::string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    size_t blank = line.find(' ');
    CompanionField field;
    field.key = std::string(line.substr(0, blank));
    std::string_view value =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    read_back(value, field.value);
    fields.list.push_back(std::move(field));
  }
  return fields;
}

std::string companion_word(std::string_view word) {
  std::string out;
  unescape_companion_text(word, out);
  return out;
}

CompanionSource::CompanionSource(std::string path, const Database& db,
                                 std::function<void(const std::string&)> warn)
    : path_(std::move(path)), db_(db), warn_(std::move(warn)) {}

void CompanionSource::tell_failure() {
  if (usable_ && !companion_.failure().empty()) {
    usable_ = false;
    warn_(escaped(path_) + ": " + companion_.failure() + "; left aside");
  }
}

const Companion* CompanionSource::get() {
  if (tried_) {
    // A fault found in a record read later leaves it aside from then on.
    tell_failure();
    return usable_ ? &companion_ : nullptr;
  }
  tried_ = true;
  int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      warn_(escaped(path_) + ": cannot open: " + std::strerror(errno) + "; left aside");
    return nullptr;
  }
  struct stat info;
  std::string why;
  if (fstat(fd, &info) != 0)
    why = std::string("cannot open: ") + std::strerror(errno);
  else if (S_ISDIR(info.st_mode))
    why = "cannot open: is a directory";
  else if (!S_ISREG(info.st_mode))
    why = "not a regular file";
  if (!why.empty()) {
    ::close(fd);
    warn_(escaped(path_) + ": " + why + "; left aside");
    return nullptr;
  }
  usable_ = companion_.read(fd, database_digest(db_), why) == CompanionStatus::kSound;
  if (!usable_) warn_(escaped(path_) + ": " + why + "; left aside");
  return usable_ ? &companion_ : nullptr;
}

const Companion* CompanionSource::get_whole() {
  if (const Companion* companion = get()) companion->read_all();
  return get();
}

void CompanionSource::note_absent() {
  if (noted_) return;
  noted_ = true;
  warn_("note: the companion " + escaped(path_) +
        ", which telvane -full writes, holds the rest: kind, syntax, index, description ...");
}

}  // namespace telvane::show
