/*
 * Builds menus from records and shows them in popup windows that are found again by string id.
 * Event filters on the trigger elements turn clicks into open_popover calls, which build fresh
 * content each time, wrap it in a Popover and enter it in a shared map. Choosing an item runs a
 * wrapper that closes the popover by id and then calls the item's own handler. Opening, closing
 * and the trigger's toggle all go through that map, so two popovers with the same id cannot be
 * registered at once.
 */
#include "ui/components/menu.h"

#include <map>

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

#include "ui/components/click_box.h"
#include "ui/components/keystroke.h"
#include "ui/components/paint.h"
#include "ui/components/text_style.h"
#include "ui/components/theme.h"

namespace ui::components::menu {
namespace {

// The registry of popovers by id. A popover deletes itself after closing, which turns its QPointer
// null; the entry itself stays until close_popover removes it or the next open under that id
// replaces it.
std::map<std::string, QPointer<Popover>>& open_popovers() {
  static std::map<std::string, QPointer<Popover>> open;
  return open;
}

constexpr int kPanelMargin = 28;  // room for the panel's shadows

class SeparatorLine : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    // In the 9 px height MenuWidget gives the line, this leaves 4 px free above and below the
    // stroke.
    QPainter(this).fillRect(QRect(0, 4, width(), 1), to_qcolor(current_palette().border));
  }
};

}  // namespace

// Creates one child per entry, in order. Colours are read from the palette here, once; a theme
// change reaches a drop-down when it is next opened, because its content is built anew then.
MenuWidget::MenuWidget(Menu menu, QWidget* parent) : QWidget(parent), menu_(std::move(menu)) {
  install_control_support();
  const Palette& pal = current_palette();
  setMinimumWidth(200);
  setMaximumWidth(360);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const MenuEntry& entry : menu_.entries) {
    if (std::holds_alternative<Separator>(entry)) {
      auto* line = new SeparatorLine(this);
      line->setFixedHeight(9);
      column->addWidget(line);
      continue;
    }
    const MenuItem& item = std::get<MenuItem>(entry);
    auto* box = new ClickBox(this);
    box->setObjectName(QString::fromStdString(item.id));
    box->setAccessibleName(QString::fromStdString(item.label));
    set_accessible_role(box, QAccessible::MenuItem);
    box->setProperty("lf_disabled", item.disabled_);
    ClickBoxSpec spec;
    spec.text_color = item.danger_ ? pal.danger : pal.text;
    spec.icon_color = item.danger_ ? pal.danger : pal.text_secondary;
    spec.hover_background = pal.hover;
    spec.pressed_background = pal.pressed;
    spec.radius = 6;
    spec.opacity = item.disabled_ ? 0.4f : 1.0f;
    if (item.icon_) spec.icon = *item.icon_;
    spec.icon_slot = 16;
    spec.label = QString::fromStdString(item.label);
    spec.label_grows = true;
    spec.label_id = "label";
    spec.font = font_for(BODY, font());
    if (item.key_binding_) spec.kbd = QString::fromStdString(format_keystroke(*item.key_binding_));
    spec.align = Qt::AlignLeft | Qt::AlignVCenter;
    spec.padding_left = spec.padding_right = 8;
    spec.gap = 10;
    spec.height = 32;
    spec.interactive = !item.disabled_;
    spec.activate_by_keys = false;
    // A disabled item gets no click callback at all, so its handler cannot run from here.
    if (!item.disabled_ && item.on_click) {
      // The box is guarded because the callback lives in a copy that may outlast it, and the
      // window is looked up from the box at click time.
      QPointer<ClickBox> guard(box);
      Handler handler = item.on_click;
      spec.on_click = [guard, handler] {
        if (!guard) return;
        // Handlers get the window the drop-down was opened from.
        QWidget* window = guard->window();
        // Popover has no Q_OBJECT macro, hence dynamic_cast. Its parent is the trigger's window,
        // set in open_popover. The window is resolved before the handler runs, since that handler
        // begins by closing the popover.
        if (dynamic_cast<Popover*>(window) && window->parentWidget()) window = window->parentWidget()->window();
        handler(*window);
      };
    }
    box->apply(std::move(spec));
    column->addWidget(box);
  }
  adjustSize();
}

// Draws nothing, as the panel behind the entries is painted by Popover and each entry is a child
// widget that paints itself.
void MenuWidget::paintEvent(QPaintEvent*) {}

// Takes ownership of content by making it a child. The window is larger than the visible panel by
// kPanelMargin on each side, which is why code that places it subtracts that margin.
Popover::Popover(std::string id, QWidget* content, QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), content_(content) {
  setObjectName(QString::fromStdString(id));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  // 28 px of shadow room plus 4 px of padding inside the panel make 32 px on each side.
  layout->setContentsMargins(kPanelMargin + 4, kPanelMargin + 4, kPanelMargin + 4, kPanelMargin + 4);
  content->setParent(this);
  layout->addWidget(content);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, to_qcolor(current_palette().text));
  setPalette(pal);
}

QRect Popover::panel_rect() const { return rect().adjusted(kPanelMargin, kPanelMargin, -kPanelMargin, -kPanelMargin); }

// Handles presses the popup receives outside its panel, in the shadow margin or beyond the window.
// Presses inside the panel keep the default handling. The order matters: the trigger test and the
// replay attribute must come before close().
void Popover::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (windowType() != Qt::Popup || panel_rect().contains(at)) return QWidget::mousePressEvent(event);
  event->accept();
  // Qt closes a popup only for presses outside its window; the shadow margin
  // is outside the panel too.
  const QPoint global = event->globalPosition().toPoint();
  const bool on_trigger =
      trigger_ && trigger_->isVisible() && trigger_->rect().contains(trigger_->mapFromGlobal(global));
  // Qt hands a press outside a closing popup on to the widget beneath; on
  // the trigger that would open the popover again.
  if (on_trigger) setAttribute(Qt::WA_NoMouseReplay);
  // Beyond the window Qt replays the press itself, so only a press in the margin needs passing on
  // by hand.
  const bool in_margin = rect().contains(at);
  // Guards against the popover being gone by the time it is compared with the widget under the
  // pointer.
  QPointer<Popover> self(this);
  close();
  if (!in_margin || on_trigger) return;
  // In the margin the press belongs to what shows through it, as it would
  // outside the window.
  QWidget* under = QApplication::widgetAt(global);
  QWindow* window = under ? under->window()->windowHandle() : nullptr;
  // Without a native window there is no receiver, and if this popover is still the one found,
  // posting would send the press back to it.
  if (!window || under->window() == self.data()) return;
  const QPointF local = window->mapFromGlobal(event->globalPosition());
  // Posted rather than sent, so it is delivered from the event loop after this handler has
  // returned.
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, event->globalPosition(),
                                                      event->button(), event->buttons(), event->modifiers(),
                                                      event->pointingDevice()));
}

void Popover::paintEvent(QPaintEvent*) {
  const Palette& pal = current_palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF panel = panel_rect();
  paint_box_shadows(p, panel, 8, popover_shadows(pal.dark));
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(pal.surface_raised));
  p.drawRoundedRect(panel, 8, 8);
}

// The returned popover deletes itself once closed, so callers should not keep a plain pointer to
// it.
Popover* open_popover(QWidget* trigger, const std::string& id, const ContentBuilder& build) {
  close_popover(id);
  // Captures the id, not a pointer, so a late call finds no entry instead of touching a deleted
  // popover. It closes whichever popover holds the id at that time.
  auto closer = [id] { close_popover(id); };
  QWidget* content = build(closer);
  auto* popover = new Popover(id, content, trigger->window());
  popover->set_trigger(trigger);
  popover->adjustSize();
  // Taking off the margin puts the panel, not the window, at the trigger's left edge and 4 px
  // below it.
  QPoint at = trigger->mapToGlobal(QPoint(0, trigger->height() + 4)) - QPoint(kPanelMargin, kPanelMargin);
  if (const QScreen* screen = trigger->screen()) {
    const QRect area = screen->availableGeometry();
    // The shadow margin may hang over the screen edge but the panel may not. With an area from 0
    // to 1919 and a window 264 px wide, x is kept between -28 and 1683.
    at.setX(std::clamp(at.x(), area.left() - kPanelMargin, area.right() - popover->width() + kPanelMargin));
  }
  popover->move(at);
  popover->show();
  open_popovers()[id] = popover;
  return popover;
}

void close_popover(const std::string& id) {
  auto& open = open_popovers();
  auto it = open.find(id);
  if (it == open.end()) return;
  if (it->second) it->second->close();
  open.erase(it);
}

Popover* open_popover_of(const std::string& id) {
  auto& open = open_popovers();
  auto it = open.find(id);
  // Closed by Qt (a press outside) but not deleted yet: no longer open.
  if (it == open.end() || !it->second || !it->second->isVisible()) return nullptr;
  return it->second.data();
}

namespace {

// Watches one element for a full left click. It is a child of that element and so goes away with
// it. The filter returns false throughout, leaving the element's own mouse handling intact.
class TriggerFilter : public QObject {
 public:
  TriggerFilter(QWidget* element, std::string id, ContentBuilder build)
      : QObject(element), id_(std::move(id)), build_(std::move(build)), element_(element) {
    setObjectName(QStringLiteral("lf-trigger"));
    element->installEventFilter(this);
  }
  std::string id_;
  ContentBuilder build_;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // Qt sends a double-click event in place of the second press, so both count as a press.
      case QEvent::MouseButtonDblClick: {
        armed_ = false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        // Where the open popover lets a press through to its trigger, the
        // press closes it and its release opens nothing.
        if (open_popover_of(id_)) {
          // armed_ is still false here, so the release that follows does not reopen the popover.
          close_popover(id_);
          break;
        }
        armed_ = element_->isEnabled();
        break;
      }
      case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton) break;
        // The release must land on the element, and the element must still be enabled; dragging
        // off it cancels the click.
        const bool click = armed_ && element_->isEnabled() && element_->rect().contains(release->position().toPoint());
        armed_ = false;
        if (!click) break;
        // The queued call works on copies, because a repeated attach_popover may replace id_ and
        // build_ before it runs.
        QPointer<QWidget> element(element_);
        std::string id = id_;
        ContentBuilder build = build_;
        // After the element's own release handling.
        QMetaObject::invokeMethod(element_, [element, id, build] {
          if (element) open_popover(element, id, build);
        }, Qt::QueuedConnection);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  QWidget* element_;
  bool armed_ = false;  // a left press on the element, waiting for its release
};

}  // namespace

void attach_popover(Trigger trigger, std::string id, ContentBuilder build) {
  if (!trigger.element) return;
  // Keeps a single filter per element: a second one would act on the same click as well. The
  // object name is what identifies the filter, as the class has no Q_OBJECT of its own for
  // findChild to match.
  if (auto* existing = trigger.element->findChild<TriggerFilter*>(QStringLiteral("lf-trigger"), Qt::FindDirectChildrenOnly)) {
    existing->id_ = std::move(id);
    existing->build_ = std::move(build);
    return;
  }
  new TriggerFilter(trigger.element, std::move(id), std::move(build));
}

namespace {

// Every item closes the drop-down before it does its work.
QWidget* closing_menu(Menu menu, const std::function<void()>& close) {
  for (MenuEntry& entry : menu.entries)
    if (auto* item = std::get_if<MenuItem>(&entry)) {
      Handler inner = std::move(item->on_click);
      // The wrapper is set even where the item has no handler, so choosing such an item still
      // closes the menu.
      item->on_click = [close, inner](QWidget& window) {
        close();
        if (inner) inner(window);
      };
    }
  return new MenuWidget(std::move(menu));
}

class ContextFilter : public QObject {
 public:
  ContextFilter(QWidget* element, std::function<Menu()> build)
      : QObject(element), build_(std::move(build)), element_(element) {
    setObjectName(QStringLiteral("lf-context-menu"));
    element->installEventFilter(this);
  }
  std::function<Menu()> build_;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
      return false;
    // Elements with the same object name share this id, so opening the menu of one closes that of
    // the other.
    const std::string id = "context-menu-" + element_->objectName().toStdString();
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    auto build = build_;
    Popover* popover =
        open_popover(element_, id, [build](std::function<void()> close) { return closing_menu(build(), close); });
    // Replaces the place under the element chosen by open_popover, putting the panel's top left
    // corner at the pointer.
    popover->move(element_->mapToGlobal(at) - QPoint(kPanelMargin, kPanelMargin));
    // Consumes the right press, so the element itself does not see it.
    return true;
  }

 private:
  QWidget* element_;
};

}  // namespace

void attach_menu(Trigger trigger, std::string id, std::function<Menu()> build) {
  attach_popover(trigger, id, [build](std::function<void()> close) -> QWidget* { return closing_menu(build(), close); });
}

void attach_context_menu(QWidget* element, std::function<Menu()> build) {
  if (!element) return;
  if (auto* existing = element->findChild<ContextFilter*>(QStringLiteral("lf-context-menu"), Qt::FindDirectChildrenOnly)) {
    existing->build_ = std::move(build);
    return;
  }
  new ContextFilter(element, std::move(build));
}

}  // namespace ui::components::menu
