#pragma once
// The main window's menus: the choice menus of looks ("qf-looks-menu") and
// sort orders (the drop-down of "sort"), and the right-click menus of a grid
// tile, a folder row and an album row, each filled anew when it opens, in the
// language of that moment. Every item's objectName is its element id, the
// same in every language. The items hold the Editor weakly: chosen after the
// window closed, they do nothing. (The white-balance menu is the develop
// panel's own.)

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "shell/settings/preferences.h"
#include "ui/components/menu.h"

class QAction;
class QMenu;
class QWidget;

namespace photo_app::editor::listeners {

// A menu whose items `fill` adds anew each time it is about to show.
using MenuFill = std::function<void(QMenu& menu)>;
QMenu* filled_menu(QWidget* parent, const std::string& id, MenuFill fill);
// Adds an item with its element id and label (plain text: an ampersand is no
// mnemonic) that runs `chosen`.
QAction* add_menu_item(QMenu& menu, const std::string& id, const std::string& label, std::function<void()> chosen);
// Opens the menu under its trigger.
void popup_under(QWidget* trigger, QMenu* menu);

// --- Choice menus ---------------------------------------------------------------------------

// The sort orders with the names of their ids, and their labels.
std::span<const std::pair<std::string_view, shell::settings::SortOrder>> sort_orders();
std::string sort_label(shell::settings::SortOrder sort);

// The looks the quick-fix panel offers: (look key, display name).
using LookChoices = std::function<std::vector<std::pair<std::string, std::string>>()>;
// "qf-look-{key}" items: the look on every target photo.
QMenu* look_menu(QWidget* parent, EditorRef editor, LookChoices looks);
// The drop-down of "sort": "sort-{name}" items, the list's order, kept in
// the preferences; no item is marked. Empty for a gone Editor.
ui::components::menu::Menu sort_menu(EditorRef editor);

// --- Right-click menus ----------------------------------------------------------------------

// How a tile menu's item reaches its photo action: the window's action
// registry, or the action's body run on the Editor.
using ActionDispatch = std::function<void(commands::ActionValue value)>;
ActionDispatch dispatch_on(EditorRef editor);

// The grid tile's menu ("context-menu-{row id}"): fourteen photo actions,
// fifteen with "Remove from this album" first while the grid shows an album;
// item ids "menu-" and the action's words ("menu-pick", "menu-rate-5").
QMenu* tile_menu(QWidget* parent, const std::string& row_id, bool in_album, ActionDispatch dispatch);
// A folder row's menu: "menu-look-for-new" imports what is new in the
// folder, "menu-show-in-folder" shows it in the file manager.
QMenu* folder_menu(QWidget* parent, const std::string& row_id, EditorRef editor, std::filesystem::path folder);
// An album row's menu: "menu-rename" opens the name sheet filled with its
// name, "menu-delete-album" deletes the album.
QMenu* album_menu(QWidget* parent, const std::string& row_id, EditorRef editor, std::int64_t album, std::string name);
// The reveal of a path in the file manager, for the folder menu and the
// start screen's recent libraries.
std::function<void()> reveal_closure(std::filesystem::path path);

// Shows the menu `build` makes whenever the element gets a context-menu
// event (a right click, the menu key), at the event's place, and deletes it
// once closed.
void install_context_menu(QWidget* element, std::function<QMenu*(QWidget* parent)> build);

}  // namespace photo_app::editor::listeners
