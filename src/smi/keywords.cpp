// The words and signs of the SMI grammar.
#include "smi/keywords.h"

#include <array>

namespace telvane::smi {

// The array is indexed without a bounds check, so sym must be below Sym::kCount, which
// GrammarReader::sym() returns past the last token.
std::string_view sym_text(Sym sym) {
  static constexpr auto kTexts = [] {
    // Starts with empty views, so a sym without an entry in kSymTexts, such as kQuote, yields an
    // empty text.
    std::array<std::string_view, static_cast<size_t>(Sym::kCount)> texts{};
    for (const SymText& entry : kSymTexts)
      texts[static_cast<size_t>(entry.sym)] = entry.text;
    return texts;
  }();
  return kTexts[static_cast<size_t>(sym)];
}

Kind macro_kind(Sym macro) {
  switch (macro) {
    case Sym::kModuleIdentity:
      return Kind::kModuleIdentity;
    case Sym::kObjectIdentity:
      return Kind::kObjectIdentity;
    case Sym::kNotificationType:
      return Kind::kNotification;
    case Sym::kTrapType:
      return Kind::kTrap;
    case Sym::kObjectGroup:
      return Kind::kGroup;
    case Sym::kNotificationGroup:
      return Kind::kNotificationGroup;
    case Sym::kModuleCompliance:
      return Kind::kCompliance;
    case Sym::kAgentCapabilities:
      return Kind::kCapabilities;
    // OBJECT-TYPE has no case above and becomes kScalar here, as does any sym that is no macro.
    default:
      return Kind::kScalar;
  }
}

}  // namespace telvane::smi
