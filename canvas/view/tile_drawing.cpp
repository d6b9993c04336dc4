// Before any Qt header: Qt's `emit` keyword would break oneTBB's.
#include <tbb/parallel_for.h>

#include "canvas/view/tile_drawing.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_map>

#include <QPainter>

namespace canvas::view {
namespace {

QRectF target_of(const DrawnTile& tile) {
  return {QPointF(float(tile.rect.x0), float(tile.rect.y0)), QPointF(float(tile.rect.x1), float(tile.rect.y1))};
}

void draw_tiles_within(QPainter& painter, const FrameTiles& frame, double top, double bottom) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const DrawnTile& tile : frame.tiles) {
    if (tile.rect.y1 <= top || tile.rect.y0 >= bottom) continue;
    const RgbaImage& pixels = *tile.image;
    // B, G, R, A with A = 255 is Qt's RGB32 layout: the buffer is used as is.
    const QImage image(pixels.pixels.data(), int(pixels.width), int(pixels.height), int(pixels.width) * 4,
                       QImage::Format_RGB32);
    painter.drawImage(target_of(tile), image);
  }
}

// Below this many device pixels one thread draws.
constexpr qint64 kBandedPixels = 1 << 16;

qint64 area_of(const QRegion& region) {
  qint64 area = 0;
  for (const QRect& r : region) area += qint64(r.width()) * r.height();
  return area;
}

// A drawn tile as the drawing sees it: its picture and its place.
struct Placed {
  const RgbaImage* image;
  double x0, y0, x1, y1;
  bool operator==(const Placed&) const = default;
};
struct PlacedHash {
  std::size_t operator()(const Placed& p) const noexcept {
    std::size_t h = std::hash<const void*>()(p.image);
    for (double v : {p.x0, p.y0, p.x1, p.y1}) h = h * 1000003u ^ std::hash<double>()(v);
    return h;
  }
};
Placed placed(const DrawnTile& t) { return {t.image.get(), t.rect.x0, t.rect.y0, t.rect.x1, t.rect.y1}; }

}  // namespace

QRect device_rect(const Rect& rect, qreal device_ratio) {
  const int x0 = int(std::floor(rect.x0 * device_ratio)), y0 = int(std::floor(rect.y0 * device_ratio));
  const int x1 = int(std::ceil(rect.x1 * device_ratio)), y1 = int(std::ceil(rect.y1 * device_ratio));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

void draw_tiles(QPainter& painter, const FrameTiles& frame) { draw_tiles_within(painter, frame, -1e300, 1e300); }

void draw_frame(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio) {
  draw_frame_within(target, frame, background, device_ratio, QRegion(target.rect()));
}

void draw_frame_within(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio,
                       const QRegion& region) {
  const QRegion area = region.intersected(target.rect());
  if (area.isEmpty()) return;
  const QRect bounds = area.boundingRect();
  const int bands =
      area_of(area) < kBandedPixels ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
  const qsizetype stride = target.bytesPerLine();
  uchar* bits = target.bits();
  tbb::parallel_for(0, bands, [&](int b) {
    const int y0 = bounds.top() + bounds.height() * b / bands, y1 = bounds.top() + bounds.height() * (b + 1) / bands;
    if (y1 <= y0) return;
    // The band as an image of its own rows; the painter works in device
    // pixels of the whole target, clipped to the band's part of the region.
    QImage band(bits + y0 * stride, target.width(), y1 - y0, stride, target.format());
    QPainter painter(&band);
    painter.translate(0, -y0);
    painter.setClipRegion(area.intersected(QRect(0, y0, target.width(), y1 - y0)));
    painter.fillRect(QRect(0, y0, target.width(), y1 - y0), background);
    painter.scale(device_ratio, device_ratio);
    draw_tiles_within(painter, frame, y0 / device_ratio, y1 / device_ratio);
  });
}

QRegion changed_places(const FrameTiles& before, const FrameTiles& after, qreal device_ratio) {
  std::unordered_map<Placed, std::size_t, PlacedHash> earlier;
  earlier.reserve(before.tiles.size());
  for (std::size_t i = 0; i < before.tiles.size(); ++i) earlier.emplace(placed(before.tiles[i]), i);
  std::vector<bool> kept(before.tiles.size(), false);
  QRegion changed;
  // A tile of the new list keeps its place when the old list drew it there
  // too, after every tile kept so far; any other is drawn again.
  std::size_t last = 0;
  bool any_kept = false;
  for (const DrawnTile& tile : after.tiles) {
    const auto it = earlier.find(placed(tile));
    if (it != earlier.end() && (!any_kept || it->second > last) && !kept[it->second]) {
      kept[it->second] = true;
      last = it->second;
      any_kept = true;
    } else {
      changed += device_rect(tile.rect, device_ratio);
    }
  }
  for (std::size_t i = 0; i < before.tiles.size(); ++i)
    if (!kept[i]) changed += device_rect(before.tiles[i].rect, device_ratio);
  return changed;
}

}  // namespace canvas::view
