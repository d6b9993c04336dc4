/*
 * Holds the appearance state and emits one signal when the dark flag, advanced mode or reduce
 * motion changes, and serves focus rings and accessibility for controls that describe themselves
 * in dynamic properties. An event filter on the application notes whether the last input was a key
 * or a mouse press and refreshes a per-window overlay, which reads the focused widget's ring
 * properties as it paints. The accessibility interface reads its properties afresh at each query,
 * so controls only have to keep them current.
 */
#include "ui/components/theme.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include "ui/components/paint.h"

namespace ui::components {

Theme& Theme::instance() {
  // Allocated once and never deleted, so its destructor cannot run at exit while widgets still
  // refer to it.
  static Theme* theme = new Theme;
  return *theme;
}

void Theme::set_dark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  emit changed();
}

void Theme::set_appearance_mode(std::uint8_t mode) {
  if (mode > 2) mode = 0;
  // Storing the mode sends no signal by itself: changed() fires only if the dark flag flips. Going
  // from 0 on a dark desktop to 2 therefore redraws nothing.
  appearance_mode_ = mode;
  if (mode == 0) {
    // Follows the desktop: a dark window colour means a dark desktop theme.
    const bool system_dark = system_dark_ ? system_dark_()
                                          : qApp && QApplication::palette().color(QPalette::Window).lightness() < 128;
    // The desktop is asked only during this call; following a later desktop change takes another
    // call with mode 0.
    set_dark(system_dark);
  } else {
    set_dark(mode == 2);
  }
}

void Theme::set_advanced_mode(bool on) {
  if (advanced_ == on) return;
  advanced_ = on;
  emit changed();
}

void Theme::set_reduce_motion(bool on) {
  if (reduce_motion_ == on) return;
  reduce_motion_ = on;
  emit changed();
}

const Palette& current_palette() { return palette_for(theme().dark()); }

Hsla kit_foreground() { return hex_color(theme().dark() ? 0xfafafa : 0x0a0a0a); }
Hsla kit_muted_foreground() { return hex_color(theme().dark() ? 0xa3a3a3 : 0x737373); }

namespace {

// Written by InputTracker and read by focus_visible. It starts false, so a control focused before
// the first key press shows no ring.
bool g_keyboard_input = false;

// Paints the focus ring of the window's focused control above everything.
class FocusRingOverlay : public QWidget {
 public:
  explicit FocusRingOverlay(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("lf-focus-ring"));
    // The overlay covers the whole window, so clicks have to pass through it to the controls
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
  }

  // No layout manages the overlay, so its size is matched to the window here. It is raised each
  // time because siblings created later would stack above it.
  void refresh() {
    QWidget* window = parentWidget();
    if (geometry() != window->rect()) setGeometry(window->rect());
    raise();
    show();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QWidget* target = QApplication::focusWidget();
    // With the focus in another window or on an unmarked widget nothing is painted, and that is
    // how an old ring disappears after an update.
    if (!target || target->window() != parentWidget() || !target->property("lf_ring").toBool()) return;
    if (!focus_visible(target) || !target->isVisible()) return;
    QRectF rect = target->rect();
    const QVariant ring_rect = target->property("lf_ring_rect");
    if (ring_rect.isValid()) rect = ring_rect.toRectF();
    // A ring rect given by the property is in the control's own coordinates, like rect(), so the
    // shift into window coordinates comes after the choice between them.
    rect.translate(target->mapTo(parentWidget(), QPoint(0, 0)));
    const float radius = target->property("lf_ring_radius").toFloat();
    QPainter painter(this);
    painter.setClipRect(ring_clip(target));
    paint_focus_ring(painter, rect, radius, current_palette());
  }

 private:
  // The ring may reach past the control's parent (a header, a track, a
  // footer row hug their controls), but not past the viewport of a scrolled
  // panel holding it: there it would float over the panel's frame.
  QRect ring_clip(const QWidget* target) const {
    QWidget* window = parentWidget();
    QRect clip = window->rect();
    // Walks up from the control and intersects the clip with every scroll viewport on the way, so
    // nested panels each narrow it. A viewport is a child of its scroll area, hence the test on
    // the parent of w.
    for (const QWidget* w = target->parentWidget(); w && w != window; w = w->parentWidget()) {
      const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
      if (area && area->viewport() == w) clip &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    return clip;
  }
};

// Finds the window's overlay by object name among its direct children. The window owns it, so it
// needs no separate cleanup.
FocusRingOverlay* overlay_of(QWidget* window, bool create) {
  if (!window) return nullptr;
  auto* overlay = window->findChild<FocusRingOverlay*>(QStringLiteral("lf-focus-ring"), Qt::FindDirectChildrenOnly);
  if (!overlay && create) overlay = new FocusRingOverlay(window);
  return overlay;
}

class InputTracker : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      // Qt sends ShortcutOverride before a key press, and a key that triggers a shortcut may never
      // arrive as KeyPress, so both count as keyboard input.
      case QEvent::ShortcutOverride:
        if (!g_keyboard_input) {
          g_keyboard_input = true;
          refresh_focused();
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (g_keyboard_input) {
          g_keyboard_input = false;
          refresh_focused();
        }
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
          // Only a widget marked with a ring causes an overlay to be created, but an existing one
          // is refreshed for any widget, so that focus moving to an unmarked control clears the
          // ring.
          if (auto* overlay = overlay_of(w->window(), w->property("lf_ring").toBool())) overlay->refresh();
        }
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // The filter sees the moves and resizes of all widgets and reacts to those of the focused
        // one and of windows. The overlay is neither, so the setGeometry call in refresh() does
        // not lead back here.
        if (watched == QApplication::focusWidget() || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
          refresh_focused();
        break;
      default:
        break;
    }
    // Tracking only observes: the event goes on to its receiver in each case.
    return false;
  }

 private:
  static void refresh_focused() {
    if (QWidget* focus = QApplication::focusWidget())
      if (auto* overlay = overlay_of(focus->window(), false)) overlay->refresh();
  }
};

class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  ControlAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  // A control with a numeric value (the slider's track) offers it as a value.
  void* interface_cast(QAccessible::InterfaceType type) override {
    // Without a value property the control offers no value interface, so a plain button is not
    // announced as adjustable.
    if (type == QAccessible::ValueInterface && widget()->property("lf_value").isValid())
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return widget()->property("lf_value"); }
  void setCurrentValue(const QVariant&) override {}  // changes go through the owner
  QVariant maximumValue() const override { return widget()->property("lf_maximum"); }
  QVariant minimumValue() const override { return widget()->property("lf_minimum"); }
  QVariant minimumStepSize() const override { return widget()->property("lf_step"); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QVariant expanded = widget()->property("lf_expanded");
    // An unset property means the control has no such state, while false means it has the state
    // and is collapsed. The checked and selected states below follow the same rule.
    if (expanded.isValid()) {
      s.expandable = true;
      s.expanded = expanded.toBool();
      s.collapsed = !expanded.toBool();
    }
    const QVariant checked = widget()->property("lf_checked");
    if (checked.isValid()) {
      s.checkable = true;
      s.checked = checked.toBool();
    }
    const QVariant selected = widget()->property("lf_selected");
    if (selected.isValid()) {
      s.selectable = true;
      s.selected = selected.toBool();
    }
    // The property lets a control report itself as disabled while its QWidget is still enabled.
    if (!widget()->isEnabled() || widget()->property("lf_disabled").toBool()) s.disabled = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return widget()->property("lf_value_text").toString();
    return QAccessibleWidget::text(t);
  }
};

// Returning null leaves the object to Qt's other factories, so widgets without a role keep their
// standard interface.
QAccessibleInterface* control_factory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property("lf_role");
  if (!role.isValid()) return nullptr;
  return new ControlAccessible(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void install_control_support() {
  static bool installed = false;
  // Without an application the flag stays false, so a later call can still install the support.
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new InputTracker(qApp));
  QAccessible::installFactory(control_factory);
}

bool focus_visible(const QWidget* widget) { return widget && widget->hasFocus() && g_keyboard_input; }

// Only stores properties. The ring shows up when the overlay next refreshes, for instance on the
// next focus change.
void enable_focus_ring(QWidget* widget, float radius) {
  widget->setProperty("lf_ring", true);
  widget->setProperty("lf_ring_radius", radius);
}

void set_accessible_role(QWidget* widget, int role) { widget->setProperty("lf_role", role); }

void raise_focus_ring(QWidget* window) {
  // A window that has had no ring yet has no overlay, and none is created for it here.
  if (auto* overlay = overlay_of(window, false)) overlay->raise();
}

}  // namespace ui::components
