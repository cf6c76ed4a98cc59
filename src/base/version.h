// The version of Telvane, stated once. CMakeLists.txt takes the project's
// version from the two numbers here, and every text that carries the
// version is made from them: the banner, telvane-show --version, the tag
// of the database's header line and the banner and the marker of the C
// include. The tag and the marker are what the VORN program reads, so the
// version moves only with the formats that it reads.
#pragma once

#include <string_view>

#define TELVANE_VERSION_MAJOR 4
#define TELVANE_VERSION_MINOR 3

#define TELVANE_TEXT_OF_(x) #x
#define TELVANE_TEXT_OF(x) TELVANE_TEXT_OF_(x)
// "4.3", a string literal, for the fixed texts that carry the version.
#define TELVANE_VERSION_TEXT \
  TELVANE_TEXT_OF(TELVANE_VERSION_MAJOR) "." TELVANE_TEXT_OF(TELVANE_VERSION_MINOR)
// "4_3", for the name of the C include's marker.
#define TELVANE_VERSION_NAME \
  TELVANE_TEXT_OF(TELVANE_VERSION_MAJOR) "_" TELVANE_TEXT_OF(TELVANE_VERSION_MINOR)

namespace telvane {

inline constexpr std::string_view kVersion = TELVANE_VERSION_TEXT;

}  // namespace telvane
