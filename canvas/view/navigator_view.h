#pragma once
// The navigator: a small picture of the photo in the photo area's
// bottom-right corner with the visible part outlined; a press centres the
// view on the point pressed.

#include <QWidget>

#include "canvas/overlays.h"
#include "canvas/types.h"

namespace canvas::view {

class NavigatorView : public QWidget {
  Q_OBJECT
 public:
  explicit NavigatorView(QWidget* parent);
  // The photo's thumbnail (BGRA), kept while shown, and the visible part.
  void show_layout(SharedImage thumbnail, const NavigatorLayout& layout, bool dark);
  const QuadF& visible_part() const { return visible_; }

 signals:
  // A left press, in the navigator's own pixels.
  void pressed(QPointF position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  SharedImage thumbnail_;
  QuadF visible_;
  bool dark_ = false;
};

}  // namespace canvas::view
