#pragma once
// One entry of the Settings window's sidebar, "settings-{page id}": the
// page's icon and label, or its icon alone with the label as its tooltip in
// a narrow window.

#include <functional>
#include <span>

#include <QWidget>

#include "shell/settings/settings_page.h"

namespace shell::settings {

struct SidebarContext {
  SettingsPage selected;
  std::span<const SettingsTab> tabs;
  bool narrow = false;
  std::function<void(const SettingsPage&)> select;
};

// The icon path an entry draws.
std::string sidebar_icon_path(const SettingsPage& page, std::span<const SettingsTab> tabs);

QWidget* render_sidebar_item(const SettingsPage& page, const SidebarContext& context);

}  // namespace shell::settings
