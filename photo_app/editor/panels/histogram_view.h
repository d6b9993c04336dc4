#pragma once
// The histogram box at the top of the develop panel in Advanced mode: red,
// green and blue counts of the shown photo's preview as three translucent
// filled outlines on a square-root scale. It has no interaction.

#include <memory>

#include <QWidget>

#include "photo_app/develop/output.h"

namespace photo_app::editor::panels {

class HistogramView : public QWidget {
 public:
  explicit HistogramView(QWidget* parent = nullptr);
  // None: nothing is painted but the box (no photo, or no preview yet).
  void set_histogram(std::shared_ptr<const develop::Histogram> histogram);
  const std::shared_ptr<const develop::Histogram>& histogram() const { return histogram_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::shared_ptr<const develop::Histogram> histogram_;
};

// Paints the three channels into a box (left, top, width, height).
void paint_histogram(QPainter& painter, const develop::Histogram* histogram, const QRectF& box);

}  // namespace photo_app::editor::panels
