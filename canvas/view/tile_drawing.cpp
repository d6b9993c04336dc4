// Before any Qt header: Qt's `emit` keyword would break oneTBB's.
#include <tbb/parallel_for.h>

#include "canvas/view/tile_drawing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <QPainter>

namespace canvas::view {
namespace {

QRectF target_of(const DrawnTile& tile) {
  return {QPointF(float(tile.rect.x0), float(tile.rect.y0)), QPointF(float(tile.rect.x1), float(tile.rect.y1))};
}

// Draws the tiles that reach into the logical rectangle [left, right) x [top, bottom).
void draw_tiles_within(QPainter& painter, const FrameTiles& frame, double left, double top, double right,
                       double bottom) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const DrawnTile& tile : frame.tiles) {
    if (tile.rect.y1 <= top || tile.rect.y0 >= bottom || tile.rect.x1 <= left || tile.rect.x0 >= right) continue;
    const RgbaImage& pixels = *tile.image;
    // B, G, R, A with A = 255 is Qt's RGB32 layout: the buffer is used as is.
    const QImage image(pixels.pixels.data(), int(pixels.width), int(pixels.height), int(pixels.width) * 4,
                       QImage::Format_RGB32);
    painter.drawImage(target_of(tile), image);
  }
}

// Below this many device pixels one thread draws; above it the region is
// cut into pieces of about a sixteenth of it, none smaller than this.
constexpr qint64 kBandedPixels = 1 << 16;
constexpr qint64 kSmallestPiece = 1 << 14;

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

void draw_tiles(QPainter& painter, const FrameTiles& frame) {
  draw_tiles_within(painter, frame, -1e300, -1e300, 1e300, 1e300);
}

void draw_frame(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio) {
  draw_frame_within(target, frame, background, device_ratio, QRegion(target.rect()));
}

void draw_frame_within(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio,
                       const QRegion& region) {
  const QRegion area = region.intersected(target.rect());
  if (area.isEmpty()) return;
  // The region's rectangles, each cut into strips of rows when the region is
  // large: every piece is drawn with a rectangular clip, which Qt fills
  // much faster than a clip of many rectangles.
  const qint64 total = area_of(area);
  const qint64 piece_area = std::max(total / 16, kSmallestPiece);
  std::vector<QRect> pieces;
  for (const QRect& r : area) {
    const qint64 size = qint64(r.width()) * r.height();
    const int strips = total < kBandedPixels ? 1 : int(std::clamp<qint64>(size / piece_area, 1, r.height()));
    for (int s = 0; s < strips; ++s) {
      const int y0 = r.top() + r.height() * s / strips, y1 = r.top() + r.height() * (s + 1) / strips;
      pieces.emplace_back(QPoint(r.left(), y0), QPoint(r.right(), y1 - 1));
    }
  }
  const qsizetype stride = target.bytesPerLine();
  uchar* bits = target.bits();
  auto draw_piece = [&](const QRect& piece) {
    // The piece's rows as an image of their own; the painter works in
    // device pixels of the whole target.
    const int y0 = piece.top();
    QImage band(bits + y0 * stride, target.width(), piece.height(), stride, target.format());
    QPainter painter(&band);
    painter.translate(0, -y0);
    painter.setClipRect(piece);
    painter.fillRect(piece, background);
    painter.scale(device_ratio, device_ratio);
    draw_tiles_within(painter, frame, piece.left() / device_ratio, y0 / device_ratio,
                      (piece.right() + 1) / device_ratio, (piece.bottom() + 1) / device_ratio);
  };
  if (total < kBandedPixels) {
    for (const QRect& piece : pieces) draw_piece(piece);
  } else {
    tbb::parallel_for(std::size_t(0), pieces.size(), [&](std::size_t i) { draw_piece(pieces[i]); });
  }
}

FrameTiles shown_tiles(const FrameTiles& frame, qreal device_ratio, const QRect& area) {
  const std::size_t fallbacks = std::min(frame.fallbacks, frame.tiles.size());
  if (fallbacks == 0) return frame;
  // The pixels the level's tiles fill (their corners lie on device pixels),
  // in rows from the top, so that the region grows by appending and merges
  // into a few rectangles.
  std::vector<QRect> own;
  own.reserve(frame.tiles.size() - fallbacks);
  auto pixel = [&](double v) { return int(std::lround(v * device_ratio)); };
  for (std::size_t i = fallbacks; i < frame.tiles.size(); ++i) {
    const Rect& r = frame.tiles[i].rect;
    own.emplace_back(QPoint(pixel(r.x0), pixel(r.y0)), QPoint(pixel(r.x1) - 1, pixel(r.y1) - 1));
  }
  // The level's tiles never overlap: when their areas add up to that of
  // their bounding rectangle, they fill it (the usual case).
  QRect bounds;
  qint64 filled = 0;
  for (const QRect& r : own) bounds |= r, filled += qint64(r.width()) * r.height();
  const bool whole = filled == qint64(bounds.width()) * bounds.height();
  QRegion covered;
  if (!whole) {
    std::sort(own.begin(), own.end(), [](const QRect& a, const QRect& b) {
      return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    for (const QRect& r : own) covered += r;
  }
  FrameTiles shown{{}, frame.element_bounds, frame.level, frame.complete, 0};
  shown.tiles.reserve(frame.tiles.size());
  for (std::size_t i = 0; i < fallbacks; ++i) {
    const QRect r = device_rect(frame.tiles[i].rect, device_ratio) & area;
    if (r.isEmpty() || (whole ? bounds.contains(r) : QRegion(r).subtracted(covered).isEmpty())) continue;
    shown.tiles.push_back(frame.tiles[i]);
    ++shown.fallbacks;
  }
  shown.tiles.insert(shown.tiles.end(), frame.tiles.begin() + std::ptrdiff_t(fallbacks), frame.tiles.end());
  return shown;
}

QRegion changed_places(const FrameTiles& before, const FrameTiles& after, qreal device_ratio) {
  // While tiles arrive, frames mostly list the same places in the same order,
  // some with new pictures: then only those places changed (a picture is
  // drawn at one place of a list, and each place holds one tile).
  if (before.tiles.size() == after.tiles.size()) {
    QRegion changed;
    bool same_places = true;
    for (std::size_t i = 0; i < after.tiles.size() && same_places; ++i) {
      same_places = before.tiles[i].rect == after.tiles[i].rect;
      if (same_places && before.tiles[i].image != after.tiles[i].image)
        changed += device_rect(after.tiles[i].rect, device_ratio);
    }
    if (same_places) return changed;
  }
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
