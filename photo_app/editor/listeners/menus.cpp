/*
 * Builds the main window's popup menus and ties their items to work on the Editor. The QMenu
 * builders share filled_menu, which runs a fill function at each opening, and add_menu_item, which
 * joins a label, an id and a closure. A chosen item runs that closure, which owns copies of what
 * it needs and passes the choice on. sort_menu differs: it returns a menu description whose
 * entries are built at once. install_context_menu puts an event filter on a widget; the filter
 * asks for a new menu at each context-menu event and lets that menu delete itself.
 */
#include "photo_app/editor/listeners/menus.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QObject>
#include <QWidget>

#include <array>

#include "photo_app/editor/commands/album_commands.h"
#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/dispatch.h"
#include "photo_app/editor/listeners/sidebar_rows.h"
#include "photo_app/editor/listeners/texts.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/reveal.h"

namespace photo_app::editor::listeners {

namespace cmd = photo_app::editor::commands;
using shell::settings::SortOrder;
using T = ListenerText;

namespace {

// Qt takes a single ampersand in an action's text as the mark of a shortcut letter, so each one is
// doubled: "Black & White" becomes "Black && White" and shows with one ampersand.
QString menu_label(const std::string& label) { return QString::fromStdString(label).replace('&', "&&"); }

}  // namespace

// The menu has no items until its first aboutToShow. `fill` is called unchecked and must not be
// empty, since calling an empty std::function throws. The closure lives as long as the connection,
// which ends with the menu.
QMenu* filled_menu(QWidget* parent, const std::string& id, MenuFill fill) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QString::fromStdString(id));
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, fill = std::move(fill)] {
    // Removes the items of the last opening; without this a second opening would list everything
    // twice.
    menu->clear();
    fill(*menu);
  });
  return menu;
}

// The menu owns the action, and the action is also the connection's context, so clearing the menu
// frees `chosen` too. `chosen` is called unchecked and must not be empty.
QAction* add_menu_item(QMenu& menu, const std::string& id, const std::string& label, std::function<void()> chosen) {
  auto* action = menu.addAction(menu_label(label));
  action->setObjectName(QString::fromStdString(id));
  QObject::connect(action, &QAction::triggered, action, [chosen = std::move(chosen)] { chosen(); });
  return action;
}

void popup_under(QWidget* trigger, QMenu* menu) {
  if (!trigger || !menu) return;
  // popup returns at once instead of waiting for a choice. The point is the trigger's lower left
  // corner: for a trigger 28 pixels high, (0, 28) in its own coordinates.
  menu->popup(trigger->mapToGlobal(QPoint(0, trigger->height())));
}

// --- Choice menus ---------------------------------------------------------------------------

std::span<const std::pair<std::string_view, SortOrder>> sort_orders() {
  // Static, because the returned span only points at the array. The order here is the order of the
  // drop-down, and the names become item ids, as in "sort-Rating".
  static constexpr std::array<std::pair<std::string_view, SortOrder>, 6> kOrders{{
      {"TakenNewest", SortOrder::TakenNewest},
      {"TakenOldest", SortOrder::TakenOldest},
      {"Name", SortOrder::Name},
      {"Edited", SortOrder::Edited},
      {"Rating", SortOrder::Rating},
      {"Label", SortOrder::Label},
  }};
  return kOrders;
}

std::string sort_label(SortOrder sort) {
  // Indexed by the enum's numeric value, so this order must follow the values of SortOrder;
  // sort_orders has no such tie, as it pairs names and values outright. Value 2 gives T::FileName,
  // and a value past the end, such as 9, falls back to T::NewestFirst.
  static constexpr std::array<T, 6> kLabels{T::NewestFirst, T::OldestFirst, T::FileName,
                                            T::LastEdited,  T::Stars,       T::ColourLabel};
  const auto index = static_cast<std::size_t>(sort);
  return text_of(kLabels[index < kLabels.size() ? index : 0]);
}

QMenu* look_menu(QWidget* parent, EditorRef editor, LookChoices looks) {
  return filled_menu(parent, "qf-looks-menu", [editor, looks = std::move(looks)](QMenu& menu) {
    // With the Editor gone or no source of looks the menu stays without items.
    if (!editor || !looks) return;
    // looks() is asked at each opening, so the list is current. Its vector lives only for this
    // loop, which is why the closure copies key and name.
    for (auto& [key, name] : looks())
      add_menu_item(menu, "qf-look-" + key, name,
                    [editor, key = key, name = name] { look_item_chosen(editor, key, name); });
  });
}

// The labels are read while this runs, so a menu kept over a language change keeps its old words;
// build it again to refresh them.
ui::components::menu::Menu sort_menu(EditorRef editor) {
  ui::components::menu::Menu menu;
  if (!editor) return menu;
  for (const auto& [name, sort] : sort_orders())
    menu.entries.push_back(ui::components::menu::MenuItem::make(
        "sort-" + std::string(name), sort_label(sort), [editor, sort = sort](QWidget&) { sort_chosen(editor, sort); }));
  return menu;
}

// --- Right-click menus ----------------------------------------------------------------------

ActionDispatch dispatch_on(EditorRef editor) {
  return [editor](cmd::ActionValue value) {
    update_editor(editor, [value](Editor& e) { cmd::run_photo_action(e, value); });
  };
}

// `in_album` is fixed when the menu is made, while the labels are read at each opening.
QMenu* tile_menu(QWidget* parent, const std::string& row_id, bool in_album, ActionDispatch dispatch) {
  return filled_menu(parent, "context-menu-" + row_id, [in_album, dispatch = std::move(dispatch)](QMenu& menu) {
    using cmd::ActionValue;
    using cmd::PhotoAction;
    // This helper may capture by reference because it runs only during the fill. The inner closure
    // runs at a later click, so it copies `dispatch` and `value`.
    const auto item = [&](std::string_view id, std::string label, ActionValue value) {
      add_menu_item(menu, std::string(id), label, [dispatch, value] {
        if (dispatch) dispatch(value);
      });
    };
    // Groups, apart by separators: the album, opening, flags, stars,
    // versions and albums, turns, the file.
    if (in_album) {
      item("menu-remove-from-album", text_of(T::RemoveFromThisAlbum), ActionValue::plain(PhotoAction::RemoveFromAlbum));
      menu.addSeparator();
    }
    item("menu-edit", text_of(T::EditThePhoto), ActionValue::plain(PhotoAction::ShowEdit));
    menu.addSeparator();
    item("menu-pick", text_of(T::Pick), ActionValue::plain(PhotoAction::Pick));
    item("menu-reject", text_of(T::NotUsed), ActionValue::plain(PhotoAction::Reject));
    item("menu-unflag", text_of(T::ClearFlag), ActionValue::plain(PhotoAction::Unflag));
    menu.addSeparator();
    // The item's number is the rating itself, and 0 clears the stars; 1 and 2 have no item here.
    item("menu-rate-5", text_of(T::FiveStars), ActionValue::rate(5));
    item("menu-rate-4", text_of(T::FourStars), ActionValue::rate(4));
    item("menu-rate-3", text_of(T::ThreeStars), ActionValue::rate(3));
    item("menu-rate-0", text_of(T::NoStars), ActionValue::rate(0));
    menu.addSeparator();
    item("menu-virtual-copy", text_of(T::MakeAnotherVersion), ActionValue::plain(PhotoAction::VirtualCopy));
    item("menu-add-to-album", text_of(T::AddToAlbum), ActionValue::plain(PhotoAction::AddToAlbum));
    menu.addSeparator();
    // The turns are named as their edit steps are.
    item("menu-rotate-left", std::string(editor_text(EditorText::TurnLeft)), ActionValue::plain(PhotoAction::RotateLeft));
    item("menu-rotate-right", std::string(editor_text(EditorText::TurnRight)),
         ActionValue::plain(PhotoAction::RotateRight));
    menu.addSeparator();
    item("menu-show-in-folder", text_of(T::ShowInFolder), ActionValue::plain(PhotoAction::ShowInFinder));
    item("menu-remove-from-library", text_of(T::RemoveFromLibrary), ActionValue::plain(PhotoAction::RemoveFromLibrary));
  });
}

QMenu* folder_menu(QWidget* parent, const std::string& row_id, EditorRef editor, std::filesystem::path folder) {
  return filled_menu(parent, "context-menu-" + row_id, [editor, folder = std::move(folder)](QMenu& menu) {
    add_menu_item(menu, "menu-look-for-new", text_of(T::LookForNewPhotos), [editor, folder] {
      update_editor(editor, [&folder](Editor& e) {
        // Goes straight to the host's import job with the folder as the one path, not through
        // cmd::start_import as the import sheet does.
        cmd::command_host(e).start_import_job(e, cmd::Paths{folder}, std::nullopt);
      });
    });
    add_menu_item(menu, "menu-show-in-folder", text_of(T::ShowInFolder), [editor, folder] {
      update_editor(editor, [&folder](Editor& e) { cmd::command_host(e).reveal_path(folder); });
    });
  });
}

// `name` is the album's name when the menu was made, and the rename sheet starts from that copy.
QMenu* album_menu(QWidget* parent, const std::string& row_id, EditorRef editor, std::int64_t album, std::string name) {
  return filled_menu(parent, "context-menu-" + row_id, [editor, album, name = std::move(name)](QMenu& menu) {
    add_menu_item(menu, "menu-rename", text_of(T::Rename), [editor, album, name] {
      update_editor(editor, [&](Editor& e) {
        // Without an open library the rename sheet is not opened.
        if (e.library) cmd::open_rename_sheet(e, album, name);
      });
    });
    add_menu_item(menu, "menu-delete-album", text_of(T::DeleteAlbum), [editor, album] {
      update_editor(editor, [album](Editor& e) { cmd::delete_album(e, album); });
    });
  });
}

std::function<void()> reveal_closure(std::filesystem::path path) {
  return [path = std::move(path)] { window::reveal_in_file_manager(path); };
}

namespace {

// Being a child of the element, the filter is destroyed with it, so the raw element_ pointer does
// not outlive its widget.
class ContextMenuFilter : public QObject {
 public:
  ContextMenuFilter(QWidget* element, std::function<QMenu*(QWidget*)> build)
      : QObject(element), element_(element), build_(std::move(build)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // False lets the event go on to its normal handling; a null menu from build_ below has the
    // same effect.
    if (watched != element_ || event->type() != QEvent::ContextMenu || !build_) return false;
    QMenu* menu = build_(element_);
    if (!menu) return false;
    // A menu is built for each event with the element as parent; without this attribute closed
    // menus would pile up until the element is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup emits aboutToShow, which fills a menu made by filled_menu, and returns while the menu
    // is still open.
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    event->accept();
    return true;
  }

 private:
  QWidget* element_;
  std::function<QMenu*(QWidget*)> build_;
};

}  // namespace

void install_context_menu(QWidget* element, std::function<QMenu*(QWidget* parent)> build) {
  if (!element) return;
  // A second call on the same element adds a second filter. Qt asks the newest first, and once
  // that one shows a menu the older is not reached.
  element->installEventFilter(new ContextMenuFilter(element, std::move(build)));
}

}  // namespace photo_app::editor::listeners
