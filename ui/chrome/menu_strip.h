#pragma once
// Application menus shown inside a window: one text button per menu, each
// opening that menu as a popup, or one compact menu button whose popup lists
// every menu as a submenu. It shows the kit's in-window menu list, which the
// application leaves empty (its menus are the QMenuBar), so the strip is
// built and tested but shown by no window.

#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace ui::chrome {

// An entry of an application menu, in the form the menu bar is built from.
struct MenuEntry {
  enum class Kind { Separator, Submenu, System, Action };
  Kind kind = Kind::Separator;
  std::string title;
  std::vector<MenuEntry> entries;  // a submenu's or a system menu's
  QPointer<QAction> action;
  bool checked = false;
  bool disabled = false;

  static MenuEntry separator() { return {}; }
  static MenuEntry submenu(std::string title, std::vector<MenuEntry> entries) {
    return {Kind::Submenu, std::move(title), std::move(entries)};
  }
  // A menu whose contents the system supplies (a services menu).
  static MenuEntry system(std::string title) { return {Kind::System, std::move(title)}; }
  static MenuEntry item(std::string title, QAction* action, bool checked = false, bool disabled = false) {
    return {Kind::Action, std::move(title), {}, action, checked, disabled};
  }
};

struct AppMenu {
  std::string title;
  std::vector<MenuEntry> entries;
};

// The kit's in-window menu list: empty unless someone fills it.
class InWindowMenus : public QObject {
  Q_OBJECT
 public:
  static InWindowMenus& instance();
  const std::vector<AppMenu>& menus() const { return menus_; }
  void set(std::vector<AppMenu> menus);

 signals:
  void changed();

 private:
  InWindowMenus() = default;
  std::vector<AppMenu> menus_;
};

// What a popup shows of a list of entries: system menus dropped, no
// separator first or twice in a row (one at the end is kept), submenus
// always enabled and filled by the same rule.
std::vector<MenuEntry> popup_entries(const std::vector<MenuEntry>& entries);

// A scrollable popup at most viewport_height - 64 px high. Choosing an entry
// triggers its action as if from `context`, the element that had the
// keyboard focus when the popup was built, which gets the focus back first.
QMenu* build_menu_popup(const std::vector<MenuEntry>& entries, int viewport_height, QWidget* context,
                        QWidget* parent = nullptr);

struct MenuStrip {
  bool compact = false;
};

class MenuStripWidget : public QWidget {
 public:
  explicit MenuStripWidget(QWidget* parent = nullptr);
  void apply(MenuStrip record);
  const MenuStrip& record() const { return record_; }
  // The popup of the menu at `index`, or (compact) of every menu; the caller
  // owns it. It is what a press on the button opens.
  QMenu* popup_for(int index);

 private:
  void rebuild();
  void open(QWidget* button, int index);
  MenuStrip record_;
};

}  // namespace ui::chrome
