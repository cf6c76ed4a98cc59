// The companion writer: reads the definitions of the run whole and writes,
// beside the database just written, what it knows of each row that a
// module defines and of each type: the companion file.
#include "smi/companion_writer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/char_class.h"
#include "base/checksum.h"
#include "base/companion_format.h"
#include "base/diagnostics.h"
#include "base/file_failures.h"
#include "base/output_file.h"
#include "base/run_context.h"
#include "base/writer.h"
#include "smi/byte_masks.h"
#include "smi/companion_out.h"
#include "smi/file_bytes.h"
#include "smi/model.h"
#include "smi/read_definitions.h"
#include "smi/resolve.h"
#include "smi/source_files.h"
#include "smi/texts.h"
#include "smi/token_stream.h"

namespace telvane::smi {

namespace {

// The kinds of the companion, in the order of Kind.
std::string_view kind_word(Kind kind) {
  size_t i = static_cast<size_t>(kind);
  return i < std::size(kKinds) ? kKinds[i] : kKindNode;
}

// The database as written: its bytes, for the digest, and the rows that
// its object records hold, by their module's uid, in the database's order.
struct WrittenDatabase {
  FileBytes file;
  std::string_view bytes;
  std::unordered_map<int, std::vector<std::string_view>> rows_of;
};

void read_whole_file(const std::string& path, WrittenDatabase& db) {
  FileBytes::Result result = db.file.load(path);
  if (result == FileBytes::Result::kCannotOpen) fail(failures::kWorkFileInput, path);
  if (result == FileBytes::Result::kReadError) fail(failures::kReadError, path);
  db.bytes = db.file.bytes();
}

// A plain decimal number of the database, 0 for anything else.
long number_of(std::string_view token) {
  long value = 0;
  for (char c : token) {
    if (c < '0' || c > '9' || value > 100000000) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The blanks of some bytes in order, found a block of bytes at a time.
class BlankScan {
 public:
  BlankScan(const char* p, const char* end) : end_(end) { load(p); }

  // The next blank after the one found before (the first from the start),
  // or the end when there is none.
  const char* next() {
    while (mask_ == 0) {
      if (end_ - block_ <= kBlock) return end_;  // the last block is read
      load(block_ + kBlock);
    }
    const char* blank = block_ + lowest_bit(mask_);
    mask_ &= mask_ - 1;
    return blank;
  }

 private:
  void load(const char* block) {
    block_ = block;
    if (end_ - block >= kBlock) {
      mask_ = byte_mask(block, ' ');
      return;
    }
    mask_ = 0;
    for (int i = 0; i < end_ - block; ++i)
      if (block[i] == ' ') mask_ |= std::uint64_t{1} << i;
  }

  const char* end_;
  const char* block_ = nullptr;
  std::uint64_t mask_ = 0;  // the blanks of the block not yet found
};

// The header line, the three counts, then eight tokens a record: number
// name parent_uid uid flags type access parent, each followed by a blank.
void read_database(const std::string& path, WrittenDatabase& db) {
  read_whole_file(path, db);
  std::string_view text(db.bytes);
  const char* p = text.data();
  const char* end = p + text.size();
  const void* feed = std::memchr(p, '\n', text.size());
  p = feed == nullptr ? end : static_cast<const char*>(feed) + 1;
  // Each token runs to the next blank, the last to the end; past the end
  // every token is empty.
  BlankScan blanks(p, end);
  auto next_token = [&p, end, &blanks]() {
    if (p == end) return std::string_view();
    const char* stop = blanks.next();
    std::string_view token(p, static_cast<size_t>(stop - p));
    p = stop == end ? end : stop + 1;
    return token;
  };
  long objects = number_of(next_token());
  next_token();
  next_token();
  // The rows of a module come mostly one after another.
  int last_uid = -1;
  std::vector<std::string_view>* rows = nullptr;
  for (long i = 0; i < objects && p != end; ++i) {
    next_token();
    std::string_view name = next_token();
    next_token();
    int uid = static_cast<int>(number_of(next_token()));
    for (int k = 0; k < 4; ++k)
      next_token();
    if (uid != last_uid || rows == nullptr) {
      rows = &db.rows_of[uid];
      last_uid = uid;
    }
    rows->push_back(name);
  }
}

// Writes the companion's records.
class CompanionWriter {
 public:
  CompanionWriter(Writer& out, Model& model, const SourceFiles& sources, const WrittenDatabase& db)
      : out_(out), m_(model), sources_(sources), db_(db), types_(model) {
    mark_definitions();
  }

  void write_all() {
    put(kCompanionTag);
    out_.put('\n');
    put(kCompanionDatabase);
    out_.put(' ');
    out_.number(static_cast<long>(db_.bytes.size()));
    out_.put(' ');
    put(checksum_hex(db_.bytes));
    out_.put('\n');
    for (size_t i = 0; i < m_.modules.size(); ++i)
      write_module(static_cast<int>(i));
    put(kCompanionEnd);
    out_.put(' ');
    out_.number(records_);
    out_.put('\n');
    out_.flush();
  }

 private:
  enum : std::uint8_t { kFirstOfName = 1, kRow = 2 };

  // Which definitions are found by their names (a name defined twice
  // gives the first), and which of those are rows of the database; and
  // the rows of each module that no definition is found for.
  void mark_definitions() {
    marks_.assign(m_.definitions.size(), 0);
    unmatched_.resize(m_.modules.size());
    for (size_t i = 0; i < m_.modules.size(); ++i) {
      const Module& mod = m_.modules[i];
      mod.by_name.for_each_definition(
          [this](int d) { marks_[static_cast<size_t>(d)] |= kFirstOfName; });
      auto rows = db_.rows_of.find(mod.uid);
      if (mod.uid < 1 || rows == db_.rows_of.end()) continue;
      for (std::string_view row : rows->second) {
        int d = m_.find(static_cast<int>(i), row);
        if (d >= 0) {
          marks_[static_cast<size_t>(d)] |= kRow;
        } else if (std::find(unmatched_[i].begin(), unmatched_[i].end(), row) ==
                   unmatched_[i].end()) {
          unmatched_[i].push_back(row);
        }
      }
    }
  }

  void put(std::string_view text) { out_.put(text); }
  void field(std::string_view key, std::string_view value) { out_.field(key, value); }
  // A word of a clause; a quoted text as its author wrote it.
  void field(std::string_view key, const Word& word) {
    if (!word.present()) return;
    if (!m_.is_quoted(word.token) || word.size == 0) {
      field(key, word.text());
      return;
    }
    long line = m_.tokens[static_cast<size_t>(word.token)].line;
    std::string_view kept = word.text();
    // Mostly in one walk; a text whose lines share less indentation than
    // the first of them has, or one too long for the room taken, as
    // TextAsWritten puts it together.
    if (out_.field_at_once(key, kept.size(), [&](auto&& piece) {
          return write_as_written_in_one_walk(kept, line, sources_, piece);
        }))
      return;
    TextAsWritten text(kept, line, sources_);
    out_.field_in_pieces(key, text.size(), [&text](auto&& piece) { text.write(piece); });
  }
  void header(std::string_view record, std::string_view module, std::string_view name,
              bool named = true) {
    out_.header(record, module, name, named);
    ++records_;
  }
  void line_of(int token) {
    if (token < 0) return;
    put(kKeyLine);
    out_.put(' ');
    out_.number(sources_.place(m_.tokens[static_cast<size_t>(token)].line).line);
    out_.put('\n');
  }

  void write_module(int index) {
    const Module& mod = m_.modules[static_cast<size_t>(index)];
    if (mod.name.size == 0) return;
    header(kRecordModule, mod.name.text(), {}, false);
    field(kKeyFile, sources_.file(mod.segment).path);
    field(kKeyLanguage, mod.language == Language::kSMIv1 ? "SMIv1" : "SMIv2");
    line_of(mod.name.token);
    if (mod.identity >= 0) {
      const Definition& id = m_.definitions[static_cast<size_t>(mod.identity)];
      const MoreClauses& c = id.clauses();
      field(kKeyIdentity, id.name.text());
      field(kKeyLastUpdated, c.last_updated);
      field(kKeyOrganization, c.organization);
      field(kKeyContactInfo, c.contact);
      field(kKeyDescription, id.description);
      for (const Revision& r : c.revisions) {
        field(kKeyRevision, r.date.text());
        field(kKeyRevisionDescription, r.description);
      }
    }
    for (int d : mod.definitions)
      write_definition(mod, d);
    // Rows that the module defines and this reader found no definition
    // for: an arc that the object pass named by its parent and number.
    for (std::string_view row : unmatched_[static_cast<size_t>(index)]) {
      header(kRecordObject, mod.name.text(), row);
      if (row.find('.') != std::string_view::npos) field(kKeyKind, kKindNode);
    }
  }

  void write_definition(const Module& mod, int index) {
    std::uint8_t marks = marks_[static_cast<size_t>(index)];
    if ((marks & kFirstOfName) == 0) return;
    const Definition& d = m_.definitions[static_cast<size_t>(index)];
    bool type = d.kind == Kind::kTextualConvention || d.kind == Kind::kType;
    if (!type && (marks & kRow) == 0) return;
    header(type ? kRecordType : kRecordObject, mod.name.text(), d.name.text());
    const MoreClauses& c = d.clauses();
    field(kKeyKind, kind_word(d.kind));
    line_of(d.name.token);
    field(kKeyStatus, d.status);
    field(kKeyAccess, d.access);
    if (d.syntax.present()) write_syntax(d);
    field(kKeyUnits, c.units);
    if (c.defval.present())
      field(kKeyDefval, c.defval_last >= c.defval.token
                            ? spelled_span(c.defval.token, c.defval_last)
                            : std::string_view());
    field(kKeyDescription, d.description);
    field(kKeyReference, d.reference);
    for (const IndexItem& item : c.index) {
      if (!item.implied) {
        field(kKeyIndex, item.name.text());
        continue;
      }
      std::string implied(kKeyImplied);
      field(kKeyIndex, implied.append(" ").append(item.name.text()));
    }
    field(kKeyAugments, c.augments);
    for (const Word& object : c.objects)
      field(kKeyObject, object.text());
    for (const Word& member : c.members)
      field(kKeyMember, member.text());
    field(kKeyEnterprise, c.enterprise);
  }

  void write_syntax(const Definition& d) {
    field(kKeySyntax, spelled_span(d.syntax.first_token, d.syntax.last_token));
    field(kKeyTypeName, d.syntax.type_name.text());
    TypeFacts facts = types_.facts(d.module, d.syntax, d.clauses().hint);
    if (!facts.base.empty()) field(kKeyBase, facts.base);
    if (!facts.hint.empty()) field(kKeyHint, facts.hint);
    if (facts.sizes != nullptr) write_limits(kKeySize, *facts.sizes);
    if (facts.ranges != nullptr) write_limits(kKeyRange, *facts.ranges);
    if (facts.named == nullptr) return;
    std::string_view key = facts.base == "BITS" ? kKeyBits : kKeyEnum;
    for (const NamedNumber& n : *facts.named) {
      put(key);
      out_.put(' ');
      out_.escaped<false>(n.label.text());
      out_.put(' ');
      out_.escaped<false>(n.number.text());
      out_.put('\n');
    }
  }

  void write_limits(std::string_view key, const std::vector<Limit>& limits) {
    put(key);
    out_.put(' ');
    for (size_t i = 0; i < limits.size(); ++i) {
      if (i > 0) out_.put('|');
      out_.escaped<false>(limits[i].low);
      if (limits[i].high.empty()) continue;
      put("..");
      out_.escaped<false>(limits[i].high);
    }
    out_.put('\n');
  }

  // The tokens of the spans written as the source spells them, given their
  // columns first. A single word is spelled as it is, without them.
  std::string_view spelled_span(int first, int last) {
    if (first == last && !m_.is_quoted(first)) return m_.token_text(first);
    place_token_lines(sources_, m_, first, last);
    spelled_.clear();
    append_spelled(spelled_, m_, first, last);
    return spelled_;
  }

  CompanionOut out_;
  Model& m_;
  const SourceFiles& sources_;
  const WrittenDatabase& db_;
  TypeResolver types_;
  std::vector<std::uint8_t> marks_;                       // by definition
  std::vector<std::vector<std::string_view>> unmatched_;  // by module
  std::string spelled_;                                   // the last span spelled
  long records_ = 0;
};

}  // namespace

// Written as the database is (through links, under a temporary name
// renamed onto the file only when complete), so that the file is never
// seen in part. An old companion, which belongs to the database just
// replaced, is removed once the new one is written out, before the rename:
// a rename over an existing file makes the file system (ext4) write the
// new one to the disk there and then, which costs a companion of 1.5 MB
// more time than all the rest of writing it.
void write_file_whole(const std::string& path, const std::function<void(Writer&)>& write) {
  OutputFile file;
  if (!file.open(path)) fail(failures::kDatabase, path);
  write(file.out());
  file.out().flush();
  if (file.target().kind == OutputKind::kReplace) ::unlink(file.target().path.c_str());
  if (!file.commit()) fail(failures::kDatabase, path);
}

// What one -full run reads: the sources and the model that points into
// them.
struct Reading {
  Reading(const SourceMap& map, const std::string& input) : sources(map, input) {}
  SourceFiles sources;
  Model model;
};

void write_companion(RunContext& run, const std::string& database_path) {
  progress(run, "Writing the companion file.\n");
  // The reading is kept until the next one or the end of the process, as
  // the passes' tables are: the model is made of many small blocks, and
  // handing them back one by one would cost the run a good part of what
  // reading them did. A process runs one compilation; one that runs more
  // (a fuzzer) keeps only the last reading.
  static Reading* last_reading = nullptr;
  delete last_reading;
  last_reading = nullptr;
  auto* reading = new Reading(run.sources, run.options.input_name);
  last_reading = reading;
  const SourceFiles& sources = reading->sources;
  Model& model = reading->model;
  read_definitions(run, sources, model, Columns::kOnDemand);
  WrittenDatabase db;
  read_database(database_path, db);
  write_file_whole(companion_name_for(database_path),
                   [&](Writer& out) { CompanionWriter(out, model, sources, db).write_all(); });
}

}  // namespace telvane::smi
