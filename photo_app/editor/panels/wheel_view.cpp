/*
 * Paints the shared wheel picture with a ring marker over it and turns left-button presses and
 * drags into colours. A mouse event becomes an offset from the centre, wheel_pick makes hue and
 * saturation of it, and report hands them to the owner's handler. Picking does not move the
 * marker: it follows once the owner calls show_colour with the new values.
 */
#include "photo_app/editor/panels/wheel_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "photo_app/editor/panels/plots.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

WheelView::WheelView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("grading-wheel"));
  setFixedSize(132, 132);
  setCursor(Qt::CrossCursor);
  const auto bytes = wheel_image();
  // Shares the process-wide picture; the bytes live as long as the program.
  wheel_ = QImage(bytes.data(), kWheelSide, kWheelSide, kWheelSide * 4, QImage::Format_RGBA8888);
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
}

void WheelView::show_colour(float hue, float saturation) {
  if (hue == hue_ && saturation == saturation_) return;
  hue_ = hue;
  saturation_ = saturation;
  update();
}

QPointF WheelView::marker_centre() const {
  const auto m = wheel_marker(hue_, saturation_);
  // wheel_marker gives fractions of the side, so 0.5 lands at 66 on the 132 pixel widget.
  return {m[0] * width(), m[1] * height()};
}

void WheelView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), wheel_);
  const uc::Palette& pal = uc::current_palette();
  const QPointF c = marker_centre();
  p.setPen(QPen(uc::to_qcolor(pal.thumb), 2));
  p.setBrush(uc::to_qcolor(pal.dark ? uc::Hsla{0, 0, 0, 0.35f} : uc::Hsla{0, 0, 0, 0.2f}));
  p.drawEllipse(QRectF(c.x() - 5, c.y() - 5, 10, 10));
  p.setPen(QPen(uc::to_qcolor(pal.thumb_border), 1));
  p.setBrush(Qt::NoBrush);
  // The 2 pixel ring of radius 5 covers radii 4 to 6, and this 1 pixel line at 6.5 covers 6 to 7,
  // so the border touches the ring without overlapping it.
  p.drawEllipse(QRectF(c.x() - 6.5, c.y() - 6.5, 13, 13));
}

void WheelView::report(float hue, float saturation) {
  if (!on_pick_) return;
  // The call runs on a copy, so a handler that replaces on_pick_ does not destroy itself while
  // running.
  auto handler = on_pick_;
  handler(hue, saturation);
}

void WheelView::pick_at(QPointF at) {
  const WheelPick pick = wheel_pick(static_cast<float>(at.x() - width() / 2.0),
                                    static_cast<float>(at.y() - height() / 2.0), static_cast<float>(width()));
  report(pick.hue, pick.saturation);
}

void WheelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pick_at(event->position());
}

void WheelView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) report(0, 0);
}

void WheelView::mouseMoveEvent(QMouseEvent* event) {
  // A move event carries no button of its own, so the held buttons are tested here instead of
  // button().
  if (event->buttons() & Qt::LeftButton) pick_at(event->position());
}

}  // namespace photo_app::editor::panels
