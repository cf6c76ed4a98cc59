// Quoted texts as written.
#include "smi/texts.h"

#include "base/char_class.h"

namespace telvane::smi {

namespace {

// Appends `text` with every run of white space as one blank.
void append_folded(std::string& out, std::string_view text) {
  bool space = false;
  for (char ch : text) {
    if (is_space(static_cast<unsigned char>(ch))) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += ch;
  }
  if (space) out += ' ';
}

}  // namespace

namespace {

std::string_view leading_space(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_space(static_cast<unsigned char>(text[n])))
    ++n;
  return text.substr(0, n);
}

std::string_view without_carriage_return(std::string_view part) {
  if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
  return part;
}

}  // namespace

void TextAsWritten::add(std::string_view lead, std::string_view part) {
  if (count_ == kInline) {
    more_.assign(inline_, inline_ + kInline);
    lines_ = more_.data();
  }
  if (count_ >= kInline) {
    more_.push_back(LinePieces{lead, part});
    lines_ = more_.data();
  } else {
    inline_[count_] = LinePieces{lead, part};
  }
  ++count_;
}

// One walk over the lines: their pieces and the indentation that they
// share; write() puts the pieces together.
TextAsWritten::TextAsWritten(std::string_view text, long line, const SourceFiles& sources) {
  if (text.find('\n') == std::string_view::npos) {
    add(std::string_view(), text);  // a text of one line stays as it is
    return;
  }
  size_t start = 0;
  std::string_view common;
  bool none_yet = true;
  for (long k = 0;; ++k) {
    size_t end = text.find('\n', start);
    bool last = end == std::string_view::npos;
    std::string_view part =
        without_carriage_return(text.substr(start, (last ? text.size() : end) - start));
    // The quote pass keeps a line from its first byte that is not white
    // space, so a line of white space keeps at most a carriage return.
    bool blank = leading_space(part).size() == part.size();
    if (blank) part = std::string_view();
    std::string_view lead;
    if (k > 0 && !blank) {
      lead = leading_space(sources.line_text(line + k));
      if (none_yet) {
        common = lead;
        none_yet = false;
      } else {
        size_t n = 0;
        while (n < common.size() && n < lead.size() && common[n] == lead[n])
          ++n;
        common = common.substr(0, n);
      }
    }
    // A last line of white space is the indentation of the closing quote.
    if (last && blank && k > 0) break;
    add(lead, part);
    if (last) break;
    start = end + 1;
  }
  common_ = common.size();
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
  for (int i = first; i <= last; ++i) {
    const SmiToken& t = m.tokens[static_cast<size_t>(i)];
    if (i > first) {
      TextEnd before = m.end_of(i - 1);
      bool touch = before.line == t.line && t.column > 0 && before.column == t.column;
      if (!touch) out += ' ';
    }
    if (m.is_quoted(i)) {
      out += '"';
      append_folded(out, m.text_of(i));
      out += '"';
    } else {
      out.append(m.token_text(i));
    }
  }
  return out;
}

}  // namespace telvane::smi
