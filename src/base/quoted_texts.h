// The quoted texts of the sources as the quote pass blanks them, kept aside
// for a later reading of the definitions whole (descriptions, display hints,
// units ...). The pass keeps them only when that reading will run: a plain
// compilation never needs them.
#pragma once

#include <string>
#include <vector>

namespace telvane {

struct QuotedText {
  long line;         // the work-file line of its opening quote
  std::string text;  // what stood between the quotes, as the pass read it
};

struct QuotedTexts {
  bool keep = false;
  // In the order the pass met them: by line, and within a line from left
  // to right.
  std::vector<QuotedText> texts;

  // Starts a text opened on `line`; the pass appends its bytes.
  std::string& open(long line) {
    texts.push_back(QuotedText{line, std::string()});
    return texts.back().text;
  }
};

}  // namespace telvane
