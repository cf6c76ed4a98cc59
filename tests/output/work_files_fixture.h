// Work files for the output writer tests, built by hand in the formats that
// the tree, tree index and enumeration passes write.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/run_context.h"
#include "support/test_support.h"

namespace telvane::testing {

// One object of the tree, as the reduction writes it.
struct Row {
  int number;
  std::string name;
  int parent_uid;
  int uid;
  int flags;
  int type;
  int access;
  std::string parent;
  bool wide;
};

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  int size = std::snprintf(nullptr, 0, fmt, args...);
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), fmt, args...);
  text.resize(static_cast<size_t>(size));
  return text;
}

inline std::string quoted(const std::string& name) {
  return "\"" + name + "\"";
}

inline std::string tree_row(const Row& r) {
  const char* fmt = r.wide ? "{ %10d , %-40s , %3d , %3d , %3d , %3d , %3d , %-30s },\n"
                           : "{ %10d , %-40s , %3d ,% 3d ,% 3d , %3d , %3d , %-30s },\n";
  return format(fmt, r.number, quoted(r.name).c_str(), r.parent_uid, r.uid, r.flags, r.type,
                r.access, quoted(r.parent).c_str());
}

inline std::string tree_rows(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& r : rows)
    text += tree_row(r);
  return text;
}

// Entries "%6d, ", seven to a line.
inline std::string tree_index(const std::vector<int>& positions) {
  std::string text;
  for (size_t i = 0; i < positions.size(); ++i) {
    text += format("%6d, ", positions[i]);
    if (i % 7 == 6) text += "\n";
  }
  return text;
}

inline std::string index_row(int first, int count, const std::string& name) {
  return format("{ %5d , %5d , %-24s },\n", first, count, quoted(name).c_str());
}

inline std::string value_comment(const std::string& name) {
  return format("/*                               \"%s\" */\n", name.c_str());
}

// A value read from the source: "   %s , \n" with the item in quotes.
inline std::string source_value(const std::string& item) {
  return format("   %s , \n", quoted(item).c_str());
}

// The four built-in blocks with the given modules for mcCurrentMIB.
inline std::string builtin_index(int module_count) {
  return index_row(0, 4, "EntryStatus") + index_row(4, 6, "RowStatus") +
         index_row(10, 2, "TruthValue") + index_row(12, module_count, "mcCurrentMIB");
}

inline std::string builtin_values(const std::vector<std::string>& modules) {
  std::string text = value_comment("EntryStatus") +
                     "   \"valid(1)\"        ,\n"
                     "   \"creatRequest(2)\"  ,\n"
                     "   \"underCreation(3)\" ,\n"
                     "   \"invalid(4)\"       ,\n" +
                     value_comment("RowStatus") +
                     "   \"active(1)\"        ,\n"
                     "   \"notInService(2)\"  ,\n"
                     "   \"notReady(3)\"      ,\n"
                     "   \"createAndGo(4)\"   ,\n"
                     "   \"createAndWait(5)\" ,\n"
                     "   \"distroy(6)\"       ,\n" +
                     value_comment("TruthValue") +
                     "   \"true(1)\"          ,\n"
                     "   \"false(2)\"         ,\n" +
                     value_comment("mcCurrentMIB");
  for (size_t i = 0; i < modules.size(); ++i)
    text += format("   \"%s(%d)\" ,\n", modules[i].c_str(), static_cast<int>(i + 1));
  return text;
}

struct WorkFiles {
  std::string tre, trx, enx, enm;
  int enum_total;
};

// The work files of the FOO-MIB example: the module FOO-MIB with the branch
// foo under enterprises and fooStatus SYNTAX INTEGER { up(1), down(2) }.
inline WorkFiles foo_mib() {
  std::vector<Row> rows = {
      {1, "/", 0, 0, 0, 5, 3, "internet", false},
      {1, "directory", 0, 0, 0, 5, 3, "/", false},
      {1, "enterprises", 0, 0, 0, 5, 3, "private", false},
      {1, "fooStatus", 1, 1, 0, 2, 1, "foo", false},
      {2, "mgmt", 0, 0, 0, 5, 3, "/", false},
      {3, "experimental", 0, 0, 0, 5, 3, "/", false},
      // The last row of the reduction (in name order) has the wide form.
      {4, "private", 0, 0, 0, 5, 3, "/", true},
      {98, "nmenv", 0, 0, 0, 5, 3, "/", false},
      {99, "foo", 0, 1, 0, 5, 3, "enterprises", false},
      {99, "nmAgentTable", 0, 0, 0, 48, 3, "/", false},
  };
  WorkFiles f;
  f.tre = tree_rows(rows);
  f.trx = tree_index({0, 4, 5, 6, 7, 8});
  f.enx = builtin_index(2) + index_row(14, 2, "fooStatus");
  f.enm = builtin_values({"ROOT-MIB", "FOO-MIB"}) +
          "/*                               \"fooStatus\" */\n" + source_value("up(1)") +
          source_value("down(2)");
  f.enum_total = 16;
  return f;
}

inline void install(RunContext& run, const WorkFiles& f) {
  write_file(run.work[WorkFile::tre], f.tre);
  write_file(run.work[WorkFile::trx], f.trx);
  write_file(run.work[WorkFile::enx], f.enx);
  write_file(run.work[WorkFile::enm], f.enm);
  run.enum_total = f.enum_total;
}

// `text` as a POSIX extended regular expression that matches it literally.
inline std::string literal_regex(const std::string& text) {
  std::string re;
  for (char c : text) {
    if (std::string(".[]{}()*+?^$|\\").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re;
}

}  // namespace telvane::testing
