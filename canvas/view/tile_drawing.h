#pragma once
// Drawing a frame's tiles: each tile's BGRA buffer wrapped as a QImage
// without copying and drawn, smoothly scaled, into its rectangle. Large
// frames are drawn in horizontal bands on several threads.

#include <QColor>
#include <QImage>

#include "canvas/tile_canvas.h"

class QPainter;

namespace canvas::view {

// Draws the tiles in list order with the painter (logical pixels).
void draw_tiles(QPainter& painter, const FrameTiles& frame);

// Fills `target` (device pixels at `device_ratio`) with the background and
// the tiles; bands of it are drawn at once when it is large.
void draw_frame(QImage& target, const FrameTiles& frame, QColor background, qreal device_ratio);

}  // namespace canvas::view
