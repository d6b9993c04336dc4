#pragma once
// The tone curve's area ("tone-curve"): a quarter grid, the curve the
// renderer applies through the channel's points, and a round handle on every
// point. A press grabs, adds or (double) removes a point, a drag moves the
// grabbed one; every new point list goes to the owner's handler, and the
// owner shows the stored list with the next record.

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "photo_app/editor/panels/curve_editing.h"

namespace photo_app::editor::panels {

struct CurvePlot {
  std::vector<CurvePoint> points;
  QColor grid, curve, handle;
};

// Grid, curve and handles in a box; a point (px, py) lies at
// (x + px × w, y + (1 − py) × h).
void paint_tone_curve(QPainter& painter, const CurvePlot& plot, const QRectF& box);

class ToneCurveView : public QWidget {
 public:
  using PointsHandler = std::function<void(std::vector<CurvePoint> points)>;
  explicit ToneCurveView(QWidget* parent = nullptr);
  void show_plot(CurvePlot plot);
  void on_points(PointsHandler handler) { on_points_ = std::move(handler); }
  const CurvePlot& plot() const { return plot_; }
  std::optional<std::size_t> dragged() const { return drag_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void press(QMouseEvent* event, int click_count);
  void store(std::vector<CurvePoint> points);
  CurvePlot plot_;
  PointsHandler on_points_;
  std::optional<std::size_t> drag_;
};

}  // namespace photo_app::editor::panels
