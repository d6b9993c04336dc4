#pragma once
// The window chrome's own texts, in the seven languages of shell/language.h.

#include <string_view>

namespace ui::chrome {

enum class ChromeText {
  Menu,        // tooltip of the compact menu button
  PhotoCount,  // "Photos: {n}", the document title's detail
};

// The text of the current language; placeholders are left for the caller.
std::string_view chrome_text(ChromeText id);
std::string_view chrome_text(ChromeText id, int language);

}  // namespace ui::chrome
