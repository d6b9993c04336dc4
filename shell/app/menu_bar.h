#pragma once
// The menu bar on Qt: the menus of menus.h in a QMenuBar, every item the
// shared QAction of its action (labelled, checked, with the key of the key
// map after a tab), and set_app_menus, which builds it anew from the
// application's state.

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

#include "shell/app/keys.h"
#include "shell/app/menus.h"

class QAction;
class QMainWindow;
class QMenuBar;

namespace shell::app {

// The QAction an item dispatches; null when there is none (the item is then
// shown disabled).
using ActionLookup = std::function<QAction*(const ActionRef&)>;

// Replaces the bar's menus. An action placed twice (the Photo menu's "Edit the
// photo" and the View menu's "Edit") keeps one QAction; its second item is a
// menu entry of its own that triggers the first.
void fill_menu_bar(QMenuBar& bar, const std::vector<Menu>& menus, const ActionLookup& lookup);

// The QActions of the photo commands, and AI Connect's switch (none while
// there is no session). Unset: photo items are disabled, no AI Connect menu.
void set_photo_action_lookup(ActionLookup lookup);
void set_ai_connect_state(std::function<std::optional<bool>()> state);

// The window that carries the bar: the main window.
void set_menu_window(QMainWindow* window);

// Builds the bar in the current language from the preferences (filmstrip),
// the theme's appearance mode and AI Connect, and puts it on the main
// window; nothing while there is none.
void set_app_menus();

}  // namespace shell::app
