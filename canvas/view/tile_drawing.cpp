// Before any Qt header: Qt's `emit` keyword would break oneTBB's.
#include <tbb/parallel_for.h>

#include "canvas/view/tile_drawing.h"

#include <algorithm>
#include <thread>

#include <QPainter>

namespace canvas::view {
namespace {

QRectF target_of(const DrawnTile& tile) {
  return {QPointF(float(tile.rect.x0), float(tile.rect.y0)), QPointF(float(tile.rect.x1), float(tile.rect.y1))};
}

// Qt's raster engine hands a scaled draw of 96 rows or more to its thread
// pool in pieces of 64 and waits for them; over a frame of scaled tiles
// those hand-overs cost more than the rows, the more so while the renderers
// keep every core busy. Strips of fewer rows stay on the drawing thread and
// give the same pixels.
constexpr int kStripRows = 60;

void draw_tiles_within(QPainter& painter, const FrameTiles& frame, double top, double bottom) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double ratio = painter.device()->devicePixelRatioF();
  const double strip = kStripRows / ratio;
  for (const DrawnTile& tile : frame.tiles) {
    if (tile.rect.y1 <= top || tile.rect.y0 >= bottom) continue;
    const RgbaImage& pixels = *tile.image;
    // B, G, R, A with A = 255 is Qt's RGB32 layout: the buffer is used as is.
    const QImage image(pixels.pixels.data(), int(pixels.width), int(pixels.height), int(pixels.width) * 4,
                       QImage::Format_RGB32);
    const QRectF target = target_of(tile);
    if (QSizeF(image.size()) == target.size() * ratio) {
      painter.drawImage(target, image);  // copied, not scaled
      continue;
    }
    painter.save();
    for (double y = std::max(target.top(), top); y < std::min(target.bottom(), bottom); y += strip) {
      painter.setClipRect(QRectF(target.left(), y, target.width(), std::min(strip, target.bottom() - y)));
      painter.drawImage(target, image);
    }
    painter.restore();
  }
}

// Below this many device pixels one thread draws the frame.
constexpr qint64 kBandedPixels = 1 << 20;

}  // namespace

void draw_tiles(QPainter& painter, const FrameTiles& frame) { draw_tiles_within(painter, frame, -1e300, 1e300); }

void draw_frame(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio) {
  const int w = target.width(), h = target.height();
  const int bands = qint64(w) * h < kBandedPixels ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
  const qsizetype stride = target.bytesPerLine();
  uchar* bits = target.bits();
  tbb::parallel_for(0, bands, [&](int b) {
    const int y0 = h * b / bands, y1 = h * (b + 1) / bands;
    if (y1 <= y0) return;
    QImage band(bits + y0 * stride, w, y1 - y0, stride, target.format());
    band.setDevicePixelRatio(device_ratio);
    QPainter painter(&band);
    const double top = y0 / device_ratio, bottom = y1 / device_ratio;
    painter.translate(0, -top);
    painter.fillRect(QRectF(0, top, w / device_ratio, bottom - top), background);
    draw_tiles_within(painter, frame, top, bottom);
  });
}

}  // namespace canvas::view
