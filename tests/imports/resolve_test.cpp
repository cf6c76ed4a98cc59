// The module search and the order of the files compiled ahead of the input:
// what is found where, in which order, and what is said about it.
#include "imports/resolve.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/run_context.h"
#include "support/test_support.h"

namespace telvane::imports {
namespace {

using telvane::testing::ScratchDir;

std::string module_source(const std::string& name, const std::string& imports = "",
                          const std::string& body = "") {
  std::string text = name + " DEFINITIONS ::= BEGIN\n";
  if (!imports.empty()) text += "IMPORTS " + imports + ";\n";
  return text + body + "END\n";
}

// A directory of module files and an input, resolved with -I on the
// directories given (the first, "mibs", by default).
struct Search {
  ScratchDir dir;
  Options options;
  RunContext run;
  std::string err;

  // The module indexes go to the scratch directory, never to the user's
  // cache.
  Search() {
    dir_named("mibs");
    setenv("TELVANE_CACHE_DIR", dir.file("cache").c_str(), 1);
  }
  ~Search() { unsetenv("TELVANE_CACHE_DIR"); }

  std::string dir_named(const std::string& name) {
    std::string path = dir.file(name);
    mkdir(path.c_str(), 0700);
    return path;
  }
  void file(const std::string& name, const std::string& text) { dir.write(name, text); }

  // A run of `input` with -I on `dirs`.
  void prepare(const std::string& input, const std::vector<std::string>& dirs = {"mibs"}) {
    run = RunContext();
    run.options = options;
    run.options.input_name = dir.write("in.mib", input);
    for (const std::string& d : dirs)
      run.options.import_dirs.push_back(dir.file(d));
  }

  // The files to compile, named relative to the scratch directory.
  std::vector<std::string> resolve(const std::string& input,
                                   const std::vector<std::string>& dirs = {"mibs"}) {
    prepare(input, dirs);
    ::testing::internal::CaptureStderr();
    resolve_imports(run);
    err = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> files;
    for (const SourceSegment& s : run.sources.segments)
      files.push_back(s.path.substr(dir.path().size() + 1) + (s.pulled_in ? "" : " (input)"));
    return files;
  }
};

TEST(ImportOrder, EveryModuleComesBeforeItsImporters) {
  Search s;
  s.file("mibs/A-MIB.txt", module_source("A-MIB", "x FROM SNMPv2-SMI"));
  s.file("mibs/B-MIB.mib", module_source("B-MIB", "a FROM A-MIB"));
  s.file("mibs/C-MIB", module_source("C-MIB", "b FROM B-MIB a FROM A-MIB"));
  std::vector<std::string> files = s.resolve(module_source("IN-MIB", "c FROM C-MIB b FROM B-MIB"));
  EXPECT_EQ(files, (std::vector<std::string>{"mibs/A-MIB.txt", "mibs/B-MIB.mib", "mibs/C-MIB",
                                             "in.mib (input)"}));
  EXPECT_EQ("", s.err);
}

TEST(ImportOrder, ACycleWithoutTypesIsTakenInTheOrderFirstMet) {
  Search s;
  s.file("mibs/C1-MIB.my", module_source("C1-MIB", "x FROM C2-MIB"));
  s.file("mibs/C2-MIB.smi", module_source("C2-MIB", "y FROM C1-MIB"));
  s.options.verbose = true;
  std::vector<std::string> files = s.resolve(module_source("IN-MIB", "x FROM C2-MIB"));
  EXPECT_EQ(files,
            (std::vector<std::string>{"mibs/C2-MIB.smi", "mibs/C1-MIB.my", "in.mib (input)"}));
  EXPECT_EQ("Importing module C2-MIB from '" + s.dir.file("mibs/C2-MIB.smi") + "'\n" +
                "Importing module C1-MIB from '" + s.dir.file("mibs/C1-MIB.my") + "'\n" +
                "NOTE: Import cycle among C2-MIB, C1-MIB: compiled as C2-MIB, C1-MIB, broken at "
                "imports that bring no type.\n",
            s.err);
  EXPECT_EQ(0, s.run.error_count);
}

// A module that uses a type of another module of its cycle comes after it:
// the one first met, and the input too, when the other uses its types.
TEST(ImportOrder, InACycleAModuleComesAfterTheTypesItUses) {
  Search s;
  s.file("mibs/C1-MIB.my", module_source("C1-MIB", "C2Type FROM C2-MIB"));
  s.file("mibs/C2-MIB.smi", module_source("C2-MIB", "y FROM C1-MIB"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "x FROM C1-MIB")),
            (std::vector<std::string>{"mibs/C2-MIB.smi", "mibs/C1-MIB.my", "in.mib (input)"}));
  s.file("mibs/A-MIB", module_source("A-MIB", "InType FROM IN-MIB"));
  s.options.verbose = true;
  std::vector<std::string> files = s.resolve(module_source("IN-MIB", "aNode FROM A-MIB"));
  EXPECT_EQ(files, (std::vector<std::string>{"in.mib (input)", "mibs/A-MIB"}));
  EXPECT_EQ(0, s.run.sources.input);
  EXPECT_EQ("Importing module A-MIB from '" + s.dir.file("mibs/A-MIB") + "'\n" +
                "NOTE: Import cycle among IN-MIB, A-MIB: compiled as IN-MIB, A-MIB, broken at "
                "imports that bring no type.\n",
            s.err);
}

// Where every import of a cycle brings a type, nothing can come first for
// its types: the order is the one first met, with the input last.
TEST(ImportOrder, ACycleOfTypesKeepsTheOrderFirstMet) {
  Search s;
  s.file("mibs/A-MIB", module_source("A-MIB", "InType FROM IN-MIB"));
  s.options.verbose = true;
  std::vector<std::string> files = s.resolve(module_source("IN-MIB", "AType FROM A-MIB"));
  EXPECT_EQ(files, (std::vector<std::string>{"mibs/A-MIB", "in.mib (input)"}));
  EXPECT_EQ("Importing module A-MIB from '" + s.dir.file("mibs/A-MIB") + "'\n" +
                "NOTE: Import cycle among IN-MIB, A-MIB: every import brings a type, compiled in "
                "the order first met.\n",
            s.err);
}

// -m ALL: every module of the folders from its own file, even where a
// file taken for another module holds a copy of it (pair.my's B-MIB), each
// file before the files that import from it, and the input last.
TEST(ImportOrder, AllModulesComeFromTheirOwnFilesBeforeTheInput) {
  Search s;
  s.file("mibs/A-MIB.txt", module_source("A-MIB", "x FROM B-MIB"));
  s.file("mibs/pair.my", module_source("A0-MIB") + module_source("B-MIB"));
  s.file("mibs/B-MIB.txt", module_source("B-MIB"));
  s.options.all_modules = true;
  EXPECT_EQ(s.resolve(module_source("IN-MIB")),
            (std::vector<std::string>{"mibs/B-MIB.txt", "mibs/A-MIB.txt", "mibs/pair.my",
                                      "in.mib (input)"}));
  EXPECT_EQ("", s.err);
}

TEST(ImportOrder, WhatNeedsNoFileIsNotLookedFor) {
  Search s;
  // The modules whose definitions the compiler holds, the input's own
  // modules and a module that imports from itself pull nothing in.
  s.file("mibs/SNMPv2-SMI", module_source("SNMPv2-SMI"));
  std::vector<std::string> files = s.resolve(
      module_source("IN-MIB",
                    "a FROM SNMPv2-SMI b FROM RFC1155-SMI c FROM IN-MIB d FROM ROOT-MIB") +
      module_source("IN2-MIB", "e FROM IN-MIB"));
  EXPECT_TRUE(files.empty());
  EXPECT_EQ("", s.err);
}

TEST(ImportOrder, StandardModulesThatDefineObjectsComeFromThePath) {
  Search s;
  s.file("mibs/RFC1213-MIB", module_source("RFC1213-MIB", "a FROM RFC1155-SMI"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "ifIndex FROM RFC1213-MIB")),
            (std::vector<std::string>{"mibs/RFC1213-MIB", "in.mib (input)"}));
}

TEST(ModuleSearch, ByFileNameFirstDirectoryFirst) {
  Search s;
  s.dir_named("more");
  s.file("mibs/A-MIB.my", module_source("A-MIB"));
  s.file("more/A-MIB", module_source("A-MIB"));
  s.file("more/B-MIB.txt", module_source("B-MIB"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "a FROM A-MIB b FROM B-MIB"), {"mibs", "more"}),
            (std::vector<std::string>{"mibs/A-MIB.my", "more/B-MIB.txt", "in.mib (input)"}));
}

// The first folder that holds the module decides, by file name or by
// header: the user's order of the folders is the precedence.
TEST(ModuleSearch, TheFirstFolderThatHoldsTheModuleDecides) {
  Search s;
  s.dir_named("more");
  s.file("mibs/holds-a.mib", module_source("A-MIB"));
  s.file("more/A-MIB", module_source("A-MIB"));
  s.file("mibs/second.mib", module_source("FIRST-MIB") + module_source("B-MIB"));
  s.file("more/B-MIB.txt", module_source("B-MIB"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "a FROM A-MIB b FROM B-MIB"), {"mibs", "more"}),
            (std::vector<std::string>{"mibs/holds-a.mib", "mibs/second.mib", "in.mib (input)"}));
}

TEST(ModuleSearch, ByHeaderWhenNoFileIsNamedForTheModule) {
  Search s;
  s.dir_named("more");
  // A file named for the module that does not hold it is passed over.
  s.file("mibs/H-MIB.txt", "not a module\n");
  s.file("mibs/binary", std::string("\0\1\2H-MIB DEFINITIONS ::= BEGIN\n", 30));
  s.file("mibs/empty", "");
  s.file("mibs/zz-holds-h.mib", module_source("H-MIB"));
  s.file("more/aa-holds-h.mib", module_source("H-MIB"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "h FROM H-MIB"), {"mibs", "more"}),
            (std::vector<std::string>{"mibs/zz-holds-h.mib", "in.mib (input)"}));
}

TEST(ModuleSearch, AFileOfSeveralModulesIsCompiledOnce) {
  Search s;
  s.file("mibs/TWO-MIB",
         module_source("TWO-MIB") + module_source("TWO-MORE-MIB", "x FROM TWO-MIB"));
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "a FROM TWO-MORE-MIB b FROM TWO-MIB")),
            (std::vector<std::string>{"mibs/TWO-MIB", "in.mib (input)"}));
}

TEST(ModuleSearch, ANameFromTheInputNeverLeavesTheDirectories) {
  Search s;
  s.file("outside.txt", module_source("OUT-MIB"));
  s.options.pedantic = true;
  EXPECT_TRUE(s.resolve(module_source("IN-MIB", "a FROM ../outside")).empty());
  EXPECT_EQ("!? - NOTE: Module '../outside' not found in the import directories\n", s.err);
}

TEST(MissingModule, TheInputsImportIsAWarning) {
  Search s;
  s.options.pedantic = true;
  EXPECT_TRUE(s.resolve(module_source("IN-MIB", "a FROM CISCO-SMI b FROM CISCO-SMI")).empty());
  EXPECT_EQ("!? - NOTE: Module 'CISCO-SMI' not found in the import directories\n", s.err);
  EXPECT_EQ(1, s.run.error_count);
}

TEST(MissingModule, APulledInModulesImportIsItsNote) {
  Search s;
  s.file("mibs/A-MIB", module_source("A-MIB", "x FROM GONE-MIB"));
  s.options.pedantic = true;
  s.resolve(module_source("IN-MIB", "a FROM A-MIB"));
  EXPECT_EQ("", s.err);
  EXPECT_EQ(0, s.run.error_count);
  s.options.verbose = true;
  s.resolve(module_source("IN-MIB", "a FROM A-MIB"));
  EXPECT_EQ("Importing module A-MIB from '" + s.dir.file("mibs/A-MIB") + "'\n" +
                s.dir.file("mibs/A-MIB") +
                ": !? - NOTE: Module 'GONE-MIB' not found in the import directories\n",
            s.err);
  EXPECT_EQ(0, s.run.error_count);
}

TEST(ExtraModules, ComeFirstWithWhatTheyImport) {
  Search s;
  s.file("mibs/A-MIB", module_source("A-MIB"));
  s.file("mibs/M-MIB", module_source("M-MIB", "a FROM A-MIB"));
  s.file("mibs/B-MIB", module_source("B-MIB"));
  s.options.extra_modules = {"M-MIB", "SNMPv2-TC"};
  EXPECT_EQ(s.resolve(module_source("IN-MIB", "b FROM B-MIB")),
            (std::vector<std::string>{"mibs/A-MIB", "mibs/M-MIB", "mibs/B-MIB", "in.mib (input)"}));
}

TEST(ExtraModules, OneThatNoDirectoryHoldsEndsTheRun) {
  Search s;
  s.options.extra_modules = {"NOPE-MIB"};
  s.prepare(module_source("IN-MIB"));
  EXPECT_EXIT(resolve_imports(s.run), ::testing::ExitedWithCode(1),
              "^!\\? - Module 'NOPE-MIB' not found in the import directories - Exiting.\n$");
}

// One more module than there are uids. With -big they all are compiled.
TEST(Capacity, MoreModulesThanUidsEndTheRun) {
  Search s;
  std::string imports;
  for (int i = 0; i < ModuleTable::kSlots; ++i) {
    std::string name = "M" + std::to_string(i) + "-MIB";
    s.file("mibs/" + name, module_source(name));
    imports += "x FROM " + name + "\n";
  }
  s.prepare(module_source("IN-MIB", imports));
  EXPECT_EXIT(resolve_imports(s.run), ::testing::ExitedWithCode(1),
              "^!\\? - MIB name table is full with the imported modules - Exiting.\n"
              "Use -big to lift this limit.\n$");

  s.options.big = true;
  EXPECT_EQ(s.resolve(module_source("IN-MIB", imports)).size(), ModuleTable::kSlots + 1u);
  EXPECT_EQ(s.err, "");
}

TEST(NoSearch, WithoutDirectoriesAndModulesNothingHappens) {
  Search s;
  s.file("mibs/A-MIB", module_source("A-MIB"));
  EXPECT_TRUE(s.resolve(module_source("IN-MIB", "a FROM A-MIB"), {}).empty());
  EXPECT_EQ("", s.err);
}

}  // namespace
}  // namespace telvane::imports
