/*
 * Turns a button record into the look and behaviour of a click box, and writes key sequences as
 * text for the key caps in tips. The record and a press flag are the widget's state, and restyle()
 * rebuilds the whole spec from them. It runs after a new record, a theme change, the first press
 * and the pointer leaving, so a change to either must be followed by restyle() to show.
 */
#include "ui/widgets/icon_button.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>

#include "ui/components/theme.h"

namespace ui::widgets {

using namespace ui::components;

// Only the first chord of a sequence is written, and an empty sequence gives an empty string.
// Modifiers come in the fixed order below, so Ctrl+Shift+E becomes "shift-secondary-e".
std::string binding_text(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return {};
  const QKeyCombination combo = sequence[0];
  std::string out;
  const auto mods = combo.keyboardModifiers();
  if (mods & Qt::MetaModifier) out += "ctrl-";
  if (mods & Qt::AltModifier) out += "alt-";
  if (mods & Qt::ShiftModifier) out += "shift-";
  if (mods & Qt::ControlModifier) out += "secondary-";
  switch (combo.key()) {
    case Qt::Key_Left: out += "left"; break;
    case Qt::Key_Right: out += "right"; break;
    case Qt::Key_Up: out += "up"; break;
    case Qt::Key_Down: out += "down"; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: out += "enter"; break;
    case Qt::Key_Escape: out += "escape"; break;
    case Qt::Key_Tab: out += "tab"; break;
    case Qt::Key_Space: out += "space"; break;
    case Qt::Key_Backspace: out += "backspace"; break;
    case Qt::Key_Delete: out += "delete"; break;
    default: out += QKeySequence(combo.key()).toString().toLower().toStdString();
  }
  return out;
}

IconButtonWidget::IconButtonWidget(QWidget* parent) : ClickBox(parent) {
  set_accessible_role(this, QAccessible::Button);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(&theme(), &Theme::changed, this, [this] { restyle(); });
}

void IconButtonWidget::apply(IconButton record) {
  // A new id counts as another button and gets its tip back; an update under the same id keeps the
  // tip hidden after a press.
  if (record.id != record_.id) press_flag_ = false;
  record_ = std::move(record);
  restyle();
}

void IconButtonWidget::leaveEvent(QEvent* event) {
  ClickBox::leaveEvent(event);
  if (press_flag_) {
    press_flag_ = false;
    restyle();
  }
}

void IconButtonWidget::restyle() {
  setObjectName(QString::fromStdString(record_.id));
  setProperty("lf_disabled", record_.disabled_);
  setProperty("lf_checked", record_.selected_);
  const Hsla fg = kit_foreground(), muted = kit_muted_foreground();
  ClickBoxSpec spec = icon_box_spec(record_.icon, 16, 28,
                                    record_.disabled_ ? scale_alpha(muted, 0.45f) : record_.selected_ ? fg : muted);
  if (record_.selected_) spec.background = scale_alpha(fg, 0.12f);
  // Hover and press draw over the selected background.
  const float base = record_.selected_ ? 0.12f : 0.0f;
  // Stacks two layers of the same colour into one alpha: selected, hover is 1 - 0.88 * 0.93 =
  // 0.1816; unselected, it is just 0.07.
  spec.hover_background = scale_alpha(fg, 1 - (1 - base) * (1 - 0.07f));
  spec.pressed_background = scale_alpha(fg, 1 - (1 - base) * (1 - 0.12f));
  spec.radius = 6;
  spec.interactive = !record_.disabled_;

  // Once pressed, the button shows no tip until the pointer leaves. A plain tooltip wins over a
  // full tip, and only it gains the action's shortcut.
  if (!press_flag_) {
    if (record_.tooltip_) {
      Tip plain = Tip::titled(*record_.tooltip_);
      if (record_.action_) {
        const std::string keys = binding_text(record_.action_->shortcut());
        if (!keys.empty()) plain.keys = keys;
      }
      spec.tip = std::move(plain);
    } else if (record_.tip_) {
      spec.tip = record_.tip_;
    }
  }
  if (record_.tooltip_) setAccessibleName(QString::fromStdString(*record_.tooltip_));
  else if (record_.tip_) setAccessibleName(QString::fromStdString(record_.tip_->title));

  QPointer<IconButtonWidget> self(this);
  spec.on_press = [self] {
    if (!self || self->press_flag_) return;
    self->press_flag_ = true;
    self->restyle();
  };
  if (!record_.disabled_) {
    // A click handler takes precedence, so the action is not triggered when both are set.
    if (record_.on_click_) {
      auto handler = record_.on_click_;
      spec.on_click = [self, handler] {
        if (self) handler(*self->window());
      };
    } else if (record_.action_) {
      // The action is not owned here; if it is deleted first, the pointer turns null and a click
      // does nothing.
      QPointer<QAction> action = record_.action_;
      spec.on_click = [action] {
        if (action) action->trigger();
      };
    }
  }
  ClickBox::apply(std::move(spec));
}

IconButtonWidget* into_widget(IconButton record, QWidget* parent) {
  auto* w = new IconButtonWidget(parent);
  w->apply(std::move(record));
  return w;
}

}  // namespace ui::widgets
