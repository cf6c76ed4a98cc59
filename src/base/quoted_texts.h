// The quoted texts of the sources as the quote pass blanks them, kept aside
// for a later reading of the definitions whole (descriptions, display hints,
// units ...). The pass keeps them only when that reading will run: a plain
// compilation never needs them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace telvane {

struct QuotedText {
  long line;     // the work-file line of its opening quote
  size_t start;  // where its bytes start in QuotedTexts::chars
  size_t size;
};

struct QuotedTexts {
  bool keep = false;
  // The bytes of the texts, one after the other, as the pass read them.
  std::string chars;
  // In the order the pass met them: by line, and within a line from left
  // to right.
  std::vector<QuotedText> texts;

  // Starts a text opened on `line`; add() gives it its bytes.
  void open(long line) { texts.push_back(QuotedText{line, chars.size(), 0}); }
  void add(const char* bytes, size_t size) {
    chars.append(bytes, size);
    texts.back().size += size;
  }
  std::string_view text(size_t index) const {
    return std::string_view(chars).substr(texts[index].start, texts[index].size);
  }
};

}  // namespace telvane
