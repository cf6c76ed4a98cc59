// Writing a file that the user names (the database, and any file written
// beside it) through what the name names: a regular file is replaced whole
// or not at all, a symbolic link is followed and stays, and a character
// device or a FIFO is written in place. A file that the program keeps for
// itself (a module index) is replaced whole, through nothing it finds.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "base/diagnostics.h"
#include "base/writer.h"

namespace telvane {

// What a name stands for once its symbolic links are followed.
enum class OutputKind {
  kNew,      // a new file in its folder: nothing is there yet, or (FollowLinks::kNo)
             // what is there is replaced
  kReplace,  // a regular file: replaced by a new one, its mode, owner and group kept
  kDirect,   // a character device or a FIFO: written in place
  kRefused,  // a directory, a socket, a block device, a chain of links that
             // loops or is too long, or a name that cannot be looked at
};

// The mode that a new file gets before the umask applies, as a plain
// fopen gives it.
constexpr mode_t kPlainFileMode = 0666;

struct OutputTarget {
  OutputKind kind = OutputKind::kRefused;
  // The file that is written: the name itself, or where its links lead.
  // A relative link is read from the link's own folder.
  std::string path;
  // Of an existing regular file (kReplace).
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// The longest chain of links followed, as the system's own limit: a
// longer one, or one that loops, is refused.
constexpr int kMaxLinkHops = 40;

// Looks at `name` without changing anything. With FollowLinks::kNo the
// name is a file that the program keeps for itself: whatever stands there
// but a folder (a link, a device, a FIFO, a file) is replaced by a new
// file, and nothing of it is written through or kept.
OutputTarget find_output_target(const std::string& name, FollowLinks links = FollowLinks::kYes);

// Whether `name` can be written as OutputFile writes it, with its links
// followed, tested before a run does its work: a device or a FIFO opens
// for writing without waiting (a FIFO that nobody reads fails); an
// existing file opens for writing, without being truncated, and its folder
// takes a new file; where nothing is yet, a file can be created, and the
// one that the test created is removed at once (under a link that leads
// nowhere yet, the link stays). The descriptor of a device or a FIFO stays
// open, and OutputFile::open of the same name writes it: a reader of a
// FIFO would take its closing for the end of the output. One is held at a
// time; a later test lets the earlier one go.
bool output_name_writable(const std::string& name);

// One named output file being written. open() finds the target and starts
// the writer: for a new or a regular file on a hidden temporary file in
// the target's folder (so the rename stays within one file system), for a
// device or a FIFO on the file itself. commit() closes the writer and, for
// a temporary file, renames it over the target. Until then an interrupt or
// a fatal exit removes the temporary file, and so does the destructor, so
// that an existing file is either replaced whole or left as it was. What a
// device or a FIFO was given stays given.
//
// Messages of the writer name the file as the user named it. By default a
// failed write ends the run ("Cannot write"); set_on_error(OnError::kReport)
// on out() before open() leaves the failure to commit()'s result.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False when `name` is refused, its temporary file cannot be made, or
  // its device or FIFO does not open for writing at once. A new file gets
  // `new_mode` less the umask.
  bool open(const std::string& name, FollowLinks links = FollowLinks::kYes,
            mode_t new_mode = kPlainFileMode);
  Writer& out() { return out_; }
  const OutputTarget& target() const { return target_; }

  // True when the file is complete and in place. False when a write or the
  // close failed (under OnError::kReport) or the rename failed; the
  // temporary file is then gone and the target is as it was.
  bool commit();

 private:
  static void remove_at_fatal(void* file, const FatalEnd& end);
  // Removes the temporary file, if there is one.
  void discard();
  bool open_temporary(const std::string& name, mode_t new_mode);
  bool open_direct(const std::string& name);

  // While a FIFO is written, a reader that goes away makes a write fail
  // instead of ending the process by SIGPIPE, so the run ends as for a
  // full disk. The old action comes back when the file is done.
  struct PipeSignalIgnored {
    bool active = false;
    struct sigaction saved {};
    void start();
    void stop();
    ~PipeSignalIgnored() { stop(); }
  };

  // In this order: a fatal exit takes the newest step first, so the
  // writer's buffer goes out before the temporary file is removed, and the
  // writer is gone before SIGPIPE is restored.
  AtFatal at_fatal_;
  PipeSignalIgnored pipe_;
  Writer out_;
  OutputTarget target_;
  std::string temp_path_;  // empty when there is no temporary file
  int slot_ = -1;          // its place among the interrupt's registrations
};

}  // namespace telvane
