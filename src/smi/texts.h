// A quoted text as its author wrote it. The first pass takes the leading
// white space from every line of the source, the lines of a text included,
// so the quote pass keeps a text without its indentation; the source lines
// give it back. A text is then shown with its line breaks, the indentation
// common to its lines (after the first, which starts at the quote) removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "smi/model.h"
#include "smi/source_files.h"

namespace telvane::smi {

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

// Tokens `first` to `last` of `m` as the source spells them, white space
// folded: a blank between two tokens where the source has any white space
// (or a line break) between them, none where they touch; a quoted text in
// its quotes. How a SYNTAX or a DEFVAL is shown as written.
std::string spelled(const Model& m, int first, int last);
// The same, appended to `out`.
void append_spelled(std::string& out, const Model& m, int first, int last);

}  // namespace telvane::smi
