/*
 * Paints a photo's channel counts as filled outlines in a fixed-height box. The view holds a
 * shared pointer to the counts and repaints when it is given another one or the theme changes. The
 * drawing is in a free function that takes its painter and box from the caller.
 */
#include "photo_app/editor/panels/histogram_view.h"

#include <array>

#include <QPainter>
#include <QPainterPath>

#include "photo_app/editor/panels/plot_box.h"
#include "photo_app/editor/panels/plots.h"
#include "ui/components/paint.h"
#include "ui/components/theme.h"

namespace photo_app::editor::panels {

namespace uc = ui::components;

HistogramView::HistogramView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("histogram"));
  setFixedHeight(88);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&uc::theme(), &uc::Theme::changed, this, [this] { update(); });
}

void HistogramView::set_histogram(std::shared_ptr<const develop::Histogram> histogram) {
  // Compares the pointers and not the counts, so passing the same object again costs no repaint.
  if (histogram == histogram_) return;
  histogram_ = std::move(histogram);
  update();
}

void HistogramView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  begin_plot_box(p, QRectF(rect()));
  paint_histogram(p, histogram_.get(), QRectF(rect()));
}

void paint_histogram(QPainter& p, const develop::Histogram* histogram, const QRectF& box) {
  if (!histogram) return;
  // One peak serves all three channels, so their heights can be compared with each other.
  const std::uint32_t peak = histogram_peak(*histogram);
  const float x = static_cast<float>(box.x()), y = static_cast<float>(box.y());
  const float w = static_cast<float>(box.width()), h = static_cast<float>(box.height());
  struct Channel {
    const std::array<std::uint32_t, 256>* counts;
    uc::Hsla fill;
  };
  const std::array<Channel, 3> channels{{{&histogram->red, {0.0f, 0.8f, 0.55f, 0.55f}},
                                         {&histogram->green, {0.33f, 0.7f, 0.45f, 0.55f}},
                                         {&histogram->blue, {0.6f, 0.8f, 0.55f, 0.55f}}}};
  // The fills overlap and mix; the painter's opacity scales their alpha.
  p.setPen(Qt::NoPen);
  for (const Channel& channel : channels) {
    QPainterPath outline(QPointF(x, y + h));
    // Bin 0 lands on the left edge and bin 255 on the right: in a box 200 wide, bin 51 is at 51 /
    // 255 * 200 = 40. Heights are subtracted from y + h because y grows downwards.
    for (int i = 0; i < 256; ++i)
      outline.lineTo(x + i / 255.0f * w, y + h - histogram_bar((*channel.counts)[static_cast<std::size_t>(i)], peak, h));
    // Drops to the bottom right corner, so that closing the path runs along the base of the box.
    outline.lineTo(x + w, y + h);
    outline.closeSubpath();
    p.fillPath(outline, uc::to_qcolor(channel.fill));
  }
}

}  // namespace photo_app::editor::panels
