// A named output file: where its name leads, the test before the run, and
// the writing, whole for a file and in place for a device or a FIFO.
#include "base/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/interrupt.h"

namespace telvane {

namespace {

// The bits of a mode that chmod sets.
constexpr mode_t kModeBits = 07777;

// Flags for opening a device or a FIFO: without waiting for a reader of a
// FIFO, and without making a terminal the process's controlling one.
constexpr int kDeviceFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool is_device(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

// The folder part of `path`, up to and with its last slash; "" for a name
// in the current folder.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the link at `link` leads when it holds `to`: an absolute target as
// it is, a relative one from the link's folder.
std::string link_destination(const std::string& link, const std::string& to) {
  if (!to.empty() && to[0] == '/') return to;
  return folder_of(link) + to;
}

bool read_link(const std::string& link, std::string& to) {
  char buffer[PATH_MAX];
  ssize_t size = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (size < 0 || static_cast<size_t>(size) >= sizeof buffer) return false;
  to.assign(buffer, static_cast<size_t>(size));
  return true;
}

// "<dir>/.<base>.XXXXXX" for the target "<dir>/<base>": a hidden name in
// the target's own folder, so the final rename stays within one file
// system.
std::string temporary_template(const std::string& target) {
  std::string folder = folder_of(target);
  return folder + "." + target.substr(folder.size()) + ".XXXXXX";
}

// Whether a file can be made in the folder of `path` and renamed there.
bool folder_takes_files(const std::string& path) {
  std::string folder = folder_of(path);
  if (folder.empty()) folder = ".";
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Opens `path`, which was a device or a FIFO, for writing; -1 when it
// cannot be opened at once or is no longer one.
int open_device(const std::string& path) {
  int fd = ::open(path.c_str(), kDeviceFlags);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !is_device(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The device or FIFO that output_name_writable opened, kept open for the
// writer. A reader of a FIFO ends at the first end of file, which the
// closing of the test's descriptor would give it, so the test's
// descriptor is the one that is written: the reader sees one writer from
// the start of the run to its end.
struct HeldDevice {
  int fd = -1;
  dev_t dev = 0;  // the node that it was opened by
  ino_t ino = 0;
};
HeldDevice held_device;

void release_held_device() {
  if (held_device.fd >= 0) ::close(held_device.fd);
  held_device = HeldDevice();
}

void hold_device(int fd) {
  release_held_device();
  struct stat info;
  if (fstat(fd, &info) != 0) {
    ::close(fd);
    return;
  }
  held_device.fd = fd;
  held_device.dev = info.st_dev;
  held_device.ino = info.st_ino;
}

// The held descriptor when `path` still names the node it was opened by,
// else a new one; -1 when that cannot be opened.
int take_device(const std::string& path) {
  struct stat info;
  int fd = -1;
  if (held_device.fd >= 0 && ::stat(path.c_str(), &info) == 0 && info.st_dev == held_device.dev &&
      info.st_ino == held_device.ino) {
    fd = held_device.fd;
    held_device.fd = -1;
  }
  release_held_device();
  return fd >= 0 ? fd : open_device(path);
}

// Creates `path` where nothing was and removes it again; false when it
// cannot be created. Created exclusively, so that what is removed is only
// ever the file that the test made. An interrupt is held back meanwhile,
// so that it cannot leave that file behind.
bool creates_and_removes(const std::string& path) {
  interrupt::HoldSignals hold;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, kPlainFileMode);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

bool target_writable(const OutputTarget& target) {
  switch (target.kind) {
    case OutputKind::kNew:
      return creates_and_removes(target.path);
    case OutputKind::kReplace: {
      int fd = ::open(target.path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) return false;
      ::close(fd);
      return folder_takes_files(target.path);
    }
    case OutputKind::kDirect: {
      int fd = open_device(target.path);
      if (fd < 0) return false;
      hold_device(fd);
      return true;
    }
    case OutputKind::kRefused:
      break;
  }
  return false;
}

}  // namespace

OutputTarget find_output_target(const std::string& name, FollowLinks links) {
  OutputTarget target;
  target.path = name;
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (::lstat(target.path.c_str(), &info) != 0) {
      // Nothing there, in a folder that may or may not exist: creating the
      // file tells.
      target.kind = errno == ENOENT ? OutputKind::kNew : OutputKind::kRefused;
      return target;
    }
    if (links == FollowLinks::kNo) {
      target.kind = S_ISDIR(info.st_mode) ? OutputKind::kRefused : OutputKind::kNew;
      return target;
    }
    if (S_ISLNK(info.st_mode)) {
      std::string to;
      if (hops == kMaxLinkHops || !read_link(target.path, to)) return OutputTarget{};
      target.path = link_destination(target.path, to);
      continue;
    }
    if (S_ISREG(info.st_mode)) {
      target.kind = OutputKind::kReplace;
      target.mode = info.st_mode & kModeBits;
      target.owner = info.st_uid;
      target.group = info.st_gid;
    } else {
      target.kind = is_device(info.st_mode) ? OutputKind::kDirect : OutputKind::kRefused;
    }
    return target;
  }
}

bool output_name_writable(const std::string& name) {
  OutputTarget target = find_output_target(name);
  if (target_writable(target)) return true;
  // A file that appeared between the look and the test is tested as what
  // it is now.
  if (target.kind != OutputKind::kNew || errno != EEXIST) return false;
  return target_writable(find_output_target(name));
}

void OutputFile::PipeSignalIgnored::start() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  active = sigaction(SIGPIPE, &ignore, &saved) == 0;
}

void OutputFile::PipeSignalIgnored::stop() {
  if (active) sigaction(SIGPIPE, &saved, nullptr);
  active = false;
}

OutputFile::OutputFile() : at_fatal_(remove_at_fatal, this) {}

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::remove_at_fatal(void* file, const FatalEnd&) {
  static_cast<OutputFile*>(file)->discard();
}

void OutputFile::discard() {
  if (temp_path_.empty()) return;
  interrupt::HoldSignals hold;
  ::unlink(temp_path_.c_str());
  interrupt::unregister_unfinished_file(slot_);
  temp_path_.clear();
  slot_ = -1;
}

bool OutputFile::open(const std::string& name, FollowLinks links, mode_t new_mode) {
  target_ = find_output_target(name, links);
  switch (target_.kind) {
    case OutputKind::kNew:
    case OutputKind::kReplace:
      return open_temporary(name, new_mode);
    case OutputKind::kDirect:
      return open_direct(name);
    case OutputKind::kRefused:
      break;
  }
  return false;
}

bool OutputFile::open_temporary(const std::string& name, mode_t new_mode) {
  std::string path = temporary_template(target_.path);
  int fd;
  {
    interrupt::HoldSignals hold;
    fd = ::mkstemp(path.data());
    if (fd >= 0) {
      temp_path_ = path;
      slot_ = interrupt::register_unfinished_file(path);
    }
  }
  if (fd < 0) return false;
  // mkstemp makes the file private (0600). A replaced file keeps its mode,
  // owner and group as far as the run may set them (the owner only for
  // root, the group only for one of the run's); a new one gets the mode
  // that creating it directly with `new_mode` would have given. The owner goes first,
  // since changing it clears the set-id bits. A file system that refuses
  // either change still gets a complete file, so failures are passed over.
  if (target_.kind == OutputKind::kReplace) {
    if (::fchown(fd, target_.owner, target_.group) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), target_.group);
    (void)::fchmod(fd, target_.mode);
  } else {
    (void)::fchmod(fd, new_mode & ~current_umask());
  }
  // Write failures name the file the user asked for, not the temporary
  // name that disappears with the failure.
  out_.adopt(fd, name);
  return true;
}

bool OutputFile::open_direct(const std::string& name) {
  int fd = take_device(target_.path);
  if (fd < 0) return false;
  // Opened without waiting; written with waiting, as any output is.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) pipe_.start();
  out_.adopt(fd, name);
  return true;
}

bool OutputFile::commit() {
  out_.close();
  pipe_.stop();
  if (out_.failed()) {
    discard();
    return false;
  }
  if (temp_path_.empty()) return true;
  bool renamed;
  {
    interrupt::HoldSignals hold;
    renamed = std::rename(temp_path_.c_str(), target_.path.c_str()) == 0;
    if (renamed) {
      interrupt::unregister_unfinished_file(slot_);
      temp_path_.clear();
      slot_ = -1;
    }
  }
  if (!renamed) discard();
  return renamed;
}

}  // namespace telvane
