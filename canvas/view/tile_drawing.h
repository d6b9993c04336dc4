#pragma once
// Drawing a frame's tiles: each tile's BGRA buffer wrapped as a QImage
// without copying and drawn, smoothly scaled, into its rectangle. Large
// regions are drawn in pieces on several threads; a frame that differs from
// the last one in a few places is drawn again only there.

#include <QColor>
#include <QImage>
#include <QRegion>

#include "canvas/tile_canvas.h"

class QPainter;

namespace canvas::view {

// Draws the tiles in list order with the painter (logical pixels).
void draw_tiles(QPainter& painter, const FrameTiles& frame);

// Fills `target` (device pixels at `device_ratio`) with the background and
// the tiles; pieces of it are drawn at once when it is large.
void draw_frame(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio);

// The same within `region` (device pixels) only; the rest of `target` is
// left as it is.
void draw_frame_within(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio,
                       const QRegion& region);

// The device pixels whose drawing differs between two frames' tile lists:
// the rectangles of tiles in one list and not the other, and of tiles whose
// order among the others changed. Elsewhere both lists draw the same tiles
// in the same order.
QRegion changed_places(const FrameTiles& before, const FrameTiles& after, qreal device_ratio);

// The frame as its drawing shows it within `area` (device pixels): without
// the fallback tiles that the level's own tiles cover there. Tiles are
// opaque and fill their rectangles, so the pixels are the same, and a
// fallback hidden in two frames is no change between them.
FrameTiles shown_tiles(const FrameTiles& frame, qreal device_ratio, const QRect& area);

// A tile rectangle (logical pixels, snapped to device pixels) in device pixels.
QRect device_rect(const Rect& rect, qreal device_ratio);

}  // namespace canvas::view
