// A quoted text as its author wrote it. The first pass takes the leading
// white space from every line of the source, the lines of a text included,
// so the quote pass keeps a text without its indentation; the source lines
// give it back. A text is then shown with its line breaks, the indentation
// common to its lines (after the first, which starts at the quote) removed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/char_class.h"
#include "smi/model.h"
#include "smi/source_files.h"

namespace telvane::smi {

namespace text_detail {

// The white space that `text` starts with. Indentation is mostly blanks,
// passed eight at a time.
inline std::string_view leading_space(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (end - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    if (x != 0x2020202020202020u) break;
    p += 8;
  }
  while (p != end && is_space(static_cast<unsigned char>(*p)))
    ++p;
  return text.substr(0, static_cast<size_t>(p - text.data()));
}

// How many bytes `a` and `b` share from their start.
inline size_t common_start(std::string_view a, std::string_view b) {
  size_t most = a.size() < b.size() ? a.size() : b.size();
  size_t n = 0;
  while (most - n >= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + n, 8);
    std::memcpy(&y, b.data() + n, 8);
    if (x != y) break;
    n += 8;
  }
  while (n < most && a[n] == b[n])
    ++n;
  return n;
}

inline std::string_view without_carriage_return(std::string_view part) {
  if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
  return part;
}

// Whether a line of a kept text is white space alone. The quote pass keeps
// a line from its first byte that is not white space, so a line of white
// space keeps at most a carriage return: its first byte tells.
inline bool blank(std::string_view part) {
  return part.empty() || (is_space(static_cast<unsigned char>(part[0])) &&
                          leading_space(part).size() == part.size());
}

}  // namespace text_detail

// Hands `text` as written to `piece(std::string_view)`, piece by piece:
// `text` is as the quote pass kept it, opened on work-file line `line`. Its
// lines after the first get back the leading white space of their source
// lines, then lose what all of them that hold more than white space share.
// Lines of white space become empty, and a first or last one goes (the rest
// of the opening quote's line, the indentation of the closing quote); a
// carriage return before a line break goes.
class TextAsWritten {
 public:
  TextAsWritten(std::string_view text, long line, const SourceFiles& sources);
  TextAsWritten(const TextAsWritten&) = delete;
  TextAsWritten& operator=(const TextAsWritten&) = delete;

  template <typename Piece>
  void write(Piece&& piece) const {
    if (count_ == 0) return;
    bool first_blank = lines_[0].part.empty();
    for (size_t k = 0; k < count_; ++k) {
      const LinePieces& l = lines_[k];
      if (k == 0) {
        if (!first_blank) piece(l.part);
        continue;
      }
      if (k > 1 || !first_blank) piece(std::string_view("\n", 1));
      if (l.part.empty()) continue;
      if (l.lead.size() > common_) piece(l.lead.substr(common_));
      piece(l.part);
    }
  }

  std::string str() const;
  // The number of bytes that write() hands over.
  size_t size() const { return size_; }

 private:
  // A line of the text: the leading white space of its source line (none
  // for the first) and what the quote pass kept of it, without a carriage
  // return before its line feed; `part` is empty for a line of white space.
  struct LinePieces {
    std::string_view lead;
    std::string_view part;
  };
  // Lines beyond these are kept in `more_`.
  static constexpr size_t kInline = 8;

  void add(std::string_view lead, std::string_view part) {
    if (count_ >= kInline) {
      add_more(lead, part);
      return;
    }
    inline_[count_++] = LinePieces{lead, part};
  }
  void add_more(std::string_view lead, std::string_view part);

  LinePieces inline_[kInline];
  std::vector<LinePieces> more_;
  LinePieces* lines_ = inline_;
  size_t count_ = 0;   // the lines written: a last line of white space is left out
  size_t common_ = 0;  // the length of the indentation that the lines share
  size_t size_ = 0;
};

// The same as TextAsWritten, in one walk over the lines, while every line
// that holds more than white space, after the first, starts with the
// indentation of the first such line (the common case): then that
// indentation is what they share. Returns false as soon as a line does not
// (or `piece` returns false); the pieces handed over so far are then to be
// dropped, and TextAsWritten used.
template <typename Piece>
bool write_as_written_in_one_walk(std::string_view text, long line, const SourceFiles& sources,
                                  Piece&& piece) {
  using text_detail::blank;
  using text_detail::leading_space;
  using text_detail::without_carriage_return;
  const char* start = text.data();
  const char* end = start + text.size();
  const char* feed =
      text.empty() ? nullptr : static_cast<const char*>(std::memchr(start, '\n', text.size()));
  if (feed == nullptr) return text.empty() || piece(text);
  std::string_view part =
      without_carriage_return(std::string_view(start, static_cast<size_t>(feed - start)));
  bool first_blank = blank(part);
  if (!first_blank && !piece(part)) return false;
  std::string_view common;
  bool have_common = false;
  for (long k = 1;; ++k) {
    start = feed + 1;
    feed = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    bool last = feed == nullptr;
    part = without_carriage_return(
        std::string_view(start, static_cast<size_t>((last ? end : feed) - start)));
    bool line_blank = blank(part);
    // A last line of white space is the indentation of the closing quote.
    if (last && line_blank) return true;
    if (k > 1 || !first_blank) {
      if (!piece(std::string_view("\n", 1))) return false;
    }
    if (!line_blank) {
      std::string_view lead = leading_space(sources.line_text(line + k));
      if (!have_common) {
        common = lead;
        have_common = true;
      } else if (lead.size() < common.size() || lead.substr(0, common.size()) != common) {
        return false;
      }
      if (lead.size() > common.size() && !piece(lead.substr(common.size()))) return false;
      if (!piece(part)) return false;
    }
    if (last) return true;
  }
}

// Tokens `first` to `last` of `m` as the source spells them, white space
// folded: a blank between two tokens where the source has any white space
// (or a line break) between them, none where they touch; a quoted text in
// its quotes. How a SYNTAX or a DEFVAL is shown as written.
std::string spelled(const Model& m, int first, int last);
// The same, appended to `out`.
void append_spelled(std::string& out, const Model& m, int first, int last);

}  // namespace telvane::smi
