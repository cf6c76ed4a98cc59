// Checking the inputs of a lint run in worker processes.
#include "driver/lint_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/diagnostics.h"
#include "base/run_context.h"
#include "driver/work_files.h"
#include "lint/codes.h"
#include "lint/lint_options.h"

namespace telvane::driver {

namespace {

// The environment variable that sets the number of processes.
constexpr const char* kJobsVariable = "TELVANE_LINT_JOBS";
constexpr int kMostJobs = 8;
// A count asked for through the environment variable is capped here and not at kMostJobs, so a
// user can go past the automatic limit of 8.
constexpr int kMostJobsAsked = 64;
// A worker pays for its start and for reading again the modules that the
// others read too: it is worth it from this many files and bytes on.
constexpr size_t kFilesPerJob = 8;
constexpr std::uint64_t kBytesPerJob = 1u << 20;

// The affinity mask comes first because it counts the processors this process may run on, which
// can be fewer than those online. The online count is used when the mask cannot be read, and the
// result is at least 1 either way.
int processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

// A path that cannot be examined, or that is no regular file, gives 0, so it adds nothing to the
// byte total in lint_jobs; cut_points raises it to 1.
std::uint64_t size_of(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
             ? static_cast<std::uint64_t>(info.st_size)
             : 0;
}

// The results travel as records: a length, then the record.
class Encoder {
 public:
  // Numbers travel in the machine's own byte order and width. That is enough because both ends of
  // the pipe are the same program, one forked from the other.
  void u32(std::uint32_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void i64(std::int64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void text(std::string_view t) {
    u32(static_cast<std::uint32_t>(t.size()));
    bytes_.append(t.data(), t.size());
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Reads back what Encoder wrote, in the same order. It holds only a view, so the bytes must
// outlive it. at_ never passes the end, which keeps the subtraction in the length tests from
// wrapping.
class Decoder {
 public:
  explicit Decoder(std::string_view bytes) : bytes_(bytes) {}

  bool u32(std::uint32_t& v) { return take(&v, sizeof v); }
  bool i64(std::int64_t& v) { return take(&v, sizeof v); }
  bool text(std::string& t) {
    std::uint32_t size = 0;
    // The length is compared with what remains instead of being added to at_, so a huge length
    // from a damaged record cannot overflow its way past the test.
    if (!u32(size) || bytes_.size() - at_ < size) return false;
    t.assign(bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  size_t at() const { return at_; }
  bool done() const { return at_ == bytes_.size(); }

 private:
  bool take(void* v, size_t size) {
    if (bytes_.size() - at_ < size) return false;
    std::memcpy(v, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }

  std::string_view bytes_;
  size_t at_ = 0;
};

// The order and width of the fields here are the format: decode must read the same ones in the
// same order, so a field added to one has to be added to the other.
void encode(const InputResult& r, Encoder& e) {
  e.u32(static_cast<std::uint32_t>(r.input));
  e.u32(static_cast<std::uint32_t>(r.files.size()));
  for (const lint::FileFindings& file : r.files) {
    e.u32(file.pulled_in ? 1 : 0);
    e.text(file.path);
    e.u32(static_cast<std::uint32_t>(file.findings.size()));
    for (const lint::Finding& f : file.findings) {
      e.i64(f.line);
      e.i64(f.column);
      e.u32(static_cast<std::uint32_t>(f.severity));
      e.text(f.code);
      e.text(f.message);
      e.text(f.hint);
    }
  }
}

bool decode(Decoder& d, InputResult& r) {
  std::uint32_t input = 0;
  std::uint32_t files = 0;
  if (!d.u32(input) || !d.u32(files)) return false;
  r.input = input;
  for (std::uint32_t i = 0; i < files; ++i) {
    lint::FileFindings file;
    std::uint32_t pulled_in = 0;
    std::uint32_t count = 0;
    if (!d.u32(pulled_in) || !d.text(file.path) || !d.u32(count)) return false;
    file.pulled_in = pulled_in != 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      lint::Finding f;
      std::int64_t line = 0;
      std::int64_t column = 0;
      std::uint32_t severity = 0;
      std::string code;
      if (!d.i64(line) || !d.i64(column) || !d.u32(severity) || !d.text(code) ||
          !d.text(f.message) || !d.text(f.hint))
        return false;
      // The code is looked up again so that the finding refers to the table's own id and not to
      // the local string, which is gone after this iteration. An unknown code, or a severity above
      // kStyle, rejects the whole record before the cast to the enumeration.
      const lint::CodeInfo* info = lint::find_code(code);
      if (info == nullptr || severity > static_cast<std::uint32_t>(lint::Severity::kStyle))
        return false;
      f.line = static_cast<long>(line);
      f.column = static_cast<long>(column);
      f.severity = static_cast<lint::Severity>(severity);
      f.code = info->id;
      file.findings.push_back(std::move(f));
    }
    r.files.push_back(std::move(file));
  }
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  // A pipe may take only part of the bytes at a time, so the loop goes on from where the last
  // write stopped. An interrupted write is tried again; any other failure gives false.
  while (left > 0) {
    ssize_t wrote = ::write(fd, p, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    p += wrote;
    left -= static_cast<size_t>(wrote);
  }
  return true;
}

void remove_worker_work_at_fatal(void* context, const FatalEnd&) {
  remove_work_files(*static_cast<const RunContext*>(context));
}

// A worker: checks inputs `first` to `last` (not included) with a work
// directory of its own and writes each result to `fd` as it is done.
void work(const lint::LintOptions& options, size_t first, size_t last, int fd) {
  // The inner block matters: it ends the checking and the memory files first, which puts the
  // directory's own paths back into the run context before remove_work_files uses them.
  RunContext work;
  AtFatal remove_work(remove_worker_work_at_fatal, &work);
  prepare_work_paths(work);
  {
    MemoryWorkFiles in_memory(work.work);
    Checking checking(options, work.work);
    for (size_t i = first; i < last; ++i) {
      Encoder record;
      encode(checking.check_input(i), record);
      // The length does not count its own four bytes: a record of 100 bytes travels as 104.
      std::uint32_t size = static_cast<std::uint32_t>(record.bytes().size());
      std::string framed(reinterpret_cast<const char*>(&size), sizeof size);
      framed += record.bytes();
      if (!write_all(fd, framed)) break;
    }
  }
  remove_work_files(work);
}

// A pid and fd of -1 mean that the worker was not started; receive and the wait then pass it over,
// and its inputs become failed checks.
struct Worker {
  size_t first = 0;
  size_t last = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string received;
};

// Cuts the inputs into `jobs` runs of about the same bytes (a file counts
// at least one byte).
std::vector<size_t> cut_points(const lint::LintOptions& options, int jobs) {
  std::vector<std::uint64_t> sizes;
  std::uint64_t total = 0;
  for (const std::string& path : options.files) {
    sizes.push_back(std::max<std::uint64_t>(1, size_of(path)));
    total += sizes.back();
  }
  std::vector<size_t> cuts{0};
  std::uint64_t running = 0;
  // A cut is made after the file that brings the running sum to the next equal share. With sizes
  // 5, 1, 1, 5 and two jobs the total is 12: after the second file 6 * 2 reaches 12 * 1, giving
  // cuts 0, 2, 4. One file makes at most one cut, so a large file near the end can leave fewer
  // runs than jobs: sizes 1, 1, 10 with three jobs give a single run.
  for (size_t i = 0; i < sizes.size(); ++i) {
    running += sizes[i];
    size_t made = cuts.size();
    if (made < static_cast<size_t>(jobs) &&
        running * static_cast<std::uint64_t>(jobs) >= total * made && i + 1 < sizes.size())
      cuts.push_back(i + 1);
  }
  cuts.push_back(options.files.size());
  return cuts;
}

// Reads every worker's pipe to its end, all at once, so that none waits on
// a full pipe.
void receive(std::vector<Worker>& workers) {
  size_t open = 0;
  for (const Worker& w : workers)
    open += w.fd >= 0;
  std::vector<pollfd> fds(workers.size());
  char block[1 << 16];
  while (open > 0) {
    // Each worker keeps its slot after its pipe is closed, since poll ignores an entry with a
    // negative descriptor.
    for (size_t i = 0; i < workers.size(); ++i)
      fds[i] = pollfd{workers[i].fd, POLLIN, 0};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < workers.size(); ++i) {
      // A hang-up can arrive while data is still in the pipe, so it only leads to a read; the pipe
      // is closed when read returns 0 or fails.
      if (workers[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      ssize_t got = ::read(workers[i].fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        workers[i].received.append(block, static_cast<size_t>(got));
        continue;
      }
      ::close(workers[i].fd);
      workers[i].fd = -1;
      --open;
    }
  }
}

// The results that worker `w` sent, then for each input it did not send,
// one that says its check ended.
void take_results(const lint::LintOptions& options, const Worker& w,
                  std::vector<InputResult>& results) {
  std::string_view bytes = w.received;
  size_t at = 0;
  size_t next = w.first;
  // Results are accepted only as an unbroken sequence from w.first. The first record that is cut
  // short, does not decode exactly to its end or carries another input's number stops the loop,
  // and that input and the later ones are filled in below.
  while (next < w.last && bytes.size() - at >= sizeof(std::uint32_t)) {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    if (bytes.size() - at - sizeof size < size) break;
    Decoder d(bytes.substr(at + sizeof size, size));
    InputResult r;
    if (!decode(d, r) || !d.done() || r.input != next) break;
    results.push_back(std::move(r));
    at += sizeof size + size;
    ++next;
  }
  for (; next < w.last; ++next) {
    InputResult r;
    r.input = next;
    lint::FileFindings file;
    file.path = options.files[next];
    lint::Finding f;
    f.code = lint::code_info(lint::Code::kCheckFailed).id;
    f.message = "the check of the file ended before it was done";
    file.findings.push_back(std::move(f));
    r.files.push_back(std::move(file));
    results.push_back(std::move(r));
  }
}

}  // namespace

// The five files are moved to memory together or not at all: paths are collected first and put
// into `work` only when all of them could be opened by name. The descriptors stay open as long as
// the object, because the /proc names stand for them.
MemoryWorkFiles::MemoryWorkFiles(WorkPaths& work) : work_(work), saved_(work) {
  constexpr WorkFile kTextPassFiles[] = {WorkFile::fm1, WorkFile::fm2, WorkFile::fm3, WorkFile::fm4,
                                         WorkFile::fm5};
  std::vector<std::string> paths;
  for (WorkFile f : kTextPassFiles) {
    int fd = memfd_create(kWorkFileNames[static_cast<int>(f)], MFD_CLOEXEC);
    if (fd < 0) break;
    // Kept before the name is tried, so that the destructor closes this descriptor even when the
    // attempt fails.
    fds_.push_back(fd);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    // The name must open as the file itself (a /proc that is mounted).
    int again = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (again < 0) break;
    ::close(again);
    paths.push_back(path);
  }
  if (paths.size() != sizeof kTextPassFiles / sizeof kTextPassFiles[0]) return;
  for (size_t i = 0; i < paths.size(); ++i)
    work.files[static_cast<size_t>(kTextPassFiles[i])] = paths[i];
}

MemoryWorkFiles::~MemoryWorkFiles() {
  // The paths go back before the descriptors are closed, so `work` never names a closed one. The
  // whole WorkPaths is restored, so other changes made to it in the meantime are undone too.
  work_ = saved_;
  for (int fd : fds_)
    ::close(fd);
}

int lint_jobs(const lint::LintOptions& options) {
  if (const char* asked = std::getenv(kJobsVariable)) {
    long long jobs = decimal_value(asked, kMostDecimalBound);
    if (jobs >= 1) return static_cast<int>(std::min<long long>(jobs, kMostJobsAsked));
  }
  std::uint64_t bytes = 0;
  for (const std::string& path : options.files)
    bytes += size_of(path);
  // The scarcest of the four decides. With 8 processors, 40 files and 3 MiB the limits are 8, 8, 5
  // and 3, so three jobs run. Fewer than 8 files, or less than 1 MiB, gives 0, which is raised to
  // 1, and run_lint then checks in its own process.
  std::uint64_t jobs = std::min<std::uint64_t>(
      {static_cast<std::uint64_t>(processors()), static_cast<std::uint64_t>(kMostJobs),
       options.files.size() / kFilesPerJob, bytes / kBytesPerJob});
  return static_cast<int>(std::max<std::uint64_t>(1, jobs));
}

std::vector<InputResult> check_in_workers(const lint::LintOptions& options, int jobs) {
  std::vector<size_t> cuts = cut_points(options, jobs);
  std::vector<Worker> workers;
  // What this process has buffered must not be written again by a worker.
  std::fflush(stdout);
  std::fflush(stderr);
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    Worker w;
    w.first = cuts[k];
    w.last = cuts[k + 1];
    int ends[2];
    if (pipe(ends) != 0) {
      workers.push_back(std::move(w));  // its inputs end up as failed checks
      continue;
    }
    pid_t pid = fork();
    if (pid == 0) {
      // A parent that went away makes the next write fail: the worker then
      // stops and removes its work directory.
      std::signal(SIGPIPE, SIG_IGN);
      ::close(ends[0]);
      // The read ends of earlier workers were inherited through fork. Left open here, they would
      // keep those pipes with a reader after the parent is gone, and the writes of those workers
      // would not fail.
      for (const Worker& other : workers)
        if (other.fd >= 0) ::close(other.fd);
      work(options, w.first, w.last, ends[1]);
      std::fflush(stderr);
      // _exit skips the exit handlers and static destructors inherited from the parent. It does
      // not flush stdio either, hence the flush of standard error just before.
      _exit(0);
    }
    ::close(ends[1]);
    // With the parent's copy of the write end closed, the worker holds the last one, so its exit
    // shows as end of file in receive.
    if (pid < 0) {
      ::close(ends[0]);
    } else {
      w.pid = pid;
      w.fd = ends[0];
    }
    workers.push_back(std::move(w));
  }
  // Reading comes before waiting: a worker blocked on a full pipe would not exit, and waitpid
  // would not return.
  receive(workers);
  std::vector<InputResult> results;
  for (const Worker& w : workers) {
    int status = 0;
    // The test also keeps -1 away from waitpid, where it means any child and would reap another
    // worker.
    if (w.pid > 0)
      while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
    take_results(options, w, results);  // one never started sent nothing
  }
  return results;
}

}  // namespace telvane::driver
