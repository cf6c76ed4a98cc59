// The run of -lint. Each file is read once (the text passes over it alone,
// then the grammar reader), whether it is given or imported, and each input
// is checked against the models of the modules it imports, found by the
// module search of -I. The state of a file's reading is its own (a run
// context per file), and a fatal failure in it (a work file that cannot be
// written) ends that file's check with a finding, not the run. Many files
// are checked by a few worker processes (lint_workers.h), each taking a run
// of the inputs; the findings are written in the order of the inputs.
#include "driver/lint_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "driver/lint_workers.h"
#include "driver/work_files.h"
#include "lint/checks.h"
#include "lint/library.h"
#include "lint/lint_options.h"
#include "lint/report.h"
#include "lint/resolver.h"

namespace telvane::driver {

namespace {

// The largest exit status.
constexpr int kMostStatus = 255;

bool file_id(const std::string& path, FileId& id) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  id = FileId(info.st_dev, info.st_ino);
  return true;
}

// A fatal exit of the run itself (standard output that cannot be written)
// removes the work directory on the way out.
void remove_work_at_fatal(void* context, const FatalEnd&) {
  remove_work_files(*static_cast<const RunContext*>(context));
}

// Writes the findings in the order of the inputs: each module that an input
// pulled in (under -verbose) once, before the first input that needed it,
// and counts the findings of the inputs.
class Report {
 public:
  explicit Report(const lint::LintOptions& options) : o_(options) { out_.use_stdout(); }

  void take(InputResult result) {
    for (lint::FileFindings& file : result.files) {
      if (file.pulled_in) {
        FileId id;
        bool known = file_id(file.path, id) ? !pulled_in_ids_.insert(id).second
                                            : !pulled_in_paths_.insert(file.path).second;
        if (known) continue;
      } else {
        count(file.findings);
      }
      if (o_.format == lint::Format::kText)
        lint::write_text(out_, file);
      else
        kept_.push_back(std::move(file));
    }
  }

  int write_end() {
    if (o_.format == lint::Format::kJson) lint::write_json(out_, kept_, totals_);
    if (o_.format == lint::Format::kSarif) lint::write_sarif(out_, kept_);
    out_.close();
    return totals_.counted > kMostStatus ? kMostStatus : totals_.counted;
  }

 private:
  void count(const std::vector<lint::Finding>& findings) {
    for (const lint::Finding& f : findings) {
      if (f.severity == lint::Severity::kError) ++totals_.errors;
      if (f.severity == lint::Severity::kWarning) ++totals_.warnings;
      if (f.severity == lint::Severity::kStyle) ++totals_.style;
      if (f.severity == lint::Severity::kError || o_.pedantic) ++totals_.counted;
    }
  }

  const lint::LintOptions& o_;
  Writer out_;
  std::set<FileId> pulled_in_ids_;
  std::set<std::string> pulled_in_paths_;
  std::vector<lint::FileFindings> kept_;
  lint::Totals totals_;
};

}  // namespace

Checking::Checking(const lint::LintOptions& options, const WorkPaths& work)
    : o_(options), library_(options.import_dirs, work), resolver_(library_) {
  for (const std::string& path : options.files) {
    FileId id;
    if (file_id(path, id)) inputs_.insert(id);
  }
}

Checking::~Checking() = default;

InputResult Checking::check_input(size_t index) {
  const std::string& path = o_.files[index];
  InputResult result;
  result.input = index;
  lint::LoadedFile& file = library_.load(path);
  lint::FileFindings found;
  found.path = path;
  auto known = checked_.find(&file);
  if (known != checked_.end()) {
    // A file given twice (under two names, perhaps) is reported twice.
    found.findings = known->second;
  } else if (!file.readable) {
    lint::Finding f;
    f.code = lint::code_info(lint::Code::kUnreadableFile).id;
    f.message = "cannot read the file: " + file.failure;
    found.findings.push_back(f);
  } else {
    found.findings = lint::check_file(resolver_, file, o_.pedantic);
    keep_reported(found.findings);
    checked_.emplace(&file, found.findings);
  }
  if (o_.verbose) check_pulled_in(result);
  result.files.push_back(std::move(found));
  release_done(file);
  return result;
}

// What is checked needs its reading no more; nor does a module pulled in
// that will not be checked (no -verbose, and no input).
void Checking::release_done(lint::LoadedFile& input) {
  if (input.readable) input.release_reading();
  for (; released_up_to_ < library_.files().size(); ++released_up_to_) {
    lint::LoadedFile& file = *library_.files()[released_up_to_];
    if (&file == &input || !file.readable || file.released()) continue;
    FileId id;
    bool is_input = file_id(file.path, id) && inputs_.count(id) != 0;
    if (!is_input) file.release_reading();
  }
}

// Each module pulled in so far, once, with its findings (which count
// nothing); checking one may pull in more, which come next.
void Checking::check_pulled_in(InputResult& result) {
  for (size_t i = 0; i < library_.files().size(); ++i) {
    const lint::LoadedFile* file = library_.files()[i].get();
    if (!reported_.insert(file).second) continue;
    FileId id;
    if (file_id(file->path, id) && inputs_.count(id) != 0) continue;
    lint::FileFindings found;
    found.path = file->path;
    found.pulled_in = true;
    if (file->readable) found.findings = lint::check_file(resolver_, *file, o_.pedantic);
    keep_reported(found.findings);
    result.files.push_back(std::move(found));
    if (file->readable) library_.files()[i]->release_reading();
  }
}

// Style findings show only under -pedantic; excluded codes never.
void Checking::keep_reported(std::vector<lint::Finding>& findings) const {
  std::vector<lint::Finding> kept;
  kept.reserve(findings.size());
  for (lint::Finding& f : findings)
    if ((o_.pedantic || f.severity != lint::Severity::kStyle) && !o_.excludes(f.code))
      kept.push_back(std::move(f));
  findings.swap(kept);
}

int run_lint(const lint::LintOptions& options) {
  int jobs = lint_jobs(options);
  if (jobs > 1) {
    std::vector<InputResult> results = check_in_workers(options, jobs);
    Report report(options);
    for (InputResult& result : results)
      report.take(std::move(result));
    return report.write_end();
  }
  // One work directory for the whole run; the passes of each file
  // overwrite the files of the one before.
  RunContext work;
  AtFatal remove_work(remove_work_at_fatal, &work);
  prepare_work_paths(work);
  int status;
  {
    MemoryWorkFiles in_memory(work.work);
    Checking checking(options, work.work);
    Report report(options);
    for (size_t i = 0; i < options.files.size(); ++i)
      report.take(checking.check_input(i));
    status = report.write_end();
  }
  remove_work_files(work);
  return status;
}

}  // namespace telvane::driver
