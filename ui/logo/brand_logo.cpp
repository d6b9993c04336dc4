/*
 * Draws the logo from the shared image cache, either in a fixed square widget or into a pixmap.
 * Both ways turn the logical size and the scale into a device-pixel size, ask the cache for that
 * image and leave the square empty when it has none.
 */
#include "ui/logo/brand_logo.h"

#include <cmath>

#include <QPainter>

#include "ui/components/paint.h"
#include "ui/logo/logo_cache.h"

namespace ui::logo {
namespace {

// NaN, zero and negative sizes give an empty square; 23.5 gives 24.
int side_of(float size) { return std::isnan(size) || size <= 0 ? 0 : static_cast<int>(std::lround(size)); }

}  // namespace

BrandLogoWidget::BrandLogoWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("brand-logo"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BrandLogoWidget::apply(BrandLogo record) {
  record_ = record;
  setFixedSize(side_of(record_.size), side_of(record_.size));
  update();
}

QSize BrandLogoWidget::sizeHint() const { return {side_of(record_.size), side_of(record_.size)}; }

void BrandLogoWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The painter's transform knows the scale, also when the widget is
  // rendered into an image of another scale.
  const qreal scale = components::device_scale(painter);
  const QImage* image = app_logo_cache().image(logo_pixel_size(record_.size, scale));
  if (!image) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The image has whole device pixels but the target may not: 22.5 at scale 1.5 draws a 34 px
  // image across 33.75.
  painter.drawImage(QRectF(0, 0, record_.size, record_.size), *image);
}

BrandLogoWidget* into_widget(BrandLogo record, QWidget* parent) {
  auto* widget = new BrandLogoWidget(parent);
  widget->apply(record);
  return widget;
}

QPixmap brand_logo_pixmap(float size, qreal scale) {
  const int side = side_of(size);
  QPixmap pixmap(QSize(side, side) * scale);
  pixmap.setDevicePixelRatio(scale);
  // A new pixmap's content is undefined, and this fill is what a failed size returns.
  pixmap.fill(Qt::transparent);
  if (const QImage* image = app_logo_cache().image(logo_pixel_size(size, scale))) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), *image);
  }
  return pixmap;
}

}  // namespace ui::logo
