#pragma once
// The Settings window's text styles and its plain texts: every text of the
// window, outside text included (library paths, addresses, model sources),
// is drawn as given, never read as markup.

#include <string_view>

#include <QString>

#include "ui/components/palette.h"
#include "ui/components/text_style.h"
#include "ui/components/wrapped_text.h"

class QWidget;

namespace shell::settings {

using ui::components::Hsla;
using ui::components::TextSpec;

inline constexpr TextSpec kWindowTitleStyle{13, 18, 600};
inline constexpr TextSpec kHeadingStyle{18, 24, 600};
inline constexpr TextSpec kRowTitleStyle{13, 18, 500};
inline constexpr TextSpec kDescriptionStyle{12, 16, 400};
inline constexpr TextSpec kSidebarStyle{13, 18, 400};
inline constexpr TextSpec kSidebarSelectedStyle{13, 18, 500};

QString qt_text(std::string_view text);

const ui::components::Palette& colors();

// A wrapping block of plain text in a style and colour; its accessible name
// is the text.
ui::components::WrappedTextWidget* text_block(std::string_view text, const TextSpec& style, Hsla color,
                                              QWidget* parent = nullptr);

}  // namespace shell::settings
