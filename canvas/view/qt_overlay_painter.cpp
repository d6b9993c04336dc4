/*
 * Turns the overlay painter's two calls into drawing on a borrowed QPainter, which must outlive
 * this object. Colours are converted at each call, and nothing is kept between calls.
 */
#include "canvas/view/qt_overlay_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "ui/components/paint.h"

namespace canvas::view {
namespace {

QColor colour_of(Hsla c) { return ui::components::to_qcolor({c.h, c.s, c.l, c.a}); }

}  // namespace

QtOverlayPainter::QtOverlayPainter(QPainter& painter) : painter_(painter) {}

void QtOverlayPainter::stroke_polyline(std::span<const PointF> points, bool closed, Hsla colour, float width) {
  // Guards points[0] below; a single point gives a path without a segment.
  if (points.empty()) return;
  QPainterPath path(QPointF(points[0].x, points[0].y));
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  if (closed) path.closeSubpath();
  QPen pen(colour_of(colour), width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::FlatCap);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.strokePath(path, pen);
}

void QtOverlayPainter::fill_quad(QuadF q, float radius, Hsla fill, float border_width, Hsla border) {
  QRectF rect(QPointF(q.left, q.top), QPointF(q.right, q.bottom));
  // The brush, pen and hint set below end with restore, so they don't reach later drawing.
  painter_.save();
  if (radius > 0 || border_width > 0) painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setBrush(colour_of(fill));
  if (border_width > 0) {
    // The border lies inside the quad, as a box's border does.
    const qreal inset = border_width / 2.0;
    // A pen is centred on its line: with a border of 2, a quad from 0 to 10 becomes 1 to 9 and the
    // stroke covers 0 to 2 and 8 to 10.
    rect.adjust(inset, inset, -inset, -inset);
    painter_.setPen(QPen(colour_of(border), border_width));
  } else {
    painter_.setPen(Qt::NoPen);
  }
  if (radius > 0) painter_.drawRoundedRect(rect, radius, radius);
  else painter_.drawRect(rect);
  painter_.restore();
}

}  // namespace canvas::view
