// The enumeration pass: writes the built-in enumerations, then the named
// values of every enumerated INTEGER syntax of the token stream, into the
// index file enx and the value file enm.
#include "enums/enumerations.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/char_class.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/format.h"
#include "base/reader.h"
#include "base/run_context.h"
#include "base/short_text.h"
#include "base/source_map.h"
#include "base/writer.h"
#include "normalise/token_reader.h"
#include "tables/builtin_enumerations.h"
#include "tables/module_table.h"
#include "tables/standard_conventions.h"
#include "tables/standard_modules.h"
#include "tables/type_table.h"

namespace telvane::enums {

namespace {

using normalise::token_is;

// The longest name part of a value item; longer names are cut, with one
// "Truncated enum value" note per enumeration.
constexpr size_t kMaxValueName = 247;

// The name of enumerations met before any object head.
constexpr std::string_view kUnknownObject = "Unknown";

constexpr RowFormat kIndexRow{"{ %5d , %5d , %-24s },\n"};
constexpr RowFormat kBareNameComment{"/*                               \"%s\" */\n"};
// A value line: the item, quoted, between fixed texts ("   %s , \n").
constexpr std::string_view kValueLineStart = "   ";
constexpr std::string_view kValueLineEnd = " , \n";

// Written piece by piece: one of these goes out for every value, and the
// line has nothing to format.
void write_value_line(Writer& values, std::string_view item) {
  values.write(kValueLineStart.data(), kValueLineStart.size());
  values.write(item.data(), item.size());
  values.write(kValueLineEnd.data(), kValueLineEnd.size());
}

// Syntax names that are never enumerated, passed over without a search.
constexpr std::string_view kPlainSyntaxes[] = {"OCTET",    "DisplayString", "OBJECT", "STRING",
                                               "SEQUENCE", "Counter",       "Gauge",  "TimeTicks"};

// What a token is to the rules of the pass.
enum class Word {
  kOther,
  kImports,
  kRefiningHead,  // MODULE-COMPLIANCE or AGENT-CAPABILITIES
  kAssignment,    // "::="
  kIdentifier,    // of OBJECT IDENTIFIER
  kDescription,
  kObjectType,
  kTextualConvention,
  kOpenBrace,    // "{"
  kPlainSyntax,  // one of kPlainSyntaxes
};

// The kind of `token`. Every token of the input comes through here, so the
// switch on the length leaves most with a compare or two, not one for each
// word. (The check below the function makes sure that every word stands
// under its own length.)
constexpr Word word_of(std::string_view token) {
  switch (token.size()) {
    case 1:
      if (token == "{") return Word::kOpenBrace;
      break;
    case 3:
      if (token == "::=") return Word::kAssignment;
      break;
    case 5:
      if (token == "OCTET" || token == "Gauge") return Word::kPlainSyntax;
      break;
    case 6:
      if (token == "OBJECT" || token == "STRING") return Word::kPlainSyntax;
      break;
    case 7:
      if (token == "IMPORTS") return Word::kImports;
      if (token == "Counter") return Word::kPlainSyntax;
      break;
    case 8:
      if (token == "SEQUENCE") return Word::kPlainSyntax;
      break;
    case 9:
      if (token == "TimeTicks") return Word::kPlainSyntax;
      break;
    case 10:
      if (token == "IDENTIFIER") return Word::kIdentifier;
      break;
    case 11:
      if (token == "OBJECT-TYPE") return Word::kObjectType;
      if (token == "DESCRIPTION") return Word::kDescription;
      break;
    case 13:
      if (token == "DisplayString") return Word::kPlainSyntax;
      break;
    case 17:
      if (token == "MODULE-COMPLIANCE") return Word::kRefiningHead;
      break;
    case 18:
      if (token == "TEXTUAL-CONVENTION") return Word::kTextualConvention;
      if (token == "AGENT-CAPABILITIES") return Word::kRefiningHead;
      break;
  }
  return Word::kOther;
}

constexpr bool all_plain_syntaxes_found() {
  for (std::string_view name : kPlainSyntaxes)
    if (word_of(name) != Word::kPlainSyntax) return false;
  return true;
}

static_assert(all_plain_syntaxes_found() && word_of("{") == Word::kOpenBrace &&
                  word_of("::=") == Word::kAssignment && word_of("IMPORTS") == Word::kImports &&
                  word_of("IDENTIFIER") == Word::kIdentifier &&
                  word_of("OBJECT-TYPE") == Word::kObjectType &&
                  word_of("DESCRIPTION") == Word::kDescription &&
                  word_of("TEXTUAL-CONVENTION") == Word::kTextualConvention &&
                  tables::refines_other_objects("MODULE-COMPLIANCE") &&
                  word_of("MODULE-COMPLIANCE") == Word::kRefiningHead &&
                  tables::refines_other_objects("AGENT-CAPABILITIES") &&
                  word_of("AGENT-CAPABILITIES") == Word::kRefiningHead,
              "every word is found under its length");

// White space other than the line feed, which ends an item instead.
bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The names of the index rows stand in double quotes.
void write_index_row(Writer& index, int first, int count, std::string_view name) {
  index.print(kIndexRow, first, count, Quoted{name});
}

// Writes the four built-in blocks: EntryStatus, RowStatus, TruthValue and
// mcCurrentMIB (the modules of the compilation, ROOT-MIB first). enum_total
// starts from 0 here, whatever it held.
void write_builtin_enumerations(RunContext& run, Writer& index, Writer& values) {
  run.enum_total = 0;
  for (const tables::BuiltinEnumeration& block : tables::kBuiltinEnumerations) {
    write_index_row(index, run.enum_total, block.count, block.name);
    values.print(kBareNameComment, block.name);
    for (int i = 0; i < block.count; ++i)
      values.puts(block.lines[i]);
    run.enum_total += block.count;
  }

  // mcCurrentMIB: one value per module, numbered from 1 (ROOT-MIB).
  int modules = run.modules.current_module + 1;
  write_index_row(index, run.enum_total, modules, "mcCurrentMIB");
  values.print(kBareNameComment, "mcCurrentMIB");
  for (int uid = 0; uid < modules; ++uid)
    values.printf("   \"%s(%d)\" ,\n", run.modules.names[uid].c_str(), uid + 1);
  run.enum_total += modules;
}

// The input ends inside an enumeration: the note, and the count of the
// values written. At the end of a pulled-in file, or of the input when
// files follow it, its lines stay in the value list, so they are counted
// for the values of the files after it to keep their places. (Out of the
// loop of read_enum_values, which reads every value of a run.)
[[gnu::noinline]] void report_end_of_values(RunContext& run, const Reader& in, int count) {
  NotePlace at = place_of_end(run.sources, in);
  report(run, DiagnosticKind::ERROR, at, "!? - Unexpected end of file.\n");
  const SourceMap& map = run.sources;
  if (map.is_pulled_in(at.segment) || map.followed(at.segment)) run.enum_total += count;
}

// The value item being read, name(number): its text so far after an
// opening double quote, whether the parentheses of its number are open, and
// whether a name of the enumeration was cut.
struct ValueItem {
  std::string text = "\"";
  bool in_parens = false;
  bool cut = false;

  // Drops what was read of the item; the next character starts a new one.
  void abandon() {
    text = "\"";
    in_parens = false;
  }
  void open_number() {
    text.push_back('(');
    in_parens = true;
  }
  // Inside the parentheses only digits belong, and a '-' right after the
  // '(' as a sign; anything else abandons the item.
  void add_number_char(int c) {
    if (is_digit(c) || (c == '-' && text.back() == '('))
      text.push_back(static_cast<char>(c));
    else
      abandon();
  }
  // The name part is cut at kMaxValueName characters.
  void add_name_char(int c) {
    if (text.size() - 1 >= kMaxValueName)
      cut = true;
    else
      text.push_back(static_cast<char>(c));
  }
  // The ")" that completes the item: it is written as one value line when
  // there is a value file. Returns the number of lines written.
  int close(Writer* values) {
    text += ")\"";
    int written = 0;
    if (values != nullptr) {
      write_value_line(*values, text);
      written = 1;
    }
    abandon();
    return written;
  }
};

// Reads the items of an enumeration, from just after its "{" up to the
// closing "}", and writes each complete item name(number) as one value
// line. An item is abandoned by a line feed inside it or by anything but
// digits inside its parentheses (a '-' right after the '(' is a sign). Name
// parts are cut at kMaxValueName characters. Result: the number of value
// lines written, or 0 when the input ends first. Without `values` the items
// are read and not written (and the result is 0).
int read_enum_values(RunContext& run, Reader& in, Writer* values) {
  ValueItem item;
  int count = 0;
  for (;;) {
    int c = in.get();
    if (c == EOF) {
      report_end_of_values(run, in, count);
      return 0;
    }
    if (c == '\n') {
      item.abandon();
    } else if (c == '(') {
      item.open_number();
    } else if (c == ')' && item.in_parens) {
      count += item.close(values);
    } else if (c == '}') {
      if (item.cut)
        report_at_line(run, DiagnosticKind::ERROR, in,
                       "!? - NOTE: Truncated enum value (Near line: %ld)\n");
      return count;
    } else if (is_blank(c) || c == ',') {
      // Separators between and inside items.
    } else if (item.in_parens) {
      item.add_number_char(c);
    } else {
      item.add_name_char(c);
    }
  }
}

// The values of a named type are written once; objects of the type point
// at them through the type's entry. The type itself gets no index row.
void read_named_enumeration(RunContext& run, const std::string& name, Reader& in, Writer& values) {
  values.print(kBareNameComment, name);
  int count = read_enum_values(run, in, &values);
  int found = tables::find_type(run, name.c_str());
  if (found >= 0) {
    TypeEntry& entry = run.types.entries[found];
    entry.enum_index = run.enum_total;
    entry.enum_count = count;
  }
  run.enum_total += count;
}

// Reads the next word with the "%s" read and enters it into the history.
// At the end of input the word is empty (and is not entered).
bool read_and_push_word(RunContext& run, Reader& in, std::string& word) {
  bool found = in.read_word(word);
  normalise::push_token(run, word);
  return found;
}

// Called at X ::= TEXTUAL-CONVENTION. The search for SYNTAX runs on past
// the convention until a SYNTAX comes. Words are compared whole, even those
// too long for the history. Result: -1 when the input ends before a SYNTAX,
// else 0.
int read_text_convention_enumeration(RunContext& run, const std::string& name, Reader& in,
                                     Writer& values) {
  std::string word;
  do {
    if (!read_and_push_word(run, in, word)) {
      report(run, DiagnosticKind::ERROR, place_of_end(run.sources, in),
             "!? - NOTE: No syntax for '%s' text-convention.\n", name.c_str());
      return -1;
    }
  } while (word != "SYNTAX");
  read_and_push_word(run, in, word);
  if (word != "INTEGER") return 0;
  read_and_push_word(run, in, word);
  if (word != "{") return 0;
  read_named_enumeration(run, name, in, values);
  return 0;
}

// The state of one pass over the token stream.
struct EnumPass {
  RunContext& run;
  Reader& in;
  Writer& index;
  Writer& values;
  ShortText object_name = kUnknownObject;
  // Inside a MODULE-COMPLIANCE or AGENT-CAPABILITIES, up to its "::=" or the
  // next object name: its syntaxes refine objects defined elsewhere and give
  // no enumerations.
  bool refining = false;
  // With -I or -m: the module of the reading position, and the next entry
  // of the run's module starts.
  int module = 0;
  size_t next_module_start = 0;
};

// Whether the object in hand gets the values about to be written. Always,
// unless imported modules are compiled with the input: then only an object
// whose row the tree kept for this module, or, in a module compiled whole,
// one without any row of its name (as alone). So an object that the
// reduction merged into another module's row, or that a pulled-in module
// left out, gives no values.
bool object_keeps_values(EnumPass& pass) {
  RunContext& run = pass.run;
  if (!run.options.searches_imports()) return true;
  const std::vector<ModuleStart>& starts = run.sources.module_starts;
  long line = pass.in.line();
  while (pass.next_module_start < starts.size() && starts[pass.next_module_start].line <= line)
    pass.module = starts[pass.next_module_start++].uid;
  std::string_view name = pass.object_name;
  if (run.tree_rows.has_row(name, pass.module)) return true;
  if (run.tree_rows.has_name(name)) return false;
  return tables::compiled_whole(run, pass.module);
}

// token[0] is the "{" of the current object's own values (after SYNTAX
// INTEGER, or after an enumerated type): they get their own index row, or
// are read and dropped when the object keeps no values.
void read_inline_enumeration(EnumPass& pass) {
  if (!object_keeps_values(pass)) {
    read_enum_values(pass.run, pass.in, nullptr);
    return;
  }
  pass.values.print(kBareNameComment, pass.object_name.view());
  int count = read_enum_values(pass.run, pass.in, &pass.values);
  write_index_row(pass.index, pass.run.enum_total, count, pass.object_name);
  pass.run.enum_total += count;
}

// The values of an enumerated convention of SNMPv2-TC, which the compiler
// holds, are written as a compiled module would have written them, the
// first time an object needs them.
void write_convention_values(EnumPass& pass, TypeEntry& entry) {
  if (!pass.run.options.searches_imports()) return;
  const tables::StandardConvention* convention = tables::standard_convention(entry.name);
  if (convention == nullptr || convention->value_count == 0) return;
  pass.values.print(kBareNameComment, entry.name);
  for (int i = 0; i < convention->value_count; ++i)
    write_value_line(pass.values, "\"" + std::string(convention->values[i]) + "\"");
  entry.enum_index = pass.run.enum_total;
  entry.enum_count = convention->value_count;
  pass.run.enum_total += convention->value_count;
}

// token[0] follows SYNTAX: when it names an enumerated type, the current
// object gets a row that points at the type's values, or, when the type is
// followed by a list of its own ({ ipv4(1), ipv6(2) }), the values of that
// list, which restricts the object to them.
void index_enumerated_syntax(EnumPass& pass, std::string_view syntax) {
  int found = tables::find_type(pass.run, syntax);
  if (found < 0) return;
  TypeEntry& entry = pass.run.types.entries[found];
  if (entry.code == INTEGER && entry.enum_count == 0) write_convention_values(pass, entry);
  if (entry.code != INTEGER || entry.enum_count == 0) return;
  normalise::Token brace;
  if (normalise::read_token_if(pass.in, brace,
                               [](std::string_view token) { return token_is(token, "{"); })) {
    normalise::push_token(pass.run, pass.in, brace);
    read_inline_enumeration(pass);
    return;
  }
  if (object_keeps_values(pass))
    write_index_row(pass.index, entry.enum_index, entry.enum_count, pass.object_name);
}

// token[0] is "{". After SYNTAX INTEGER the values belong to the current
// object (a refinement's values pass as ordinary tokens); after
// X ::= INTEGER they are the values of the type X. False when the brace
// follows neither: the token goes on to the syntax rule.
bool read_integer_enumeration(EnumPass& pass) {
  const TokenHistory& h = pass.run.history;
  if (!token_is(h[1], "INTEGER")) return false;
  if (token_is(h[2], "SYNTAX")) {
    if (!pass.refining) read_inline_enumeration(pass);
    return true;
  }
  if (!token_is(h[2], "::=")) return false;
  std::string type_name(h[3]);
  read_named_enumeration(pass.run, type_name, pass.in, pass.values);
  return true;
}

// Applies the first rule that matches the newest tokens of the history;
// `word` is what token[0] is. A rule whose later tokens do not match leaves
// the token to the rule after it, the syntax rule last. This is the pass's
// one dispatcher.
void apply_rules(EnumPass& pass, Word word) {
  TokenHistory& h = pass.run.history;
  switch (word) {
    case Word::kIdentifier:
      if (!token_is(h[1], "OBJECT")) break;
      pass.object_name = h[2];
      pass.refining = false;
      return;
    case Word::kDescription:
      // Quoted texts are reduced to a pair of quotes by now.
      if (pass.in.skip_past('"')) pass.in.skip_past('"');
      return;
    case Word::kObjectType:
      pass.object_name = h[1];
      pass.refining = false;
      return;
    case Word::kTextualConvention: {
      if (!token_is(h[1], "::=")) break;
      // A copy: the search for SYNTAX pushes tokens over slot 2.
      std::string type_name(h[2]);
      read_text_convention_enumeration(pass.run, type_name, pass.in, pass.values);
      return;
    }
    case Word::kOpenBrace:
      if (read_integer_enumeration(pass)) return;
      break;
    case Word::kPlainSyntax:
      return;
    case Word::kRefiningHead:
      pass.refining = true;
      break;
    case Word::kAssignment:
      pass.refining = false;
      break;
    case Word::kOther:
    case Word::kImports:
      break;
  }
  if (token_is(h[1], "SYNTAX") && !pass.refining) index_enumerated_syntax(pass, h[0]);
}

void read_enumerations(EnumPass& pass) {
  normalise::Token token;
  while (normalise::read_token(pass.in, token) == 0) {
    Word word = word_of(token.text());
    // Imported names are neither syntaxes nor object names.
    if (word == Word::kImports) {
      pass.in.skip_past(';');
      continue;
    }
    normalise::push_token(pass.run, pass.in, token);
    apply_rules(pass, word);
  }
}

}  // namespace

void extract_enumerations(RunContext& run, const std::string& fm5_path) {
  progress(run, "Parsing enumerated types.\n");
  Reader in;
  open_or_exit(in, fm5_path, failures::kWorkFileInput);
  Writer index;
  const std::string& enx_path = run.work[WorkFile::enx];
  create_or_exit(index, enx_path, failures::kWorkFileOutput);
  Writer values;
  const std::string& enm_path = run.work[WorkFile::enm];
  create_or_exit(values, enm_path, failures::kWorkFileOutput);

  write_builtin_enumerations(run, index, values);
  EnumPass pass{run, in, index, values};
  // One file at a time: an enumeration or an IMPORTS clause that a
  // pulled-in file leaves open ends with it.
  for_each_segment(run.sources, in, [&pass](int) {
    pass.object_name = kUnknownObject;
    pass.refining = false;
    read_enumerations(pass);
  });
  in.close();
  index.close();
  values.close();
}

}  // namespace telvane::enums
