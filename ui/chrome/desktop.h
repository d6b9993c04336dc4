#pragma once
// What the desktop says about window title bars and motion, read from GNOME's
// settings (GSettings) where their schemas are installed.

#include <optional>
#include <string>
#include <string_view>

namespace ui::chrome {

// A string or a boolean key of an installed schema; nothing when the schema
// or the key is missing.
std::optional<std::string> desktop_string(const char* schema, const char* key);
std::optional<bool> desktop_bool(const char* schema, const char* key);

enum class TitleBarAction { ToggleMaximize, Minimize, None };

// GNOME's action-double-click-titlebar values: the maximize toggles (also
// the horizontal and vertical ones) zoom, "minimize" minimises, the others
// ("none", "lower", "menu", "toggle-shade") do nothing a window can do
// itself; no setting zooms.
TitleBarAction title_bar_action_named(std::optional<std::string_view> value);
// The desktop's current choice.
TitleBarAction desktop_title_bar_action();

// GNOME's enable-animations switched off; false where it is not set.
bool desktop_reduces_motion();
// Sets the application's reduce-motion flag from the application's own
// preference, else from the desktop; controls redraw when it changes.
void refresh_reduce_motion(bool preference);

}  // namespace ui::chrome
