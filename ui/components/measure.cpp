/*
 * Follows a parent widget through an event filter and passes its box to a callback. The parent
 * must not be null, as the constructor uses it at once.
 */
#include "ui/components/measure.h"

#include <QEvent>

namespace ui::components {

MeasureCanvas::MeasureCanvas(QWidget* parent, Step step) : QWidget(parent), step_(std::move(step)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(parent->rect());
  parent->installEventFilter(this);
}

bool MeasureCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                                    event->type() == QEvent::Show)) {
    setGeometry(parentWidget()->rect());
    // The first report comes with an event too, not from the constructor.
    measure();
  }
  return false;
}

void MeasureCanvas::measure() {
  if (!step_) return;
  // A 100x40 parent at (20, 30) in its window reports (20, 30, 100, 40).
  const QPoint origin = parentWidget()->mapTo(parentWidget()->window(), QPoint(0, 0));
  step_(QRectF(origin, parentWidget()->size()));
}

MeasureCanvas* measure_canvas_into_any_element(QWidget* parent, MeasureCanvas::Step step) {
  return new MeasureCanvas(parent, std::move(step));
}

}  // namespace ui::components
