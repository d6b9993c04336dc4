#pragma once
// The body of the Settings window's selected page: the heading and the
// page's cards, made anew on every render from the current preferences, the
// application's hooks, the update checker and the model manager. The pages
// keep no state of their own.

#include <span>
#include <string_view>
#include <vector>

#include <QWidget>

#include "shell/settings/preferences.h"
#include "shell/settings/settings_page.h"

namespace shell::settings {

class AppHooks;

// The body column is at most this wide.
inline constexpr int kPageMaxWidth = 640;

struct PageContext {
  SettingsPage page;
  std::span<const SettingsTab> tabs;
  bool narrow = false;
};

// The page's column: "settings-heading", then its cards.
QWidget* render_settings_page(const PageContext& context);

// The cards of each page, below the heading. `app_rows` are the rows the
// application adds to that page.
std::vector<QWidget*> general_sections(AppHooks& hooks, std::vector<QWidget*> app_rows);
std::vector<QWidget*> appearance_sections(AppHooks& hooks, std::vector<QWidget*> app_rows);
std::vector<QWidget*> models_sections();
std::vector<QWidget*> about_sections();

// One card of the colour scheme, "appearance-System", "-Light" or "-Dark";
// a click makes it the appearance.
QWidget* appearance_choice(Appearance value, Appearance current, std::string_view label, std::string_view icon);

}  // namespace shell::settings
