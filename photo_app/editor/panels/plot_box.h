#pragma once
// The rounded box the histogram and the tone curve are drawn in: the control
// background with 6 px corners, the drawing clipped to it.

#include <QPainter>
#include <QPainterPath>

#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

inline void begin_plot_box(QPainter& painter, const QRectF& box) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(box, 6, 6);
  painter.fillPath(shape, ui::components::to_qcolor(ui::components::current_palette().fill));
  painter.setClipPath(shape);
}

}  // namespace photo_app::editor::panels
