// The case table: every directory under tests/e2e/cases is one run of the
// binary (or one run per variant), described by plain data files.
//
//   args             the arguments, one per line; an empty file means none
//   env              "NAME=VALUE" sets a variable, a bare "NAME" removes it
//   stdin            standard input, byte for byte (empty when absent)
//   mkdirs           directories to create in the run directory, one per line
//   expected_stdout  standard output (empty when absent)
//   expected_stderr  standard error (required)
//   expected_status  the exit status, 0 to 255 (required)
//   expected_files/  files that must stand in the run directory afterwards,
//                    compared byte for byte
//   expected_cwd     listing of the run directory afterwards; by default the
//                    input files, the mkdirs and the expected_files
//   expected_tmp     listing of TMP afterwards; by default empty
//   expected_work/   files that must stand in the run's private work
//                    directory afterwards (runs with -d)
//   anything else    an input file, copied into the run directory
//
// Variants: a file "args.NAME", "stdin.NAME", "env.NAME" or "mkdirs.NAME"
// makes a variant NAME of the case. A variant takes each file above as
// "FILE.NAME" where that exists and as FILE otherwise, so one set of
// expectations can serve several command lines. The plain case runs as
// well when one of args, stdin, env, mkdirs exists without a suffix.
//
// Placeholders in args, env, stdin, mkdirs and the expected texts:
//   @BANNER@  the three banner lines, without the last line feed
//   @TMP@     the run's TMP directory      @CWD@     the run directory
//   @SOURCE@  the source tree              @WORK@    the private work
//             directory, spelled as the run prints it after "Work files:"
// Listings use the form of list_tree: sorted, directories ending with '/',
// the private work directory shown as TLVwork.XXXXXX.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "e2e/harness.h"

namespace telvane::e2e {
namespace {

namespace fs = std::filesystem;

// Input files that make variants.
const char* const kVariantBases[] = {"args", "stdin", "env", "mkdirs"};
// Every name that is part of the case description rather than an input.
const char* const kReservedBases[] = {"args",
                                      "stdin",
                                      "env",
                                      "mkdirs",
                                      "expected_stdout",
                                      "expected_stderr",
                                      "expected_status",
                                      "expected_files",
                                      "expected_cwd",
                                      "expected_tmp",
                                      "expected_work"};

struct CaseVariant {
  std::string name;    // the case directory's name
  std::string suffix;  // the variant, empty for the plain case
};

// Names the case in gtest's messages.
void PrintTo(const CaseVariant& c, std::ostream* out) {
  *out << c.name << (c.suffix.empty() ? "" : " (" + c.suffix + ")");
}

std::string case_dir(const CaseVariant& c) {
  return std::string(TELVANE_E2E_CASES) + "/" + c.name;
}

// The base of a description file name ("args.help" -> "args"), or "" when
// the name is an input file.
std::string reserved_base(const std::string& name) {
  for (const char* base : kReservedBases) {
    std::string b = base;
    if (name == b || name.compare(0, b.size() + 1, b + ".") == 0) return b;
  }
  return "";
}

std::vector<std::string> dir_entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<CaseVariant> discover_cases() {
  std::vector<CaseVariant> cases;
  for (const std::string& name : dir_entries(TELVANE_E2E_CASES)) {
    std::set<std::string> suffixes;
    bool plain = false;
    for (const std::string& file : dir_entries(std::string(TELVANE_E2E_CASES) + "/" + name)) {
      for (const char* base : kVariantBases) {
        std::string b = base;
        if (file == b) plain = true;
        if (file.compare(0, b.size() + 1, b + ".") == 0) suffixes.insert(file.substr(b.size() + 1));
      }
    }
    if (plain || suffixes.empty()) cases.push_back({name, ""});
    for (const std::string& suffix : suffixes)
      cases.push_back({name, suffix});
  }
  return cases;
}

std::string test_name(const ::testing::TestParamInfo<CaseVariant>& info) {
  std::string text = info.param.name + (info.param.suffix.empty() ? "" : "_" + info.param.suffix);
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// Adds `path` and each directory above it to a listing.
void add_with_parents(std::set<std::string>& listing, const std::string& path, bool is_dir) {
  std::string entry = path;
  while (!entry.empty() && entry.back() == '/')
    entry.pop_back();
  if (entry.empty()) return;
  listing.insert(is_dir ? entry + "/" : entry);
  for (size_t slash = entry.rfind('/'); slash != std::string::npos; slash = entry.rfind('/')) {
    entry.erase(slash);
    listing.insert(entry + "/");
  }
}

class CaseRun {
 public:
  explicit CaseRun(const CaseVariant& c) : case_(c), dir_(case_dir(c)) {}

  void run() {
    set_up_inputs();
    Invocation invocation;
    if (auto args = description("args")) invocation.args = split_lines(expand(*args));
    if (auto env = description("env")) invocation.env = parse_env(expand(*env));
    invocation.stdin_text = expand(description("stdin").value_or(""));
    tmp_text_ = effective_tmp(invocation.env);
    result_ = sandbox_.run(invocation);
    SCOPED_TRACE("the run " + result_.describe());
    ASSERT_FALSE(result_.timed_out) << "the run hung\nstderr so far:\n" << result_.err;
    locate_work_dir();
    check_outputs();
    check_files();
    check_listings();
  }

 private:
  // The case file `base`, taken in its variant form when there is one.
  std::optional<std::string> description(const std::string& base) const {
    if (!case_.suffix.empty())
      if (auto text = read_file(dir_ + "/" + base + "." + case_.suffix)) return text;
    return read_file(dir_ + "/" + base);
  }

  std::string description_dir(const std::string& base) const {
    std::string variant = dir_ + "/" + base + "." + case_.suffix;
    if (!case_.suffix.empty() && fs::is_directory(variant)) return variant;
    return dir_ + "/" + base;
  }

  std::string expand(std::string text) const {
    std::string banner_lines = banner();
    banner_lines.pop_back();
    replace_all(text, "@BANNER@", banner_lines);
    replace_all(text, "@TMP@", sandbox_.tmp());
    replace_all(text, "@CWD@", sandbox_.cwd());
    replace_all(text, "@SOURCE@", TELVANE_SOURCE_DIR);
    replace_all(text, "@WORK@", work_text_);
    return text;
  }

  static std::vector<EnvChange> parse_env(const std::string& text) {
    std::vector<EnvChange> changes;
    for (const std::string& line : split_lines(text)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos)
        changes.push_back({line, std::nullopt});
      else
        changes.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return changes;
  }

  // The directory text the run takes its work directory from: TMP, else
  // TEMP, else /tmp.
  std::string effective_tmp(const std::vector<EnvChange>& env) const {
    std::optional<std::string> tmp = sandbox_.tmp(), temp;
    for (const EnvChange& change : env) {
      if (change.name == "TMP") tmp = change.value;
      if (change.name == "TEMP") temp = change.value;
    }
    if (tmp) return *tmp;
    if (temp) return *temp;
    return "/tmp";
  }

  void set_up_inputs() {
    for (const std::string& name : dir_entries(dir_)) {
      if (!reserved_base(name).empty()) continue;
      std::string content = read_file(dir_ + "/" + name).value_or("");
      sandbox_.write(name, content);
      add_with_parents(inputs_, name, false);
    }
    if (auto dirs = description("mkdirs")) {
      for (const std::string& name : split_lines(expand(*dirs))) {
        sandbox_.make_dir(name);
        add_with_parents(inputs_, name, true);
      }
    }
  }

  // Finds the private work directory that the run left, if any.
  void locate_work_dir() {
    std::string dir =
        tmp_text_.empty() || tmp_text_[0] != '/' ? sandbox_.cwd() + "/" + tmp_text_ : tmp_text_;
    std::vector<std::string> found = find_work_dirs(dir);
    work_text_ = "<no private work directory in TMP>";
    if (found.size() != 1) return;
    work_dir_ = found[0];
    std::string name = fs::path(work_dir_).filename().string();
    work_text_ = tmp_text_ + (!tmp_text_.empty() && tmp_text_.back() == '/' ? "" : "/") + name;
  }

  void check_outputs() {
    std::optional<std::string> status = description("expected_status");
    std::optional<std::string> err = description("expected_stderr");
    ASSERT_TRUE(status && err) << "expected_status and expected_stderr are required";
    EXPECT_EQ(std::stoi(*status), result_.status) << "exit status";
    EXPECT_EQ(expand(description("expected_stdout").value_or("")), result_.out)
        << "standard output";
    EXPECT_EQ(expand(*err), result_.err) << "standard error";
  }

  void check_files() {
    std::string expected_files = description_dir("expected_files");
    if (fs::is_directory(expected_files)) {
      for (const auto& entry : fs::recursive_directory_iterator(expected_files)) {
        if (entry.is_directory()) continue;
        std::string name = entry.path().lexically_relative(expected_files).generic_string();
        add_with_parents(expected_cwd_, name, false);
        std::optional<std::string> actual = read_file(sandbox_.path(name));
        ASSERT_TRUE(actual.has_value()) << name << " is missing";
        EXPECT_EQ(*read_file(entry.path().string()), *actual) << "contents of " << name;
      }
    }
    std::string expected_work = description_dir("expected_work");
    if (fs::is_directory(expected_work)) {
      ASSERT_FALSE(work_dir_.empty()) << "no private work directory was left in TMP";
      for (const std::string& name : dir_entries(expected_work)) {
        std::optional<std::string> actual = read_file(work_dir_ + "/" + name);
        ASSERT_TRUE(actual.has_value()) << "work file " << name << " is missing";
        EXPECT_EQ(*read_file(expected_work + "/" + name), *actual) << "work file " << name;
      }
    }
  }

  void check_listings() {
    std::set<std::string> cwd_default = inputs_;
    cwd_default.insert(expected_cwd_.begin(), expected_cwd_.end());
    std::string expected_cwd = description("expected_cwd")
                                   ? expand(*description("expected_cwd"))
                                   : join_lines({cwd_default.begin(), cwd_default.end()});
    EXPECT_EQ(expected_cwd, join_lines(list_tree(sandbox_.cwd()))) << "files in the run directory";
    EXPECT_EQ(expand(description("expected_tmp").value_or("")),
              join_lines(list_tree(sandbox_.tmp())))
        << "files in TMP";
  }

  CaseVariant case_;
  std::string dir_;
  Sandbox sandbox_;
  RunResult result_;
  std::set<std::string> inputs_;        // what the case put into the run directory
  std::set<std::string> expected_cwd_;  // the expected_files
  std::string tmp_text_;
  std::string work_dir_;
  std::string work_text_ = "<no private work directory in TMP>";
};

class Case : public ::testing::TestWithParam<CaseVariant> {};

TEST_P(Case, BehavesAsDescribed) {
  CaseRun(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Table, Case, ::testing::ValuesIn(discover_cases()), test_name);

}  // namespace
}  // namespace telvane::e2e
