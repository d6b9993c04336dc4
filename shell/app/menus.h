#pragma once
// The application menu bar as plain records: seven menus in the current
// language, each item a separator, a submenu, or an action with its label,
// the action it dispatches and a check mark. The bar is the same with or
// without an open library; only the filmstrip check, the appearance check
// and the AI Connect submenu follow the state it is built from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/keys.h"

namespace shell::app {

struct Menu;

struct MenuItem {
  enum class Kind : std::uint8_t { Separator, Action, Submenu };
  Kind kind = Kind::Separator;
  std::string label;
  ActionRef action;
  bool checked = false;
  std::vector<MenuItem> items;  // a submenu's

  static MenuItem separator() { return {}; }
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
};

struct MenuState {
  std::string_view display_name;
  bool filmstrip = true;
  std::uint8_t appearance = 0;  // 0 system, 1 light, 2 dark
  // With an AI Connect session: whether AI Connect is on. None: no session.
  std::optional<bool> ai_connect_on;
};

// Application (titled with the display name), File, Edit, Photo, Library,
// View and Window, labels in the current language.
std::vector<Menu> app_menus(const MenuState& state);

}  // namespace shell::app
