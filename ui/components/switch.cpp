/*
 * Draws an on/off switch and reports requests to flip it, without changing its own state. A left
 * click or an activation key leads to toggle, which hands the opposite value to the record's
 * handler; the picture changes only when the owner passes a new record to apply.
 */
#include "ui/components/switch.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/components/click_box.h"
#include "ui/components/helpers.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace ui::components::toggle {

SwitchWidget::SwitchWidget(QWidget* parent) : QWidget(parent) {
  install_control_support();
  make_tab_stop(this, kSwitchHeight / 2.0f, QAccessible::CheckBox);
  // Makes Qt repaint on pointer enter and leave, which the hover colour in paintEvent relies on.
  setAttribute(Qt::WA_Hover);
  setFixedSize(kSwitchWidth, kSwitchHeight);
  connect(&theme(), &Theme::changed, this, [this] { update(); });
}

void SwitchWidget::apply(Switch record) {
  record_ = std::move(record);
  setObjectName(QString::fromStdString(record_.id));
  setAccessibleName(QString::fromStdString(record_.accessible_name_));
  setProperty("lf_checked", record_.on);
  setProperty("lf_disabled", record_.disabled_);
  setCursor(record_.disabled_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
  update();
}

void SwitchWidget::toggle() {
  // Checked here as well as on press, because apply may disable the switch between press and
  // release.
  if (record_.disabled_ || !record_.on_change_) return;
  // A copy: the handler may rebuild the view that holds this switch.
  const auto handler = record_.on_change_;
  // Nothing may touch this widget after the call, as the handler may have led to its deletion.
  handler(!record_.on, *window());
}

void SwitchWidget::paintEvent(QPaintEvent*) {
  const Palette& pal = current_palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (record_.disabled_) p.setOpacity(0.5);
  const QRectF track(0, 0, kSwitchWidth, kSwitchHeight);
  Hsla fill = record_.on ? pal.accent : scale_alpha(pal.border_strong, pal.dark ? 0.7f : 0.55f);
  if (!record_.disabled_ && underMouse()) fill = record_.on ? pal.accent_hover : blend(fill, pal.hover);
  p.setPen(Qt::NoPen);
  p.setBrush(to_qcolor(fill));
  p.drawRoundedRect(track, kSwitchHeight / 2.0, kSwitchHeight / 2.0);
  const qreal knob = kSwitchHeight - 4;
  // The knob keeps 2 px from the edges. With a 36 by 20 track it would be 16 wide, at x = 2 when
  // off and 18 when on.
  const QRectF knob_box(record_.on ? kSwitchWidth - 2 - knob : 2, 2, knob, knob);
  const BoxShadow shadow{pal.thumb_shadow, 0, 1, 2, 0};
  paint_box_shadows(p, knob_box, static_cast<float>(knob / 2), {&shadow, 1});
  p.setBrush(to_qcolor(pal.thumb));
  p.drawEllipse(knob_box);
}

void SwitchWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A press on a disabled switch is accepted but not armed, so it does not reach the parent.
  pressed_ = !record_.disabled_;
  event->accept();
}

void SwitchWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  // Reset before toggle, since the widget may not survive the handler. A release outside the
  // switch cancels the click.
  pressed_ = false;
  event->accept();
  if (click) toggle();
}

void SwitchWidget::keyPressEvent(QKeyEvent* event) {
  // Other keys are ignored so that they travel on to the parent.
  if (!is_activation_key(event)) return event->ignore();
  event->accept();
  toggle();
}

SwitchWidget* into_widget(Switch record, QWidget* parent) {
  auto* widget = new SwitchWidget(parent);
  widget->apply(std::move(record));
  return widget;
}

}  // namespace ui::components::toggle
