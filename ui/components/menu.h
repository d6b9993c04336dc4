#pragma once
// Drop-down menus: a column of items with an icon slot, a fitted label and
// key caps, shown in a popover panel opened from a trigger.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/components/helpers.h"

namespace ui::components::menu {

struct MenuItem {
  std::string id;
  std::string label;
  Handler on_click;
  std::optional<std::string> key_binding_;
  std::optional<std::string> icon_;
  bool danger_ = false;
  bool disabled_ = false;

  static MenuItem make(std::string id, std::string label, Handler on_click) {
    return MenuItem{std::move(id), std::move(label), std::move(on_click)};
  }
  MenuItem&& key_binding(std::string k) && { key_binding_ = std::move(k); return std::move(*this); }
  MenuItem&& icon(std::string i) && { icon_ = std::move(i); return std::move(*this); }
  MenuItem&& danger(bool d) && { danger_ = d; return std::move(*this); }
  MenuItem&& disabled(bool d) && { disabled_ = d; return std::move(*this); }
};

struct Separator {};
using MenuEntry = std::variant<MenuItem, Separator>;

struct Menu {
  std::vector<MenuEntry> entries;
};

// The column of a menu's entries.
class MenuWidget : public QWidget {
 public:
  explicit MenuWidget(Menu menu, QWidget* parent = nullptr);
  const Menu& menu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Menu menu_;
};

// A popover panel: raised background, 8 px corners, 4 px padding and the
// drop-down shadows. It owns its content and closes on a click outside.
class Popover : public QWidget {
 public:
  Popover(std::string id, QWidget* content, QWidget* parent);
  QWidget* content() const { return content_; }
  // The element it was opened from: a press on it closes the popover and
  // goes no further.
  void set_trigger(QWidget* trigger) { trigger_ = trigger; }
  // The visible panel; the rest of the window holds its shadows.
  QRect panel_rect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* content_;
  QPointer<QWidget> trigger_;
};

// Builds the content whenever the popover opens; `close` closes it.
using ContentBuilder = std::function<QWidget*(std::function<void()> close)>;

// Opens the popover `id` under the trigger; an open one of the same id is
// closed first. Items' handlers get the trigger's window.
Popover* open_popover(QWidget* trigger, const std::string& id, const ContentBuilder& build);
// Closes the open popover of that id, if any.
void close_popover(const std::string& id);
// The popover of that id while it is shown, else nullptr.
Popover* open_popover_of(const std::string& id);

// The opener of a drop-down: a left click on `element` (press and release on
// it) opens the popover `id` with a menu from `build`, a press on it while
// the popover is open closes it; each item closes the popover before its
// handler runs.
struct Trigger {
  QWidget* element = nullptr;
  bool selected = false;
};
void attach_menu(Trigger trigger, std::string id, std::function<Menu()> build);
void attach_popover(Trigger trigger, std::string id, ContentBuilder build);

// The right-click menu of an element: a right press opens, at the pointer,
// the popover "context-menu-" + the element's id with a menu from `build`.
void attach_context_menu(QWidget* element, std::function<Menu()> build);

}  // namespace ui::components::menu
