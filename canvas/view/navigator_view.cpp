/*
 * Paints a thumbnail stretched over the whole widget, with the visible part outlined on it.
 * show_layout stores what the next paint draws, and a left press is only reported through a
 * signal: moving the view is left to the listener. The widget starts hidden, and its owner places
 * and shows it.
 */
#include "canvas/view/navigator_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/components/paint.h"

namespace canvas::view {

NavigatorView::NavigatorView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("navigator"));
  setCursor(Qt::PointingHandCursor);
  hide();
}

void NavigatorView::show_layout(SharedImage thumbnail, const NavigatorLayout& layout, bool dark) {
  // Compared before the members are overwritten; an unchanged layout costs no repaint.
  const bool moved = thumbnail != thumbnail_ || !(layout.visible == visible_) || dark != dark_;
  thumbnail_ = std::move(thumbnail);
  visible_ = layout.visible;
  dark_ = dark;
  if (moved) update();
}

void NavigatorView::paintEvent(QPaintEvent*) {
  if (!thumbnail_) return;
  const auto& palette = ui::components::palette_for(dark_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  QPainterPath clip;
  clip.addRoundedRect(box, 6, 6);
  p.setClipPath(clip);
  // Wraps the thumbnail's bytes without copying them, so thumbnail_ must hold them while this
  // draws.
  const QImage picture(thumbnail_->pixels.data(), int(thumbnail_->width), int(thumbnail_->height),
                       int(thumbnail_->width) * 4, QImage::Format_RGB32);
  p.drawImage(box, picture);
  const QRectF part(QPointF(visible_.left, visible_.top), QPointF(visible_.right, visible_.bottom));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ui::components::to_qcolor({0, 0, 1, 0.95f}), 2));
  // Half of the 2 px pen falls on either side of its line; the inset of 1 keeps it inside the
  // part.
  p.drawRect(part.adjusted(1, 1, -1, -1));
  p.setClipping(false);
  p.setPen(QPen(ui::components::to_qcolor(palette.border), 1));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void NavigatorView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  emit pressed(event->position());
}

}  // namespace canvas::view
