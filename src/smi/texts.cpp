// Quoted texts as written.
#include "smi/texts.h"

#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "base/char_class.h"

namespace telvane::smi {

namespace {

// Writes `text` at `to` with every run of white space as one blank; returns
// the end.
char* copy_folded(char* to, std::string_view text) {
  bool space = false;
  for (char ch : text) {
    if (is_space(static_cast<unsigned char>(ch))) {
      space = true;
      continue;
    }
    if (space) *to++ = ' ';
    space = false;
    *to++ = ch;
  }
  if (space) *to++ = ' ';
  return to;
}

}  // namespace

void TextAsWritten::add_more(std::string_view lead, std::string_view part) {
  if (count_ == kInline) more_.assign(inline_, inline_ + kInline);
  more_.push_back(LinePieces{lead, part});
  lines_ = more_.data();
  ++count_;
}

// One walk over the lines: their pieces and the indentation that they
// share; write() puts the pieces together.
TextAsWritten::TextAsWritten(std::string_view text, long line, const SourceFiles& sources) {
  const char* start = text.data();
  const char* end = start + text.size();
  const char* feed =
      text.empty() ? nullptr : static_cast<const char*>(std::memchr(start, '\n', text.size()));
  if (feed == nullptr) {
    add(std::string_view(), text);  // a text of one line stays as it is
    size_ = text.size();
    return;
  }
  std::string_view common;
  bool none_yet = true;
  for (long k = 0;; ++k) {
    bool last = feed == nullptr;
    const char* line_end = last ? end : feed;
    std::string_view part = text_detail::without_carriage_return(
        std::string_view(start, static_cast<size_t>(line_end - start)));
    // The quote pass keeps a line from its first byte that is not white
    // space, so a line of white space keeps at most a carriage return.
    bool blank = text_detail::blank(part);
    if (blank) part = std::string_view();
    std::string_view lead;
    if (k > 0 && !blank) {
      lead = text_detail::leading_space(sources.line_text(line + k));
      if (none_yet) {
        common = lead;
        none_yet = false;
      } else {
        common = common.substr(0, text_detail::common_start(common, lead));
      }
    }
    // A last line of white space is the indentation of the closing quote.
    if (last && blank && k > 0) break;
    add(lead, part);
    if (last) break;
    start = feed + 1;
    feed = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
  }
  common_ = common.size();
  write([this](std::string_view piece) { size_ += piece.size(); });
}

std::string TextAsWritten::str() const {
  std::string out;
  write([&out](std::string_view piece) { out.append(piece); });
  return out;
}

std::string spelled(const Model& m, int first, int last) {
  if (first == last && !m.is_quoted(first)) return std::string(m.token_text(first));
  std::string out;
  out.reserve(64);
  append_spelled(out, m, first, last);
  return out;
}

// Room is made for the longest spelling at once (every token after a blank,
// a quoted text in its quotes) and the string cut to what was written.
void append_spelled(std::string& out, const Model& m, int first, int last) {
  size_t most = 0;
  for (int i = first; i <= last; ++i)
    most += 1 + (m.is_quoted(i) ? m.text_of(i).size() + 2 : m.token_text(i).size());
  size_t start = out.size();
  out.resize(start + most);
  char* to = out.data() + start;
  for (int i = first; i <= last; ++i) {
    const SmiToken& t = m.tokens[static_cast<size_t>(i)];
    if (i > first) {
      TextEnd before = m.end_of(i - 1);
      bool touch = before.line == t.line && t.column > 0 && before.column == t.column;
      if (!touch) *to++ = ' ';
    }
    if (m.is_quoted(i)) {
      *to++ = '"';
      to = copy_folded(to, m.text_of(i));
      *to++ = '"';
    } else {
      std::string_view text = m.token_text(i);
      copy_bytes(to, text.data(), text.size());
      to += text.size();
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

}  // namespace telvane::smi
