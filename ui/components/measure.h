#pragma once
// The bounds-measuring canvas: an invisible child that covers its parent and
// reports the parent's laid-out box whenever it changes, so a control can
// decide how to draw from its own size.

#include <functional>

#include <QRectF>
#include <QWidget>

namespace ui::components {

class MeasureCanvas : public QWidget {
 public:
  // bounds are in window coordinates; the callback compares and stores.
  using Step = std::function<void(const QRectF& bounds)>;
  MeasureCanvas(QWidget* parent, Step step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void measure();
  Step step_;
};

// Adds a measuring canvas to a parent.
MeasureCanvas* measure_canvas_into_any_element(QWidget* parent, MeasureCanvas::Step step);

}  // namespace ui::components
