// The module indexes in the user's cache folder: found through the
// environment, read with care (they come from outside the run), written
// whole or not at all.
#include "imports/index_store.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/decimal.h"
#include "base/output_file.h"
#include "base/reader.h"

namespace telvane::imports {

namespace {

std::string join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_absolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// An index is the user's alone: it tells which files a run compiles.
constexpr mode_t kIndexFileMode = 0600;
constexpr mode_t kIndexFolderMode = 0700;

// Makes `dir` and the folders above it that are missing, for this user
// alone. True when it exists as a folder afterwards.
bool make_folders(const std::string& dir) {
  if (::mkdir(dir.c_str(), kIndexFolderMode) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!make_folders(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), kIndexFolderMode) == 0 || errno == EEXIST;
}

}  // namespace

std::string index_folder_from_environment(std::string* refused) {
  if (const char* own = std::getenv(kCacheDirVariable)) {
    if (own[0] == '\0' || is_absolute(own)) return own;
    if (refused != nullptr) *refused = own;
    return "";
  }
  // Relative values of these are ignored, as the XDG rules say: they would
  // mean another folder in every working directory.
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  if (is_absolute(cache_home)) return join(cache_home, "telvane");
  const char* home = std::getenv("HOME");
  if (is_absolute(home)) return join(home, ".cache/telvane");
  return "";
}

std::size_t index_size_bound() {
  const char* value = std::getenv(kIndexBoundVariable);
  if (value == nullptr) return kIndexMaxBytes;
  long long bound = decimal_value(value, kIndexMaxBytes);
  return bound < 0 ? kIndexMaxBytes : static_cast<std::size_t>(bound);
}

bool load_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       std::size_t max_bytes, FolderIndex& index) {
  Reader in;
  // Not through a symbolic link, and not a FIFO that would block the run
  // (the reader refuses one). Another user's file in a shared cache folder
  // could hide modules.
  if (!in.open(join(cache_dir, folder_index_file_name(stamp)), FollowLinks::kNo) ||
      !in.is_regular() || in.owner() != geteuid() || in.regular_size() < 0 ||
      static_cast<std::uint64_t>(in.regular_size()) > max_bytes)
    return false;
  in.set_on_error(OnError::kReport);
  in.skip_line_count();
  // A file that grew since it was opened is read no further than the bound.
  std::string text;
  text.reserve(static_cast<std::size_t>(in.regular_size()));
  bool too_large = false;
  in.take_rest([&](const char* bytes, std::size_t size) {
    too_large = too_large || size > max_bytes - text.size();
    if (!too_large) text.append(bytes, size);
  });
  if (in.failed() || too_large) return false;
  return parse_folder_index(std::move(text), index) && index.stamp == stamp;
}

bool save_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       const std::string& text) {
  std::string target = join(cache_dir, folder_index_file_name(stamp));
  OutputFile file;
  // A failure to write is the caller's to tell, not the end of the run.
  file.out().set_on_error(OnError::kReport);
  // Whatever stands at the index's name (a link someone put there, too) is
  // replaced, never written through.
  if (!file.open(target, FollowLinks::kNo, kIndexFileMode) &&
      (!make_folders(cache_dir) || !file.open(target, FollowLinks::kNo, kIndexFileMode)))
    return false;
  file.out().write(text);
  return file.commit();
}

}  // namespace telvane::imports
