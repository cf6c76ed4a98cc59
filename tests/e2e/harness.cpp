// Starting the telvane binary in a sandbox and collecting what it does.
#include "e2e/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace telvane::e2e {

namespace fs = std::filesystem;

namespace {

// The unprivileged user that a run drops to with as_nobody.
constexpr uid_t kNobody = 65534;

// Name of the private work directory without its six random characters.
constexpr const char* kWorkDirPrefix = "TLVwork.";
constexpr size_t kWorkDirRandomChars = 6;
constexpr const char* kWorkDirShown = "TLVwork.XXXXXX";

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool is_work_dir_name(const std::string& name) {
  size_t prefix = std::strlen(kWorkDirPrefix);
  if (name.size() != prefix + kWorkDirRandomChars || name.compare(0, prefix, kWorkDirPrefix) != 0)
    return false;
  return std::all_of(name.begin() + prefix, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The environment of a run: the test's own, with TMP pointing into the
// sandbox and TEMP removed, the user's cache folder in the sandbox too (a
// run with -I keeps its module indexes there, never in the real home),
// TELVANE_MIBDIRS removed (a user's folders of modules would make every run
// search and compile imports: a test that wants them sets them), then the
// invocation's own changes.
std::vector<std::string> build_environment(const std::string& tmp, const std::string& root,
                                           const Invocation& invocation) {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t eq = text.find('=');
    if (eq != std::string::npos) vars[text.substr(0, eq)] = text.substr(eq + 1);
  }
  vars.erase("TEMP");
  vars["TMP"] = tmp;
  vars.erase("TELVANE_CACHE_DIR");
  vars.erase("TELVANE_MIBDIRS");
  vars["XDG_CACHE_HOME"] = root + "/cache";
  vars["HOME"] = root + "/home";
  for (const EnvChange& change : invocation.env) {
    if (change.value)
      vars[change.name] = *change.value;
    else
      vars.erase(change.name);
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : vars)
    env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// True when users other than the owner may search `dir` and every directory
// above it, so that they can reach what lies below it.
bool searchable_by_all(const fs::path& dir) {
  for (fs::path path = dir;; path = path.parent_path()) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0)
      return false;
    if (path == path.root_path()) return true;
  }
}

// Where sandboxes are made: TMPDIR, or /tmp without it. A sandbox for other
// users needs a place that they can reach; when TMPDIR is private, /tmp is
// used instead.
std::string sandbox_base(Sandbox::Access access) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  if (access == Sandbox::Access::owner) return base;
  for (const std::string& candidate : {base, std::string("/tmp")}) {
    std::error_code error;
    fs::path real = fs::canonical(candidate, error);
    if (!error && searchable_by_all(real)) return real.string();
  }
  throw std::runtime_error("e2e harness: neither " + base +
                           " nor /tmp can be searched by other users");
}

void set_mode(const std::string& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) != 0) fail("chmod " + path);
}

// Writing to a child that has already exited must fail with EPIPE rather
// than kill the test binary.
void ignore_sigpipe() {
  static const bool done = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

}  // namespace

std::string RunResult::describe() const {
  std::ostringstream text;
  if (timed_out)
    text << "killed after the time limit";
  else if (signal != 0)
    text << "ended by signal " << signal;
  else
    text << "exited with status " << status;
  return text.str();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_),
      in_fd_(other.in_fd_),
      out_fd_(other.out_fd_),
      err_fd_(other.err_fd_),
      stdin_text_(std::move(other.stdin_text_)),
      keep_stdin_open_(other.keep_stdin_open_),
      deadline_(other.deadline_) {
  other.pid_ = -1;
  other.in_fd_ = other.out_fd_ = other.err_fd_ = -1;
}

Process::~Process() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  close_fd(in_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
}

RunResult Process::wait() {
  RunResult result;
  size_t written = 0;
  if (stdin_text_.empty() && !keep_stdin_open_) close_fd(in_fd_);
  while (out_fd_ >= 0 || err_fd_ >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(pid_, SIGKILL);
      break;
    }
    pollfd fds[3];
    int count = 0;
    if (out_fd_ >= 0) fds[count++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0) fds[count++] = {err_fd_, POLLIN, 0};
    bool feeding = in_fd_ >= 0 && written < stdin_text_.size();
    if (feeding) fds[count++] = {in_fd_, POLLOUT, 0};
    int ready = ::poll(fds, count, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) fail("poll");
    for (int i = 0; i < count && ready > 0; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd_) {
        ssize_t n = ::write(in_fd_, stdin_text_.data() + written, stdin_text_.size() - written);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n > 0) written += static_cast<size_t>(n);
        if (n < 0 || written == stdin_text_.size()) {
          if (!keep_stdin_open_ || n < 0) close_fd(in_fd_);
        }
        continue;
      }
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (fds[i].fd == out_fd_)
          close_fd(out_fd_);
        else
          close_fd(err_fd_);
      } else {
        (fds[i].fd == out_fd_ ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0)
    if (errno != EINTR) fail("waitpid");
  pid_ = -1;
  close_fd(in_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

Sandbox::Sandbox(Access access) : access_(access), binary_(TELVANE_BINARY) {
  std::string templ = sandbox_base(access) + "/telvane-e2e.XXXXXX";
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) fail("mkdtemp " + templ);
  root_ = buffer.data();
  cwd_ = root_ + "/run";
  tmp_ = root_ + "/tmp";
  try {
    fs::create_directory(cwd_);
    fs::create_directory(tmp_);
    if (access == Access::other_users) {
      // Runs as nobody start a copy of the binary kept here, not the built
      // one: the checkout, and with it the build directory, may lie below a
      // directory that only its owner can enter (one made by mktemp -d, or
      // root's home), where the unprivileged user cannot reach the binary.
      // The binary needs no other file of the build. The modes are set
      // explicitly so that no umask can take them away.
      std::string bin = root_ + "/bin";
      fs::create_directory(bin);
      binary_ = bin + "/" + kProgramName;
      fs::copy_file(TELVANE_BINARY, binary_);
      set_mode(binary_, 0755);
      set_mode(bin, 0755);
      set_mode(root_, 0755);
      set_mode(cwd_, 0777);
      set_mode(tmp_, 0777);
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Sandbox::write(const std::string& name, const std::string& content) const {
  write_file(path(name), content);
}

std::string Sandbox::read(const std::string& name) const {
  return read_file(path(name)).value_or("");
}

void Sandbox::make_dir(const std::string& name) const {
  fs::create_directories(path(name));
}

Process Sandbox::start(const Invocation& invocation) const {
  if (invocation.as_nobody && access_ != Access::other_users)
    throw std::logic_error("e2e harness: as_nobody needs a Sandbox(Sandbox::Access::other_users)");
  ignore_sigpipe();
  // Another program (telvane-show) runs from where it was built, under its
  // file name.
  const std::string& program = invocation.program;
  const std::string binary = program.empty() ? binary_ : program;
  const std::string exec_failed = "e2e harness: cannot execute " + binary + "\n";
  std::vector<std::string> argv_texts{program.empty() ? kProgramName
                                                      : program.substr(program.rfind('/') + 1)};
  argv_texts.insert(argv_texts.end(), invocation.args.begin(), invocation.args.end());
  std::vector<std::string> env_texts =
      build_environment(invocation.tmp.empty() ? tmp_ : invocation.tmp, root_, invocation);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);
  std::string dir = invocation.cwd.empty() ? cwd_ : invocation.cwd;

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(err_pipe, O_CLOEXEC) != 0)
    fail("pipe2");
  int out_file = -1;
  if (!invocation.stdout_path.empty()) {
    out_file =
        ::open(invocation.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out_file < 0) fail("cannot open " + invocation.stdout_path);
  }
  pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec. SIGXFSZ is left in its
    // default state, so a run that survives a file size limit shows that
    // the binary itself turns the signal into a failing write.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    // The interrupt signals start in their default state and unblocked,
    // whatever the test was started with (a background job ignores
    // SIGINT), so that what a run does with them is the binary's own.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int out_fd = out_file >= 0 ? out_file : out_pipe[1];
    if (::dup2(in_pipe[0], 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_pipe[1], 2) < 0)
      ::_exit(126);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (invocation.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(invocation.file_size_limit),
                   static_cast<rlim_t>(invocation.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (invocation.as_nobody && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(126);
    }
    ::execve(binary.c_str(), argv.data(), envp.data());
    ssize_t ignored = ::write(2, exec_failed.data(), exec_failed.size());
    (void)ignored;
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (out_file >= 0) ::close(out_file);
  Process process;
  process.pid_ = pid;
  process.in_fd_ = in_pipe[1];
  process.out_fd_ = out_pipe[0];
  process.err_fd_ = err_pipe[0];
  ::fcntl(process.in_fd_, F_SETFL, O_NONBLOCK);
  process.stdin_text_ = invocation.stdin_text;
  process.keep_stdin_open_ = invocation.keep_stdin_open;
  process.deadline_ = std::chrono::steady_clock::now() + invocation.timeout;
  return process;
}

std::vector<std::string> list_tree(const std::string& dir) {
  std::vector<std::string> entries;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return entries;
  for (auto it = fs::recursive_directory_iterator(dir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::string relative = it->path().lexically_relative(dir).generic_string();
    std::string shown;
    // Replace each path component that names a private work directory.
    std::istringstream parts(relative);
    for (std::string part; std::getline(parts, part, '/');) {
      if (!shown.empty()) shown += '/';
      shown += is_work_dir_name(part) ? kWorkDirShown : part;
    }
    if (it->is_directory() && !it->is_symlink()) shown += '/';
    entries.push_back(shown);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> find_work_dirs(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    if (it->is_directory() && is_work_dir_name(it->path().filename().string()))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<std::string> read_file(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) fail("cannot write " + path);
}

std::string banner() {
  const std::string rule(63, '-');
  return rule + "\nTelvane V4.3 : VORN MIB Data Compiler\n" + rule + "\n";
}

std::string module_text(const std::string& name, const std::string& body) {
  return name + " DEFINITIONS ::= BEGIN\n" + body + "END\n";
}

std::string reported_work_dir(const std::string& err) {
  const std::string lead = "Work files: '";
  size_t at = err.find(lead);
  if (at == std::string::npos) return "";
  at += lead.size();
  size_t end = err.find("'\n", at);
  return end == std::string::npos ? "" : err.substr(at, end - at);
}

}  // namespace telvane::e2e
