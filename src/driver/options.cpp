// The command line: banner, options, usage text and the input-name prompt.
#include "driver/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/companion_format.h"
#include "base/database_format.h"
#include "base/diagnostics.h"
#include "base/escaped_bytes.h"
#include "base/file_failures.h"
#include "base/output_file.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/version.h"
#include "base/writer.h"
#include "imports/module_folders.h"
#include "imports/module_search.h"
#include "lint/lint_options.h"

namespace telvane::driver {

namespace {

constexpr const char* kRuleLine =
    "---------------------------------------------------------------\n";

const char* const kUsageLines[] = {
    "\n",
    "Usage: telvane [ (options) ] [-out (outfile)] (infile)\n\n",
    "Create the \"vorn.mdb\" file, containing MIB definitions\n",
    "for use by the VORN program. If no arguments are specified,\n",
    "the program prompts for the name of the input ASN.1 file\n",
    "(by default \"ASN.1\"). On the command line, one or more \n",
    "program options may be specified as follows:\n\n",
    "-check     Just check the syntax of the input file.\n",
    "-geninc    Generate a MIB C-include file to std output.\n",
    "-nomerge   Strictly use file IMPORT directives.\n",
    "-pedantic  Report and return bad status on any warning.\n",
    "-types     Output ASN.1 defined type information only.\n",
    "-verbose   Display detailed diagnostic information.\n",
    "-V2        Instantiate SNMP-V2 branches in root directory.\n",
    "-I dir     Search dir for the modules that the input imports.\n",
    "-m module  Also compile module, found in the -I directories.\n",
    "-m ALL     Also compile every module of the -I directories.\n",
    "-which     Show the file that holds each module named, or all.\n",
    "-big       Lift the capacities, for output not bound for VORN.\n",
    "-full      Also write the companion file (.mdf) beside the database.\n",
    "-lint      Check each file given (more than one may be) for mistakes.\n",
    "-d         Keep the work files and print their directory.\n",
    "-out file  Write the database to file instead of vorn.mdb.\n",
    "-help      Print this help message.\n",
    "\n",
};

[[noreturn]] void command_line_error(const char* message, const char* program) {
  std::fputs(message, stderr);
  fatal(1, "Type '%s -help' for help.\n", program);
}

// The database's name, given with -out or the default, must be writable
// before the run does any work, so that a directory or a folder that takes
// no file is found at once and not after the whole compile. The test never
// truncates an existing file and removes only a file that it created
// itself (base/output_file.h); a FIFO that nobody reads fails it instead of
// blocking the run.
void check_output_name(const std::string& name) {
  if (!output_name_writable(name)) fail(failures::kOutputName, name);
}

// The input must open for reading. A directory or a FIFO cannot be read as
// a file (a FIFO would also block the run), so both count as unopenable.
// The file stays open for the first pass, which reads what was checked.
// "Cannot open" alone does not tell why a directory, which plainly exists,
// is refused, so a second line says what it is.
void check_input_name(const std::string& name) {
  if (open_ahead(name)) return;
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) fail(failures::kInputFile, name);
  std::fprintf(stderr, failures::kInputFile.message, name.c_str());
  fatal(failures::kInputFile.status, "'%s' is a directory, not a MIB file.\n", name.c_str());
}

// -m's word for every module of the folders, as the peers spell it.
constexpr const char* kAllModules = "ALL";

// -out NAME, -I DIRS and -m MODULE: what the argument after the option is.
// Under -which nothing is written, so the -out name is not tried.
void take_output_name(Options& options, const char* name) {
  options.output_name = name;
  if (!options.which) check_output_name(options.output_name);
}
void take_import_dir(Options& options, const char* dirs) {
  for (std::string& dir : imports::split_folder_list(dirs))
    options.import_dirs.push_back(std::move(dir));
}
void take_module(Options& options, const char* module) {
  if (std::strcmp(module, kAllModules) == 0)
    options.all_modules = true;
  else
    options.extra_modules.emplace_back(module);
}

// An option is known by the first characters of its argument: -verbose, -vx
// and -v are all the verbose option. The prefixes are tried in this order and
// the first that matches wins, so -v2 is never taken for -v. An option sets
// its flag, or takes the next argument (and says so when there is none).
struct OptionPrefix {
  const char* prefix;
  bool Options::*flag;
  void (*take)(Options&, const char*);
  const char* missing;
};

constexpr OptionPrefix kOptionPrefixes[] = {
    {"-V2", &Options::v2_branches, nullptr, nullptr},
    {"-v2", &Options::v2_branches, nullptr, nullptr},
    {"-v", &Options::verbose, nullptr, nullptr},
    {"-n", &Options::nomerge, nullptr, nullptr},
    {"-t", &Options::types, nullptr, nullptr},
    {"-g", &Options::geninc, nullptr, nullptr},
    {"-c", &Options::check, nullptr, nullptr},
    {"-d", &Options::debug, nullptr, nullptr},
    {"-p", &Options::pedantic, nullptr, nullptr},
    {"-b", &Options::big, nullptr, nullptr},
    {"-f", &Options::full, nullptr, nullptr},
    {"-w", &Options::which, nullptr, nullptr},
    {"-o", nullptr, take_output_name, "!? - No output file specified.\n"},
    {"-I", nullptr, take_import_dir, "!? - No import directory specified.\n"},
    {"-m", nullptr, take_module, "!? - No module specified.\n"},
};

// The option that `arg` names, or nullptr when it is none (an input name).
const OptionPrefix* find_option(const char* arg) {
  for (const OptionPrefix& option : kOptionPrefixes)
    if (std::strncmp(arg, option.prefix, std::strlen(option.prefix)) == 0) return &option;
  return nullptr;
}

bool starts_with(const char* arg, const char* prefix) {
  return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// The options that only -lint takes: -exclude, -json, -sarif.
constexpr const char* kLintOnlyPrefixes[] = {"-e", "-j", "-s"};

bool is_lint_only(const char* arg) {
  for (const char* prefix : kLintOnlyPrefixes)
    if (starts_with(arg, prefix)) return true;
  return false;
}

// -full writes the companion beside the database, under a temporary name
// renamed into place, and names the database by its bytes as written: so
// both must be regular files (or links to one), or not exist yet. A FIFO or
// a device as the database is refused before any work is done.
void check_full_outputs(const Options& options) {
  for (const std::string& name : {options.output_name, companion_name_for(options.output_name)}) {
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      fatal(1, "!? - Option -full needs regular files: '%s' is none - Exiting.\n", name.c_str());
  }
}

// A name given with -out was checked when it was read.
void choose_database_mode(Options& options) {
  if (options.output_name.empty()) {
    options.output_name = kDefaultDatabaseName;
    check_output_name(options.output_name);
  }
  if (options.full) check_full_outputs(options);
  std::fprintf(stderr, "Creating local file '%s' - Standby ...\n", options.output_name.c_str());
  options.database_mode = true;
}

void write_usage() {
  for (const char* line : kUsageLines)
    std::fputs(line, stderr);
}

// Whether -which is among the options, wherever it stands: with it, the
// arguments that are no options are module names, so a second one is not
// "Too many files". The arguments are walked as parse_options walks them,
// an option's argument passed over.
bool asks_which(int argc, char** argv) {
  bool any = false;
  for (int i = 1; i < argc && !any; ++i)
    any = argv[i][0] == '-' && argv[i][1] == 'w';
  if (!any) return false;
  for (int i = 1; i < argc; ++i) {
    const OptionPrefix* option = find_option(argv[i]);
    if (option == nullptr) continue;
    if (option->flag == &Options::which) return true;
    if (option->flag == nullptr) ++i;
  }
  return false;
}

// Whether nothing at all stands at `path` (not even a broken link): then an
// input name may name a module instead.
bool nothing_named(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The folders of TELVANE_MIBDIRS follow those of -I; -verbose names the
// ones that cannot be read, which are left out.
void add_environment_folders(std::vector<std::string>& import_dirs, bool verbose) {
  std::vector<std::string> skipped;
  for (std::string& dir : imports::folders_from_environment(skipped))
    import_dirs.push_back(std::move(dir));
  if (verbose)
    for (const std::string& dir : skipped)
      std::fprintf(stderr, "Module folder of %s not read: '%s'\n", imports::kMibDirsVariable,
                   dir.c_str());
}

}  // namespace

void write_banner() {
  std::fputs(kRuleLine, stderr);
  std::fputs("Telvane V" TELVANE_VERSION_TEXT " : VORN MIB Data Compiler\n", stderr);
  std::fputs(kRuleLine, stderr);
}

void parse_options(int argc, char** argv, Options& options) {
  const char* program = argv[0];
  // Only the first argument is checked: one that starts with '-' and is no
  // option asks for help. Later ones are taken as input names.
  if (argv[1][0] == '-' && find_option(argv[1]) == nullptr && !is_lint_only(argv[1])) {
    write_usage();
    fatal(-1, "%s", "");
  }
  options.which = asks_which(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const OptionPrefix* option = find_option(arg);
    if (option == nullptr && is_lint_only(arg)) {
      std::fprintf(stderr, "!? - Option '%s' needs -lint.\n", arg);
      fatal(1, "Type '%s -help' for help.\n", program);
    }
    if (option != nullptr && option->flag != nullptr) {
      options.*(option->flag) = true;
    } else if (option != nullptr) {
      if (i + 1 >= argc) command_line_error(option->missing, program);
      option->take(options, argv[++i]);
    } else if (options.which) {
      options.which_modules.emplace_back(arg);
    } else if (options.input_name.empty()) {
      options.input_name = arg;
    } else {
      command_line_error("!? - Too many files specified.\n", program);
    }
  }
  if (options.input_name.empty() && !options.which)
    command_line_error("!? - No input file specified.\n", program);
  // The -I folders must all be readable; those of the variable need not.
  std::size_t given_dirs = options.import_dirs.size();
  add_environment_folders(options.import_dirs, options.verbose);
  // An input that names nothing may name a module of the folders.
  if (!options.which) {
    if (!options.import_dirs.empty() && nothing_named(options.input_name))
      options.input_is_module = true;
    else
      check_input_name(options.input_name);
  }
  for (std::size_t d = 0; d < given_dirs; ++d)
    if (!imports::directory_readable(options.import_dirs[d]))
      fatal(1, "!? - Cannot read directory '%s' - Exiting.\n", options.import_dirs[d].c_str());
  if (options.which) return;
  // -m names a module of the -I directories; without any, there is
  // nowhere to look.
  if ((!options.extra_modules.empty() || options.all_modules) && options.import_dirs.empty())
    fatal(1, "!? - No import directory (-I) given to find module '%s' - Exiting.\n",
          options.extra_modules.empty() ? kAllModules : options.extra_modules.front().c_str());
  if (options.geninc || options.types || options.check) return;
  choose_database_mode(options);
}

namespace {

// Reads the input name typed at the prompt from standard input. Line ends
// and the end of input finish it; blanks and tabs vanish from it.
std::string prompt_input_name() {
  std::string name = kDefaultInputName;
  int stored = 0;
  for (;;) {
    int c = std::getchar();
    if (c == EOF || c == '\n' || c == '\r') break;
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') continue;
    if (stored == 0) name.clear();
    name.push_back(static_cast<char>(c));
    if (++stored == static_cast<int>(kTextMax)) break;
  }
  return name;
}

}  // namespace

void prompt_for_options(Options& options) {
  std::fputs("Enter the name of input ASN.1 file, CR for default.\n", stdout);
  std::fputs("ENTER - ASN.1 FILE (CR=ASN.1)> ", stdout);
  std::fflush(stdout);
  options.input_name = prompt_input_name();
  // The folders of TELVANE_MIBDIRS hold for a prompted run too: the name
  // typed may then name a module of them.
  add_environment_folders(options.import_dirs, options.verbose);
  if (!options.import_dirs.empty() && nothing_named(options.input_name))
    options.input_is_module = true;
  else if (!path_exists(options.input_name))
    fail(failures::kPromptedName, options.input_name);
  choose_database_mode(options);
}

}  // namespace telvane::driver

namespace telvane::driver {

namespace {

// The options of -lint, told apart by their first characters like the
// others. -V2, -big and -nomerge change nothing that the checks see and are
// taken; the options of the outputs that -lint does not write are refused.
constexpr const char* kLintIgnoredPrefixes[] = {"-V2", "-v2", "-b", "-n"};
constexpr const char* kLintRefusedPrefixes[] = {"-o", "-m", "-g", "-t", "-c", "-d", "-f"};

// The options that take the next argument.
constexpr const char* kValuePrefixes[] = {"-o", "-I", "-m", "-e"};

template <size_t N>
bool starts_with_one_of(const char* arg, const char* const (&prefixes)[N]) {
  for (const char* prefix : prefixes)
    if (starts_with(arg, prefix)) return true;
  return false;
}

[[noreturn]] void lint_command_line_error(const std::string& message, const char* program) {
  std::fputs(message.c_str(), stderr);
  fatal(1, "Type '%s -help' for help.\n", program);
}

}  // namespace

bool lint_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) return false;
    if (starts_with(arg, "-l")) return true;
    if (starts_with_one_of(arg, kValuePrefixes)) ++i;
  }
  return false;
}

void parse_lint_options(int argc, char** argv, lint::LintOptions& options) {
  const char* program = argv[0];
  bool json = false;
  bool sarif = false;
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (files_only || arg[0] != '-') {
      options.files.emplace_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      files_only = true;
    } else if (starts_with(arg, "-l") || starts_with_one_of(arg, kLintIgnoredPrefixes)) {
      continue;
    } else if (starts_with(arg, "-v")) {
      options.verbose = true;
    } else if (starts_with(arg, "-p")) {
      options.pedantic = true;
    } else if (starts_with(arg, "-j")) {
      json = true;
    } else if (starts_with(arg, "-s")) {
      sarif = true;
    } else if (starts_with(arg, "-I")) {
      if (i + 1 >= argc) lint_command_line_error("!? - No import directory specified.\n", program);
      for (std::string& dir : imports::split_folder_list(argv[++i]))
        options.import_dirs.push_back(std::move(dir));
    } else if (starts_with(arg, "-e")) {
      if (i + 1 >= argc) lint_command_line_error("!? - No code specified for -exclude.\n", program);
      const lint::CodeInfo* code = lint::find_code(argv[++i]);
      if (code == nullptr)
        lint_command_line_error("!? - Unknown code '" + escaped(argv[i]) + "' for -exclude.\n",
                                program);
      options.excluded.push_back(code->code);
    } else if (starts_with_one_of(arg, kLintRefusedPrefixes)) {
      lint_command_line_error("!? - Option '" + escaped(arg) + "' cannot be used with -lint.\n",
                              program);
    } else {
      lint_command_line_error("!? - Unknown option '" + escaped(arg) + "'.\n", program);
    }
  }
  if (json && sarif)
    lint_command_line_error("!? - Options -json and -sarif cannot be used together.\n", program);
  options.format = json ? lint::Format::kJson : sarif ? lint::Format::kSarif : lint::Format::kText;
  if (options.files.empty()) lint_command_line_error("!? - No input file specified.\n", program);
  for (const std::string& dir : options.import_dirs)
    if (!imports::directory_readable(dir))
      fatal(1, "!? - Cannot read directory '%s' - Exiting.\n", dir.c_str());
  // The folders of TELVANE_MIBDIRS follow those of -I, as for a compilation.
  add_environment_folders(options.import_dirs, options.verbose);
}

}  // namespace telvane::driver
