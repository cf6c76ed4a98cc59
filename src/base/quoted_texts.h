// The quoted texts of the sources as the quote pass blanks them, kept aside
// for a later reading of the definitions whole (descriptions, display hints,
// units ...). The pass notes where each lies in the file it reads, fm1, and
// only when that reading will run: a plain compilation never needs them.
// The reading maps fm1 and takes the texts from there, so that no text is
// copied.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace telvane {

struct QuotedText {
  long line;     // the work-file line of its opening quote
  size_t start;  // the offset in fm1 of its first byte
  size_t size;
  long line_feeds;  // how many it holds
};

struct QuotedTexts {
  bool keep = false;
  // In the order the pass met them: by line, and within a line from left
  // to right.
  std::vector<QuotedText> texts;
  // The bytes of fm1, once the reading has mapped them, and what keeps
  // them; text() gives none before.
  std::string_view chars;
  std::shared_ptr<const void> chars_owner;

  // Starts a text opened on `line`, whose bytes start at `offset` of fm1;
  // add() counts its bytes and line feeds as the pass passes over them.
  void open(long line, size_t offset) { texts.push_back(QuotedText{line, offset, 0, 0}); }
  void add(size_t size, long line_feeds) {
    texts.back().size += size;
    texts.back().line_feeds += line_feeds;
  }
  // Copies the texts, one after the other, into memory of their own and
  // lets fm1 go: for a run that writes fm1 again before it is done with
  // them (the lint, file after file).
  void copy_out() {
    auto own = std::make_shared<std::string>();
    size_t bytes = 0;
    for (const QuotedText& t : texts)
      bytes += t.size;
    own->reserve(bytes);
    for (QuotedText& t : texts) {
      std::string_view kept = text(static_cast<size_t>(&t - texts.data()));
      t.start = own->size();
      t.size = kept.size();
      own->append(kept);
    }
    chars = *own;
    chars_owner = std::move(own);
  }
  std::string_view text(size_t index) const {
    const QuotedText& t = texts[index];
    return t.start + t.size <= chars.size() ? chars.substr(t.start, t.size) : std::string_view();
  }
};

}  // namespace telvane
