// Writing the findings.
#include "lint/report.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/escaped_bytes.h"
#include "lint/codes.h"

namespace telvane::lint {

namespace {

// Turns findings into a report in one of three forms: plain lines for a single file, or one JSON
// or SARIF document for a list of files. Each form goes straight to the Writer piece by piece,
// with the brackets and commas written by hand, so the order of the calls is the layout of the
// document. Findings come out in the order they are held; nothing here sorts, filters or counts
// them. The two JSON forms share one string writer, which keeps odd bytes in paths and messages
// from breaking the document.
constexpr const char* kToolName = "telvane";
constexpr const char* kToolVersion = "4.3";
// Where the codes are described: the man page.
constexpr const char* kInformationUri = "man:telvane(1)";
constexpr const char* kSarifSchema = "https://json.schemastore.org/sarif-2.1.0.json";

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// none (a stray byte, a sequence cut short, an overlong or surrogate form).
size_t utf8_sequence(std::string_view text) {
  // Reads without a bounds check: `text` must not be empty, and the later bytes may be read only
  // after the length test below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(0);
  // 0xc0 and 0xc1 could only start overlong forms, and anything above 0xf4 would lie past
  // U+10FFFF, so neither counts as a first byte.
  size_t length = b >= 0xc2 && b <= 0xdf   ? 2
                  : b >= 0xe0 && b <= 0xef ? 3
                  : b >= 0xf0 && b <= 0xf4 ? 4
                                           : 0;
  if (length == 0 || text.size() < length) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(k) & 0xc0) != 0x80) return 0;
  // The second byte settles the remaining cases: e0 80 would be overlong, ed a0 starts the
  // surrogates at U+D800, f0 80 is overlong again, and f4 90 would pass U+10FFFF.
  if (b == 0xe0 && byte(1) < 0xa0) return 0;
  if (b == 0xed && byte(1) > 0x9f) return 0;
  if (b == 0xf0 && byte(1) < 0x90) return 0;
  if (b == 0xf4 && byte(1) > 0x8f) return 0;
  return length;
}

// A JSON string: valid UTF-8 as it is, every other byte as the character
// of its value (\u00XX), so that the document is always valid.
void write_json_string(Writer& out, std::string_view text) {
  out.put('"');
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char escape[8];
    if (c == '"' || c == '\\') {
      out.put('\\');
      out.put(c);
    } else if (c == '\n') {
      out.write("\\n", 2);
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out.write(escape, 6);
    } else if (c >= 0x80) {
      size_t length = utf8_sequence(text.substr(i));
      if (length > 0) {
        out.write(text.data() + i, length);
        i += length;
        // Skips the `++i` below, since `i` already stands after the whole sequence.
        continue;
      }
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out.write(escape, 6);
    } else {
      out.put(c);
    }
    ++i;
  }
  out.put('"');
}

void write_json_text_or_null(Writer& out, const std::string& text) {
  if (text.empty())
    out.puts("null");
  else
    write_json_string(out, text);
}

// A path as a URI reference: unreserved bytes and '/' as they are, every
// other byte %-escaped; an absolute path as a file URI.
std::string uri_of(std::string_view path) {
  std::string uri = !path.empty() && path.front() == '/' ? "file://" : "";
  for (char ch : path) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += ch;
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      uri += escape;
    }
  }
  return uri;
}

// SARIF has no level "style"; its "note" is the nearest.
const char* sarif_level(Severity severity) {
  return severity == Severity::kStyle ? "note" : severity_name(severity);
}

// The text and SARIF forms join the hint to the message; the JSON form keeps the two apart.
std::string text_of(const Finding& f) {
  return f.hint.empty() ? f.message : f.message + "; " + f.hint;
}

void write_number(Writer& out, long value) {
  out.printf("%ld", value);
}

}  // namespace

// A file without findings writes nothing, and a finding without a place shows as 0:0.
void write_text(Writer& out, const FileFindings& file) {
  for (const Finding& f : file.findings) {
    write_escaped(out, file.path);
    out.printf(":%ld:%ld: %s: ", f.line, f.column, severity_name(f.severity));
    // Messages are printable already: the names in them are escaped.
    out.write(text_of(f));
    out.puts(" [");
    out.puts(f.code);
    out.puts("]\n");
  }
}

// Files without findings are listed too, with an empty array. Each finding repeats its file's
// path, so that it can be read on its own. The totals are printed as the caller counted them.
void write_json(Writer& out, const std::vector<FileFindings>& files, const Totals& totals) {
  out.puts("{\n  \"tool\": ");
  write_json_string(out, kToolName);
  out.puts(",\n  \"version\": ");
  write_json_string(out, kToolVersion);
  out.puts(",\n  \"files\": [");
  for (size_t i = 0; i < files.size(); ++i) {
    const FileFindings& file = files[i];
    // The comma goes before each element but the first, because JSON allows none after the last.
    out.puts(i == 0 ? "\n    {\"file\": " : ",\n    {\"file\": ");
    write_json_string(out, file.path);
    out.puts(", \"imported\": ");
    out.puts(file.pulled_in ? "true" : "false");
    out.puts(", \"findings\": [");
    for (size_t k = 0; k < file.findings.size(); ++k) {
      const Finding& f = file.findings[k];
      out.puts(k == 0 ? "\n      {\"file\": " : ",\n      {\"file\": ");
      write_json_string(out, file.path);
      out.puts(", \"line\": ");
      write_number(out, f.line);
      out.puts(", \"column\": ");
      write_number(out, f.column);
      out.puts(", \"severity\": ");
      write_json_string(out, severity_name(f.severity));
      out.puts(", \"code\": ");
      write_json_string(out, f.code);
      out.puts(", \"message\": ");
      write_json_string(out, f.message);
      out.puts(", \"hint\": ");
      write_json_text_or_null(out, f.hint);
      out.puts("}");
    }
    out.puts(file.findings.empty() ? "]}" : "\n    ]}");
  }
  out.puts(files.empty() ? "],\n" : "\n  ],\n");
  out.printf("  \"errors\": %d,\n  \"warnings\": %d,\n  \"style\": %d,\n  \"counted\": %d\n}\n",
             totals.errors, totals.warnings, totals.style, totals.counted);
}

void write_sarif(Writer& out, const std::vector<FileFindings>& files) {
  out.puts("{\n  \"version\": \"2.1.0\",\n  \"$schema\": ");
  write_json_string(out, kSarifSchema);
  out.puts(",\n  \"runs\": [\n    {\n      \"tool\": {\n        \"driver\": {\n");
  out.puts("          \"name\": ");
  write_json_string(out, kToolName);
  out.puts(",\n          \"version\": ");
  write_json_string(out, kToolVersion);
  out.puts(",\n          \"informationUri\": ");
  write_json_string(out, kInformationUri);
  out.puts(",\n          \"rules\": [");
  size_t count = 0;
  const CodeInfo* codes = all_codes(count);
  // Lists every code, found or not: the results below point into this array by position.
  for (size_t i = 0; i < count; ++i) {
    const CodeInfo& info = codes[i];
    out.puts(i == 0 ? "\n            {\"id\": " : ",\n            {\"id\": ");
    write_json_string(out, info.id);
    out.puts(", \"shortDescription\": {\"text\": ");
    write_json_string(out, info.summary);
    out.puts("}, \"fullDescription\": {\"text\": ");
    write_json_string(out, info.explanation);
    out.puts("}, \"help\": {\"text\": ");
    write_json_string(out, info.help);
    out.puts("}, \"defaultConfiguration\": {\"level\": ");
    write_json_string(out, sarif_level(info.severity));
    out.puts("}}");
  }
  out.puts("\n          ]\n        }\n      },\n      \"results\": [");
  // Spans all the files, as SARIF's results form one flat list; a flag for each file would lose
  // the comma between two files.
  bool first = true;
  for (const FileFindings& file : files) {
    std::string uri = uri_of(file.path);
    for (const Finding& f : file.findings) {
      const CodeInfo* info = find_code(f.code);
      out.puts(first ? "\n        {\"ruleId\": " : ",\n        {\"ruleId\": ");
      first = false;
      write_json_string(out, f.code);
      // The enum value serves as the index into the rules, which holds only while all_codes()
      // keeps the order of the enum: kStrayCharacter is 2, the third rule. A code that find_code()
      // does not know keeps its ruleId but gets no index.
      if (info != nullptr) out.printf(", \"ruleIndex\": %d", static_cast<int>(info->code));
      out.puts(", \"level\": ");
      write_json_string(out, sarif_level(f.severity));
      out.puts(", \"message\": {\"text\": ");
      write_json_string(out, text_of(f));
      out.puts("}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": ");
      write_json_string(out, uri);
      out.puts("}");
      // SARIF counts lines and columns from 1, so a 0 is left out rather than written; a finding
      // without a line names only its file.
      if (f.line > 0) {
        out.printf(", \"region\": {\"startLine\": %ld", f.line);
        if (f.column > 0) out.printf(", \"startColumn\": %ld", f.column);
        out.puts("}");
      }
      out.puts("}}]}");
    }
  }
  // `first` is still true when no file had a finding, and the empty array then closes on the line
  // it opened.
  out.puts(first ? "]\n    }\n  ]\n}\n" : "\n      ]\n    }\n  ]\n}\n");
}

}  // namespace telvane::lint
