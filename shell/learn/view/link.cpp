/*
 * Implements a button whose face is its own layout: size questions go to that layout, the fill
 * follows the pointer state, and activation keys are handled here instead of in QAbstractButton.
 * The raised shadow isn't painted by the box; sync_raised() records it on the widget for a
 * ShadowHost parent to paint. make_topic_link() ties a box to a topic on the panel.
 */
#include "shell/learn/view/link.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>

#include "shell/learn/view/learn_panel.h"
#include "ui/components/helpers.h"
#include "ui/components/theme.h"

namespace shell::learn::view {

namespace uc = ui::components;

LinkBox::LinkBox(LinkLook look, QWidget* parent) : QAbstractButton(parent), look_(std::move(look)) {
  uc::install_control_support();
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  uc::enable_focus_ring(this, look_.radius);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sync_raised();
}

QSize LinkBox::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(0, 0); }
// A minimum width of 0 lets a narrow panel squeeze the box, while the height its layout needs is
// kept.
QSize LinkBox::minimumSizeHint() const {
  if (!layout()) return {0, 0};
  return {0, layout()->minimumSize().height()};
}
bool LinkBox::hasHeightForWidth() const { return layout() && layout()->hasHeightForWidth(); }
int LinkBox::heightForWidth(int width) const { return layout() ? layout()->totalHeightForWidth(width) : 0; }

void LinkBox::paintEvent(QPaintEvent*) {
  // Pressed wins over hover, and hover over rest; a fill that isn't set falls through to the next.
  std::optional<Hsla> fill = look_.background;
  if (isDown() && look_.pressed_background)
    fill = look_.pressed_background;
  else if (underMouse() && look_.hover_background)
    fill = look_.hover_background;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the half pixel inset keeps the whole border inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(look_.border ? QPen(uc::to_qcolor(*look_.border), 1) : QPen(Qt::NoPen));
  painter.setBrush(fill ? QBrush(uc::to_qcolor(*fill)) : QBrush(Qt::NoBrush));
  if (fill || look_.border) painter.drawRoundedRect(look_.border ? box : QRectF(rect()), look_.radius, look_.radius);
}

void LinkBox::keyPressEvent(QKeyEvent* event) {
  if (uc::is_activation_key(event)) {
    event->accept();
    // The click comes on the press, so a held key opens the link once; its repeats are swallowed,
    // and the release has nothing left to do.
    if (!event->isAutoRepeat()) click();
    return;
  }
  event->ignore();
}

void LinkBox::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void LinkBox::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  sync_raised();
  update();
}

void LinkBox::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  sync_raised();
  update();
}

void LinkBox::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  sync_raised();
}

void LinkBox::sync_raised() {
  if (!look_.raised) return;
  set_raised(this, underMouse() ? Raised::Hover : Raised::Rest, look_.radius);
}

void make_topic_link(LinkBox* box, const std::string& topic_id, const QString& title, LearnPanel* panel) {
  box->setAccessibleName(title);
  box->setProperty(kFocusKey, qt("learn-" + topic_id));
  QPointer<LearnPanel> weak(panel);
  QObject::connect(box, &QAbstractButton::clicked, box, [weak, topic_id] {
    if (weak) weak->mark_topic_read(topic_id);
  });
}

}  // namespace shell::learn::view
