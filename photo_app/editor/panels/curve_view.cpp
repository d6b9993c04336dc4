/*
 * Draws the tone curve and turns mouse events into new point lists. The rules for grabbing,
 * adding, removing and moving points come from curve_editing, while the view keeps the plot it
 * shows and the index being dragged. A press or move passes its new list to store, which shows it
 * and then calls the owner's handler. The owner answers through show_plot, which replaces the plot
 * and drops a drag whose index no longer exists.
 */
#include "photo_app/editor/panels/curve_view.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "photo_app/editor/panels/plot_box.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

namespace {

// Screen y grows downwards while curve y grows upwards, hence 1 - py.
QPointF on_screen(const QRectF& box, float px, float py) {
  return {box.x() + px * box.width(), box.y() + (1.0 - py) * box.height()};
}

}  // namespace

void paint_tone_curve(QPainter& p, const CurvePlot& plot, const QRectF& box) {
  p.setRenderHint(QPainter::Antialiasing);
  // Grid lines through pixel centres, so they stay one crisp pixel wide.
  auto crisp = [](double v) { return std::floor(v) + 0.5; };
  QPainterPath grid;
  for (double t : {0.25, 0.5, 0.75}) {
    const double gx = crisp(box.x() + t * box.width()), gy = crisp(box.y() + t * box.height());
    grid.moveTo(gx, box.y());
    grid.lineTo(gx, box.bottom());
    grid.moveTo(box.x(), gy);
    grid.lineTo(box.right(), gy);
  }
  p.strokePath(grid, QPen(plot.grid, 1));

  const auto samples = curve_samples(plot.points);
  QPainterPath curve(on_screen(box, samples[0].x, samples[0].y));
  // The samples are evenly spaced in x and close enough that straight pieces between them read as
  // a smooth curve.
  for (std::size_t j = 1; j < samples.size(); ++j) curve.lineTo(on_screen(box, samples[j].x, samples[j].y));
  p.strokePath(curve, QPen(plot.curve, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

  // Handles come last so that they lie on top of the grid and the curve.
  p.setPen(QPen(plot.handle, 1));
  p.setBrush(Qt::white);
  for (const CurvePoint& point : plot.points) {
    const QPointF c = on_screen(box, point.x, point.y);
    p.drawRoundedRect(QRectF(c.x() - 4, c.y() - 4, 8, 8), 4, 4);
  }
}

ToneCurveView::ToneCurveView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tone-curve"));
  setFixedHeight(180);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::CrossCursor);
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
}

void ToneCurveView::show_plot(CurvePlot plot) {
  plot_ = std::move(plot);
  // A list that lost the dragged point meanwhile (an undo) ends the drag.
  if (drag_ && *drag_ >= plot_.points.size()) drag_.reset();
  update();
}

void ToneCurveView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  begin_plot_box(p, QRectF(rect()));
  paint_tone_curve(p, plot_, QRectF(rect()));
}

void ToneCurveView::store(std::vector<CurvePoint> points) {
  // Shown at once, so moves before the owner's next record drag the right point.
  plot_.points = points;
  update();
  if (on_points_) {
    // A copy is called, so the running function survives if the handler replaces on_points_ or
    // deletes this view.
    auto handler = on_points_;
    handler(std::move(points));
  }
}

void ToneCurveView::press(QMouseEvent* event, int click_count) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  const AreaBounds bounds{0, 0, static_cast<float>(width()), static_cast<float>(height())};
  const CurvePress result =
      press_curve(plot_.points, curve_coordinates(bounds, static_cast<float>(at.x()), static_cast<float>(at.y())),
                  click_count);
  // Set before store, because the handler may call show_plot, which checks this index against the
  // new list, or may delete the view. The index already refers to the changed list.
  drag_ = result.drag;
  // Becomes null if the owner's handler destroys the view, and the event is then left alone.
  QPointer<ToneCurveView> self(this);
  if (result.store) store(std::move(*result.store));
  if (self) event->accept();
}

void ToneCurveView::mousePressEvent(QMouseEvent* event) { press(event, 1); }
// Qt sends an ordinary press before the double click, so the first half has already grabbed or
// added a point when this runs.
void ToneCurveView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void ToneCurveView::mouseMoveEvent(QMouseEvent* event) {
  // The button test ignores moves that arrive after a release the view never received.
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF at = event->position();
  const AreaBounds bounds{0, 0, static_cast<float>(width()), static_cast<float>(height())};
  auto moved = drag_curve_point(plot_.points, *drag_,
                                curve_coordinates(bounds, static_cast<float>(at.x()), static_cast<float>(at.y())));
  if (!moved) {
    drag_.reset();
    return;
  }
  // Each move sends a complete list. Nothing may touch the view after this call, since the handler
  // can delete it.
  store(std::move(*moved));
}

void ToneCurveView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_.reset();
}

}  // namespace photo_app::editor::panels
