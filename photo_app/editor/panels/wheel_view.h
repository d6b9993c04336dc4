#pragma once
// The colour grading's wheel ("grading-wheel", 132 × 132): hue around the
// centre and saturation outwards, with a marker on the current range's
// colour. A press or a drag picks the colour under the pointer; a double
// click starts over at no colour. The owner stores what is picked and shows
// it with the next marker.

#include <functional>

#include <QImage>
#include <QWidget>

namespace photo_app::editor::panels {

class WheelView : public QWidget {
 public:
  using PickHandler = std::function<void(float hue, float saturation)>;
  explicit WheelView(QWidget* parent = nullptr);
  void show_colour(float hue, float saturation);
  void on_pick(PickHandler handler) { on_pick_ = std::move(handler); }
  // The marker's centre in the wheel's own coordinates.
  QPointF marker_centre() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void pick_at(QPointF at);
  void report(float hue, float saturation);
  QImage wheel_;
  float hue_ = 0, saturation_ = 0;
  PickHandler on_pick_;
};

}  // namespace photo_app::editor::panels
