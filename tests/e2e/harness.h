// Runs the built telvane binary the way a user does: in a fresh directory of
// its own, with its own TMP, given arguments, environment and standard
// input; captures what it prints, its exit status and the files it leaves.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telvane::e2e {

// The name the binary is started under (argv[0]); it shows in the
// "Type '%s -help' for help." line.
constexpr const char* kProgramName = "telvane";

// How long one run may take before it is killed and counted as hung.
constexpr std::chrono::seconds kDefaultTimeout{60};

// One change to the environment of a run: set `name` to `value`, or
// remove it when `value` is empty (std::nullopt).
struct EnvChange {
  std::string name;
  std::optional<std::string> value;
};

struct Invocation {
  std::vector<std::string> args;  // the arguments after the program name
  // Applied after TMP has been set to the sandbox's, the cache folders put
  // in it, and TELVANE_MIBDIRS removed (so no run sees a user's folders of
  // modules unless it sets them here).
  std::vector<EnvChange> env;
  std::string stdin_text;
  bool keep_stdin_open = false;  // true: standard input never reaches its end
  std::chrono::milliseconds timeout = kDefaultTimeout;
  // The working directory; empty means the sandbox's run directory.
  std::string cwd;
  // TMP of the run; empty means the sandbox's own.
  std::string tmp;
  // When set, standard output goes to this file instead of being collected,
  // so that a file size limit or a full disk applies to it.
  std::string stdout_path;
  long file_size_limit = -1;  // RLIMIT_FSIZE of the run in bytes; -1: none
  // When root, run as nobody, so that file modes count. Needs a sandbox
  // made with Sandbox::Access::other_users.
  bool as_nobody = false;
  // Another program to run instead of telvane (telvane-show), by its path;
  // it is started under its file name.
  std::string program;
};

// A run of telvane with `args` and everything else as the defaults.
inline Invocation with_args(std::vector<std::string> args) {
  Invocation invocation;
  invocation.args = std::move(args);
  return invocation;
}

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status 0..255; -1 when the process did not exit
  int signal = 0;   // the signal that ended it, if any
  bool timed_out = false;

  // A one-line account of how the run ended, for failure messages.
  std::string describe() const;
};

// A started run whose output is still being collected.
class Process {
 public:
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) = delete;
  Process(const Process&) = delete;
  ~Process();

  // Feeds standard input, collects both output streams until the process
  // ends or its time is up (then it is killed), and reaps it.
  RunResult wait();

  // The process id, for a test that signals the run; valid until wait()
  // has reaped it.
  pid_t pid() const { return pid_; }

 private:
  friend class Sandbox;
  pid_t pid_ = -1;
  int in_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string stdin_text_;
  bool keep_stdin_open_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

// A temporary directory holding run/ (the working directory of the runs)
// and tmp/ (their TMP); cache/ is their XDG_CACHE_HOME and home/ their
// HOME, neither made beforehand. Removed with everything in it when
// destroyed.
class Sandbox {
 public:
  // owner: only the test's own user can use the sandbox.
  // other_users: runs as nobody can use it too, wherever the checkout is:
  // it lies in a directory that everybody can search, run/ and tmp/ are
  // open to all, and it holds its own copy of the binary (see the .cpp).
  enum class Access { owner, other_users };

  explicit Sandbox(Access access = Access::owner);
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  const std::string& cwd() const { return cwd_; }
  const std::string& tmp() const { return tmp_; }

  // Paths relative to the run directory.
  std::string path(const std::string& name) const { return cwd_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  void make_dir(const std::string& name) const;

  Process start(const Invocation& invocation) const;
  RunResult run(const Invocation& invocation) const { return start(invocation).wait(); }

 private:
  std::string root_;
  std::string cwd_;
  std::string tmp_;
  Access access_;
  std::string binary_;  // what the runs execute
};

// Every file and directory below `dir`, as paths relative to it, sorted
// byte-wise; directories end with '/'. A missing directory lists nothing.
// The run's private work directory (TLVwork. and six random characters)
// is shown as "TLVwork.XXXXXX", so that listings can be compared exactly.
std::vector<std::string> list_tree(const std::string& dir);

// The private work directories (TLVwork. and six letters or digits) that
// stand in `dir`, as full paths.
std::vector<std::string> find_work_dirs(const std::string& dir);

// Whole-file read and write, byte for byte. read_file of a missing file
// gives std::nullopt.
std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

// The three banner lines that start every run's standard error.
std::string banner();

// The warning near the end of every run whose input holds no VORN-MIB.
constexpr const char* kVornWarning = "!? - Warning: VORN-MIB was not included in input file!\n";

// The lines of standard error around a run that writes the database: before
// the passes, at the end of a run that wrote it, and after a note of a full
// table.
inline const std::string kCreating = "Creating local file 'vorn.mdb' - Standby ...\n";
inline const std::string kFileCreated = "File created.\n";
inline const std::string kLiftHint = "Use -big to lift this limit.\n";

// The end of standard error of a database run whose input holds no VORN-MIB
// and nothing else to count: the warning, the summary line, File created.
inline const std::string kDone =
    std::string(kVornWarning) + "Telvane: 1 error(s).\nFile created.\n";

// The source of a module `name` holding `body`: header line, body, END.
std::string module_text(const std::string& name, const std::string& body = "");

// The private work directory that a run under -d names on standard error
// ("Work files: '...'"), or "" when it names none.
std::string reported_work_dir(const std::string& err);

}  // namespace telvane::e2e
