/*
 * Turns the shared list of application menus into a row of buttons, or one compact button, and
 * builds a popup when one is pressed. InWindowMenus holds the list and signals changes, on which
 * the strip rebuilds its buttons. A press runs open(), which gets a new menu from popup_for();
 * fill() populates it from the entries that popup_entries() lets through. Popup actions are copies
 * that forward to the originals, after giving the keyboard focus back to the widget that had it.
 */
#include "ui/chrome/menu_strip.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QProxyStyle>

#include "ui/chrome/messages.h"
#include "ui/components/button.h"
#include "ui/components/click_box.h"
#include "ui/components/theme.h"

namespace ui::chrome {

using namespace ui::components;

namespace {

constexpr int kPopupMinWidth = 220;
constexpr int kCompactPopupMinWidth = 200;

// Menus taller than their limit scroll instead of opening more columns.
class ScrollingMenuStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

QStyle* scrolling_menu_style() {
  // One instance serves all the popups and is never deleted, because QWidget::setStyle() does not
  // take ownership.
  static auto* style = new ScrollingMenuStyle;
  return style;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

void fill(QMenu* menu, const std::vector<MenuEntry>& entries, int viewport_height, const QPointer<QWidget>& context) {
  // A style set on a widget does not reach its children, so the recursion sets it on every
  // submenu.
  menu->setStyle(scrolling_menu_style());
  // A window 600 px high allows 536; below 64 the limit is 0 instead of negative.
  menu->setMaximumHeight(std::max(0, viewport_height - 64));
  // A submenu's entries were already filtered along with their parent's; filtering them again
  // changes nothing.
  for (const MenuEntry& entry : popup_entries(entries)) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuEntry::Kind::Submenu: {
        QMenu* sub = menu->addMenu(qs(entry.title));
        fill(sub, entry.entries, viewport_height, context);
        break;
      }
      case MenuEntry::Kind::Action: {
        // A fresh action of the popup's own that triggers the entry's.
        QAction* copy = menu->addAction(qs(entry.title));
        // Only a checked entry is made checkable, so the others show no check box. This must
        // precede setChecked(), which has no effect on an action that is not checkable.
        copy->setCheckable(entry.checked);
        copy->setChecked(entry.checked);
        copy->setEnabled(!entry.disabled);
        // Guarded because the action may be deleted while the popup is open; choosing the entry
        // then does nothing.
        QPointer<QAction> original = entry.action;
        QObject::connect(copy, &QAction::triggered, [original, context] {
          if (!original) return;
          // Focus returns before the trigger, since an action may work on whatever has the focus.
          // If that widget is gone, the action still runs.
          if (context) context->setFocus(Qt::OtherFocusReason);
          original->trigger();
        });
        break;
      }
      case MenuEntry::Kind::System:
        break;
    }
  }
}

int viewport_height_of(QWidget* w) { return w && w->window() ? w->window()->height() : 0; }

}  // namespace

InWindowMenus& InWindowMenus::instance() {
  static auto* menus = new InWindowMenus;
  return *menus;
}

void InWindowMenus::set(std::vector<AppMenu> menus) {
  // The signal follows the assignment, so listeners that read menus() see the new list. It is sent
  // even when the list is equal.
  menus_ = std::move(menus);
  emit changed();
}

std::vector<MenuEntry> popup_entries(const std::vector<MenuEntry>& entries) {
  std::vector<MenuEntry> out;
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        // The test looks at what was kept, not at the input, so a dropped system menu between two
        // separators leaves just one: A, separator, system, separator, B becomes A, separator, B.
        if (!out.empty() && out.back().kind != MenuEntry::Kind::Separator) out.push_back(MenuEntry::separator());
        break;
      case MenuEntry::Kind::Submenu:
        // Built anew from title and entries, so a disabled flag on the submenu is lost. A submenu
        // left with no entries is still listed.
        out.push_back(MenuEntry::submenu(entry.title, popup_entries(entry.entries)));
        break;
      case MenuEntry::Kind::System:
        break;
      case MenuEntry::Kind::Action:
        out.push_back(entry);
        break;
    }
  }
  return out;
}

QMenu* build_menu_popup(const std::vector<MenuEntry>& entries, int viewport_height, QWidget* context, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setMinimumWidth(kPopupMinWidth);
  fill(menu, entries, viewport_height, context);
  return menu;
}

MenuStripWidget::MenuStripWidget(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  connect(&InWindowMenus::instance(), &InWindowMenus::changed, this, [this] { rebuild(); });
  connect(&theme(), &Theme::changed, this, [this] { rebuild(); });
  rebuild();
}

void MenuStripWidget::apply(MenuStrip record) {
  record_ = record;
  rebuild();
}

void MenuStripWidget::rebuild() {
  auto* row = static_cast<QHBoxLayout*>(layout());
  while (QLayoutItem* item = row->takeAt(0)) {
    // A layout item does not own its widget, so both are deleted.
    delete item->widget();
    delete item;
  }
  QPointer<MenuStripWidget> self(this);
  if (record_.compact) {
    ClickBoxSpec spec = icon_box_spec("icons/menu.svg", 16, 28, kit_muted_foreground());
    spec.hover_background = scale_alpha(kit_foreground(), 0.07f);
    spec.pressed_background = scale_alpha(kit_foreground(), 0.12f);
    spec.tip = Tip::titled(std::string(chrome_text(ChromeText::Menu)));
    auto* button = new ClickBox(this);
    button->setObjectName(QStringLiteral("app-menu"));
    button->setAccessibleName(qs(std::string(chrome_text(ChromeText::Menu))));
    set_accessible_role(button, QAccessible::ButtonMenu);
    spec.on_click = [self, button] {
      // An index of -1 asks popup_for() for all the menus at once.
      if (self) self->open(button, -1);
    };
    button->apply(std::move(spec));
    row->addWidget(button);
    return;
  }
  const auto& menus = InWindowMenus::instance().menus();
  for (std::size_t i = 0; i < menus.size(); ++i) {
    const int index = static_cast<int>(i);
    auto* button = button::into_widget(button::Button::make("app-menu-" + std::to_string(i), menus[i].title)
                                           .variant(button::ButtonVariant::Ghost)
                                           .size(button::ButtonSize::Small),
                                       this);
    QPointer<QWidget> guard(button);
    // The handler needs a pointer to the button, which exists only after into_widget(), so the
    // record is applied a second time with the handler added.
    button->apply(button::Button(button->record()).on_click([self, guard, index](QWidget&) {
      // The index is kept rather than the menu, so the entries are read from the shared list at
      // the time of the press.
      if (self && guard) self->open(guard, index);
    }));
    row->addWidget(button);
  }
}

QMenu* MenuStripWidget::popup_for(int index) {
  const auto& menus = InWindowMenus::instance().menus();
  // Read before the popup opens. It may be null, and then choosing an entry moves no focus.
  QWidget* focused = window() ? window()->focusWidget() : nullptr;
  const int viewport = viewport_height_of(this);
  if (index >= 0) {
    // The list may have become shorter than the caller's index; open() does nothing on null.
    if (static_cast<std::size_t>(index) >= menus.size()) return nullptr;
    return build_menu_popup(menus[static_cast<std::size_t>(index)].entries, viewport, focused, this);
  }
  auto* top = new QMenu(this);
  top->setMinimumWidth(kCompactPopupMinWidth);
  for (const AppMenu& menu : menus) {
    fill(top->addMenu(qs(menu.title)), menu.entries, viewport, focused);
  }
  return top;
}

void MenuStripWidget::open(QWidget* button, int index) {
  QMenu* menu = popup_for(index);
  if (!menu) return;
  // open() passes ownership to the menu itself, which deletes itself on closing; a direct caller
  // of popup_for() has to delete its menu.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
}

}  // namespace ui::chrome
