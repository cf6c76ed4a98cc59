// Where the module indexes of the -I folders are kept between runs, and
// how one is read and written there. The folder is the user's cache:
// $TELVANE_CACHE_DIR when set (empty: no index at all; it must be an
// absolute path), else $XDG_CACHE_HOME/telvane, else $HOME/.cache/telvane.
#pragma once

#include <cstddef>
#include <string>

#include "imports/module_index.h"

namespace telvane::imports {

// The environment variable that moves the index folder, or disables the
// index when it is set but empty.
inline constexpr const char* kCacheDirVariable = "TELVANE_CACHE_DIR";

// Lowers the size bound of the index files (kIndexMaxBytes) to the number
// of bytes it holds, so that a test need not make a folder of hundreds of
// thousands of files to pass it. A value that is no number, or is above
// the bound, leaves the bound as it is.
inline constexpr const char* kIndexBoundVariable = "TELVANE_INDEX_MAX_BYTES";

// The folder of the indexes that the environment names; "" when there is
// to be no index (the variable set empty, or no absolute home). A relative
// TELVANE_CACHE_DIR is refused, since it would make a cache folder in every
// working directory: then "" too, and `refused`, when given, becomes its
// value.
std::string index_folder_from_environment(std::string* refused = nullptr);

// The size bound of the index files: kIndexMaxBytes, or lower as
// kIndexBoundVariable says.
std::size_t index_size_bound();

// Reads the index of the folder with `stamp` from `cache_dir`. False when
// there is none, when it is a symbolic link or not a regular file of this
// user, when it is larger than `max_bytes`, when it cannot be read, when it
// is broken, or when it was made for another state of the folder: the
// caller then lists the folder itself.
bool load_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       std::size_t max_bytes, FolderIndex& index);

// Writes `text`, the index of the folder with `stamp`, into `cache_dir`
// (made when missing, for this user alone) as a file of this user alone:
// into a temporary file there, renamed over the index when complete, so
// that a run at the same time reads the old index or the new one, never a
// part. Whatever stands at the index's name (a link too) is replaced, never
// written through. False, leaving nothing behind, when the folder cannot
// be made or written to.
bool save_folder_index(const std::string& cache_dir, const FolderStamp& stamp,
                       const std::string& text);

}  // namespace telvane::imports
