#pragma once
// The application's light and dark themes (the kit's own with the
// application's colours, named after the application) and how the
// appearance preference reaches the controls and Qt's own widgets.

#include <span>
#include <string_view>

#include "shell/settings/preferences.h"
#include "ui/components/palette.h"

namespace shell::app {

// The colour keys the application replaces in the kit's light and dark themes.
std::span<const ui::components::ThemeColor> light_theme_overrides();
std::span<const ui::components::ThemeColor> dark_theme_overrides();

// Makes the two themes, named `name`, the kit's current ones.
void install_app_themes(std::string_view name);

// Whether the desktop prefers dark: the XDG portal's colour scheme, else
// GNOME's colour scheme or a dark GTK theme name, else a dark window colour
// in the desktop's own palette.
bool desktop_prefers_dark();

// Light and dark force that theme; system takes the desktop's. Qt's own
// widgets (menus, dialogs, choosers) get a palette of the same colours.
void apply_appearance(settings::Appearance appearance);

}  // namespace shell::app
