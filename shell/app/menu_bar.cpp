/*
 * Turns the menu descriptions of app_menus into Qt menus and keeps them in step with the
 * application. set_app_menus gathers the current state, and fill_menu_bar throws the old menus
 * away and builds new ones, asking a lookup for the QAction behind each item. The actions outlive
 * the menus, so every rebuild sets their text and check mark afresh.
 */
#include "shell/app/menu_bar.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <set>

#include "shell/app/shell_actions.h"
#include "shell/app_info.h"
#include "shell/settings/change.h"
#include "ui/components/theme.h"

namespace shell::app {
namespace {

ActionLookup g_photo_actions;
std::function<std::optional<bool>()> g_ai_connect;
QPointer<QMainWindow> g_window;

QString menu_text(const std::string& label) {
  // An ampersand in a label is text, not a mnemonic.
  return QString::fromStdString(label).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// One Filler serves the whole bar, submenus included, so placed_ notices an action that comes up
// again in a different menu.
class Filler {
 public:
  explicit Filler(const ActionLookup& lookup) : lookup_(lookup) {}

  void fill(QMenu& menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
      switch (item.kind) {
        case MenuItem::Kind::Separator:
          menu.addSeparator();
          break;
        case MenuItem::Kind::Submenu: {
          QMenu* sub = menu.addMenu(menu_text(item.label));
          fill(*sub, item.items);
          break;
        }
        case MenuItem::Kind::Action:
          menu.addAction(entry(menu, item));
          break;
      }
    }
  }

 private:
  QAction* entry(QMenu& menu, const MenuItem& item) {
    QString text = menu_text(item.label);
    // Qt shows what follows a tab in a menu text in the shortcut column, so the key is only
    // displayed here and not bound a second time.
    if (auto keys = key_text(item.action)) text += QLatin1Char('\t') + QString::fromStdString(*keys);
    QAction* shared = lookup_ ? lookup_(item.action) : nullptr;
    QAction* placed = shared;
    // Without a shared action the entry is new and disabled. For a repeated one the new entry
    // takes over its enabled state as it is now and passes clicks on. Either way the menu owns the
    // entry.
    if (shared == nullptr || !placed_.insert(shared).second) {
      placed = new QAction(&menu);
      placed->setEnabled(shared != nullptr && shared->isEnabled());
      if (shared != nullptr) QObject::connect(placed, &QAction::triggered, shared, [shared] { shared->trigger(); });
    }
    placed->setText(text);
    const bool checkable = item.action.name == "photo::ToggleFilmstrip" || item.action.name == "shell::SetAppearance";
    // Only these two actions show a check mark; a checked flag on another item has no effect.
    placed->setCheckable(checkable);
    if (checkable) placed->setChecked(item.checked);
    return placed;
  }

  const ActionLookup& lookup_;
  std::set<QAction*> placed_;
};

// The prefix decides who answers: "shell::Quit" goes to ShellActions, "photo::Rate" with value 3
// to the photo lookup. A missing shell value counts as 0.
QAction* lookup_action(const ActionRef& ref) {
  if (ref.name.starts_with("shell::")) {
    const auto type = shell_action_named(ref.name);
    if (!type) return nullptr;
    return ShellActions::instance().action(ShellActionValue{*type, ref.value.value_or(0)});
  }
  return g_photo_actions ? g_photo_actions(ref) : nullptr;
}

}  // namespace

void fill_menu_bar(QMenuBar& bar, const std::vector<Menu>& menus, const ActionLookup& lookup) {
  // The old menus go with their own entries; shared actions stay.
  for (QMenu* old : bar.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  bar.clear();
  Filler filler(lookup);
  for (const Menu& menu : menus) {
    QMenu* shown = bar.addMenu(menu_text(menu.title));
    filler.fill(*shown, menu.items);
  }
}

void set_photo_action_lookup(ActionLookup lookup) { g_photo_actions = std::move(lookup); }
void set_ai_connect_state(std::function<std::optional<bool>()> state) { g_ai_connect = std::move(state); }
void set_menu_window(QMainWindow* window) { g_window = window; }

void set_app_menus() {
  if (!g_window) return;
  MenuState state;
  state.display_name = app_info().display_name;
  state.filmstrip = settings::current_preferences().filmstrip;
  state.appearance = ui::components::appearance_mode();
  if (g_ai_connect) state.ai_connect_on = g_ai_connect();
  fill_menu_bar(*g_window->menuBar(), app_menus(state), lookup_action);
}

}  // namespace shell::app
