// The C include generator: writes the object tree and the enumerations to
// standard output as C arrays, copying the work files between fixed texts.
#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "base/database_format.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/version.h"
#include "base/writer.h"
#include "output/writers.h"

namespace telvane::output {

namespace {

// The banner and the version marker that open the include text; the code
// macros (write_code_macros) and kDeclarations follow it, before the rows
// of MIB_ref.
constexpr const char kPreamble[] =
    "/*\n"
    "* * * * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "*\n"
    "* --  VORN - V" TELVANE_VERSION_TEXT
    "\n"
    "* --  MANAGEMENT INFORMATION BASE (MIB) DEFINITIONS:\n"
    "*\n"
    "*  * * * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "*/\n"
    "int VERSION_" TELVANE_VERSION_NAME "_MIB_COMPILED_OUTPUT = 0;\n\n";

// After the code macros: the aliases, the two structure declarations.
constexpr const char kDeclarations[] =
    "\n"
    "#define TABLE        SEQUENCE\n"
    "#define ENTRY        BRANCH\n"
    "#define IDENTIFIER   BRANCH\n"
    "#define READ_CREATE  READ_WRITE\n"
    "\n"
    "typedef unsigned char BYTE;\n"
    "\n"
    "struct mib_struct\n"
    "{\n"
    "   int  number;    /* SNMP number of this object.    */\n"
    "   char *desc;     /* Unique textual description.    */\n"
    "   BYTE parent_uid;/* Unique ident for MIB of parent.*/\n"
    "   BYTE uid;       /* Unique ident for MIB.          */\n"
    "   BYTE flags;     /* Is name duplicated in MIB?     */\n"
    "   BYTE type;      /* Type of this object.           */\n"
    "   BYTE access;    /* How object may be accessed.    */\n"
    "   char *parent;   /* Link to parent description.    */\n"
    "};\n"
    "\n"
    "struct enum_index_struct\n"
    "{\n"
    "   int value;      /* Hashed index to enum_vals.     */\n"
    "   int count;      /* Number enum vals for object.   */\n"
    "   char *object;   /* Name of this object.           */\n"
    "};\n"
    "\n";

constexpr const char kObjectsHead[] =
    "struct mib_struct MIB_ref[] =\n"
    "{\n";
constexpr const char kObjectsTail[] =
    "\n"
    "{0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 }\n"
    "};\n\n";

constexpr const char kTreeIndexHead[] =
    "/*\n"
    "* Tree object number ranges are indexed as follows:\n"
    "*/\n"
    "int MIB_tree_index_ref[] =\n"
    "{\n";
constexpr const char kTreeIndexTail[] =
    "\n"
    "-1 };\n\n";

constexpr const char kEnumIndexHead[] =
    "/*\n"
    "* Enumerated values are indexed as follows:\n"
    "*/\n"
    "struct enum_index_struct MIB_enum_index_ref[] =\n"
    "{\n"
    "/*\n"
    "*    No: Count: Object name:\n"
    "*    --  ------ ------------\n"
    "*/\n";
// The closing row's value is the number of values in MIB_enum_vals_ref.
constexpr const char kEnumIndexClosingRow[] = "{ %5d , 0 , 0},\n";
constexpr const char kEnumIndexTail[] = "};\n\n";

constexpr const char kEnumValuesHead[] =
    "/*\n"
    "* Enumerated values are:\n"
    "*/\n"
    "char *MIB_enum_vals_ref[] =\n {\n";
constexpr const char kEnumValuesTail[] =
    "    0\n};\n"
    "\n/* END OF FILE */\n";

// "#define NAME 0X05 ", a macro for each type and access code. The codes
// of the universal types (below 0x40) are written with a capital X, the
// other type codes and the access codes with a small one, as the include
// has always spelled them.
void write_code_macro(Writer& out, const char* name, int code, bool capital_x) {
  out.printf("#define %-12s ", name);
  out.printf(capital_x ? "0X%02X \n" : "0x%02x \n", code);
}

void write_code_macros(Writer& out) {
  constexpr int kFirstApplicationType = 0x40;
  for (const TypeCodeName& type : kTypeCodeNames)
    write_code_macro(out, type.name, type.code, type.code < kFirstApplicationType);
  for (const AccessCodeName& access : kAccessCodeNames)
    write_code_macro(out, access.name, access.code, false);
}

// Writes the inside of a quoted name so that it stands in a C string
// literal: a backslash or a double quote is escaped, and a '?' after a '?'
// is written "\?", so that no trigraph ("??/" is a backslash to a C89
// compiler) can form.
void write_string_text(Writer& out, const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (c == '\\' || c == '"' || (c == '?' && i > 0 && text[i - 1] == '?')) out.put('\\');
    out.put(c);
  }
}

// A line of rows or values: every word that is a quoted name is written as
// a C string literal; the rest is copied.
void write_row_line(Writer& out, const std::string& line) {
  size_t i = 0;
  while (i < line.size()) {
    size_t end = i;
    while (end < line.size() && !is_space(static_cast<unsigned char>(line[end])))
      ++end;
    size_t size = end - i;
    if (size >= 2 && line[i] == '"' && line[end - 1] == '"') {
      out.put('"');
      write_string_text(out, line.data() + i + 1, size - 2);
      out.put('"');
    } else {
      out.write(line.data() + i, size);
    }
    while (end < line.size() && is_space(static_cast<unsigned char>(line[end])))
      out.put(line[end++]);
    i = end;
  }
}

// A comment line of the value list ("/*", the name, "*/"): a "*/" inside the
// name would end the comment early, so it is written "*\/".
void write_comment_line(Writer& out, const std::string& line) {
  size_t close = line.rfind("*/");
  for (size_t i = 0; i < line.size(); ++i) {
    out.put(line[i]);
    if (line[i] == '*' && i < close && line[i + 1] == '/') out.put('\\');
  }
}

// Copies a work file into the text line by line, each line made to stand
// as C: names can hold characters that a C string or comment cannot take as
// they are. Standard output is flushed first, so that what was written
// before stays in order with anything else on the stream even when the file
// cannot be opened and the run ends here.
void copy_work_file(Writer& out, const std::string& path, const FileFailure& failure) {
  out.flush();
  Reader in;
  open_or_exit(in, path, failure);
  std::string line;
  for (;;) {
    line.clear();
    bool ended =
        in.take_until('\n', [&line](const char* text, size_t size) { line.append(text, size); });
    if (line.compare(0, 2, "/*") == 0)
      write_comment_line(out, line);
    else
      write_row_line(out, line);
    if (!ended) return;
    in.get();
    out.put('\n');
  }
}

// The uids of a row that fit the C's BYTE fields.
constexpr int kMaxByteUid = 255;

// The first module uid of the rows of `tre_path` that a BYTE cannot hold,
// or -1. A row reads "{ number , name , parent_uid , uid , ...".
int first_wide_uid(const std::string& tre_path) {
  Reader in;
  open_or_exit(in, tre_path, failures::kWorkFileInput);
  in.skip_line_count();
  std::string_view word;
  while (in.read_word(word)) {
    for (int i = 0; i < 4; ++i)  // number , name ,
      in.read_word(word);
    int uids[2] = {0, 0};
    in.read_int(uids[0]);
    in.read_word(word);
    in.read_int(uids[1]);
    for (int uid : uids)
      if (uid > kMaxByteUid) return uid;
    if (!in.skip_past('\n')) break;
  }
  return -1;
}

// With -big a module uid can pass 255, which the one-byte uid of
// struct mib_struct would wrap: such a text is refused before any of it
// is written.
void refuse_wide_uids(const RunContext& run) {
  if (!run.options.big) return;
  int uid = first_wide_uid(run.work[WorkFile::tre]);
  if (uid < 0) return;
  const std::vector<std::string>& names = run.modules.names;
  const char* name = static_cast<size_t>(uid) < names.size() ? names[uid].c_str() : "";
  fatal(1, "!? - Module uid %d ('%s') is too big for the C include file (at most %d) - Exiting.\n",
        uid, name, kMaxByteUid);
}

}  // namespace

void write_c_include(RunContext& run) {
  const WorkPaths& work = run.work;
  refuse_wide_uids(run);
  Writer out;
  out.use_stdout();

  out.puts(kPreamble);
  write_code_macros(out);
  out.puts(kDeclarations);
  out.puts(kObjectsHead);
  copy_work_file(out, work[WorkFile::tre], failures::kWorkFileInput);
  out.puts(kObjectsTail);

  out.puts(kTreeIndexHead);
  copy_work_file(out, work[WorkFile::trx], failures::kWorkFileInput);
  out.puts(kTreeIndexTail);

  out.puts(kEnumIndexHead);
  copy_work_file(out, work[WorkFile::enx], failures::kWorkFileInput);
  out.put('\n');
  out.printf(kEnumIndexClosingRow, run.enum_total);
  out.puts(kEnumIndexTail);

  out.puts(kEnumValuesHead);
  copy_work_file(out, work[WorkFile::enm], failures::kIncludeValueList);
  out.puts(kEnumValuesTail);
  // Standard output stays open; what is buffered goes out here.
  out.close();
}

}  // namespace telvane::output
