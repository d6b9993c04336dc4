// A frame of tiles drawn into the photo area's picture, in bands on several
// threads: scaled tiles come out exactly as one draw of each.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "canvas/view/tile_drawing.h"

namespace canvas::view {
namespace {

// A tile of 256 x 256 pixels with detail in every row and column, so that
// any row drawn from the wrong place shows.
TileImage detailed_tile(int seed) {
  RgbaImage image{PixelBytes(256 * 256 * 4), 256, 256};
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      uint8_t* p = &image.pixels[(y * 256 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + x);
      p[2] = static_cast<uint8_t>((x ^ y) + seed * 3);
      p[3] = 255;
    }
  return std::make_shared<const RgbaImage>(std::move(image));
}

TEST(TileDrawing, ScaledTilesComeOutAsOneDrawOfEach) {
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE("device ratio " + std::to_string(ratio));
    FrameTiles frame;
    // Shrunk, enlarged, at its own size, and reaching past the picture.
    frame.tiles.push_back({Rect{0, 0, 138, 138}, detailed_tile(1)});
    frame.tiles.push_back({Rect{138, 0, 438, 300}, detailed_tile(2)});
    frame.tiles.push_back({Rect{0, 138, 128, 266}, detailed_tile(3)});
    frame.tiles.push_back({Rect{300, 250, 640, 520}, detailed_tile(4)});
    const QSize device(int(480 * ratio), int(360 * ratio));
    QImage drawn(device, QImage::Format_RGB32);
    draw_frame(drawn, frame, QColor(20, 20, 24), ratio);

    QImage expected(device, QImage::Format_RGB32);
    expected.setDevicePixelRatio(ratio);
    {
      QPainter p(&expected);
      p.fillRect(QRectF(0, 0, 480, 360), QColor(20, 20, 24));
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      for (const DrawnTile& tile : frame.tiles) {
        const QImage image(tile.image->pixels.data(), 256, 256, 256 * 4, QImage::Format_RGB32);
        p.drawImage(QRectF(QPointF(tile.rect.x0, tile.rect.y0), QPointF(tile.rect.x1, tile.rect.y1)), image);
      }
    }
    drawn.setDevicePixelRatio(ratio);
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace canvas::view
