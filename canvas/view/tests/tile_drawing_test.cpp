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

// The tiles drawn with one painter into a fresh picture, as a reference.
QImage drawn_whole(const FrameTiles& frame, QSize size, QColor background) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), background);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const DrawnTile& tile : frame.tiles) {
    const QImage pixels(tile.image->pixels.data(), 256, 256, 256 * 4, QImage::Format_RGB32);
    p.drawImage(QRectF(QPointF(tile.rect.x0, tile.rect.y0), QPointF(tile.rect.x1, tile.rect.y1)), pixels);
  }
  return image;
}

// Within a region of scattered rectangles, small or large enough to be cut
// into pieces, the drawing is the reference's; outside it nothing changes.
TEST(TileDrawing, ARegionIsDrawnAsTheWholeFrameThereAndNowhereElse) {
  FrameTiles frame;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 8; ++c)
      frame.tiles.push_back({Rect{c * 134.0 - 40, r * 134.0 - 30, (c + 1) * 134.0 - 40, (r + 1) * 134.0 - 30},
                             detailed_tile(r * 8 + c)});
  const QSize size(960, 640);
  const QImage want = drawn_whole(frame, size, QColor(20, 20, 24));
  for (const int tiles : {2, 9}) {  // about 36,000 and 160,000 pixels
    SCOPED_TRACE(std::to_string(tiles) + " tiles");
    QRegion region;
    for (int k = 0; k < tiles; ++k) region += device_rect(frame.tiles[size_t(k * 5 + 3)].rect, 1.0);
    region += QRect(900, 600, 100, 100);  // reaching past the picture
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(QColor(1, 2, 3));
    draw_frame_within(drawn, frame, QColor(20, 20, 24), 1.0, region);
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        wrong += drawn.pixel(x, y) != (region.contains(QPoint(x, y)) ? want.pixel(x, y) : QColor(1, 2, 3).rgb());
    EXPECT_EQ(wrong, 0);
  }
}

// Fallback tiles wholly under the level's own tiles are left out of the
// drawing, and the pixels stay those of the whole list; a fallback that
// shows anywhere stays. A frame whose hidden fallbacks come and go changes
// no place.
TEST(TileDrawing, FallbacksHiddenUnderTheLevelsTilesAreLeftOut) {
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE("device ratio " + std::to_string(ratio));
    FrameTiles own;
    // The level's tiles cover x 0..300 and y 0..200, except the cell at 150..225, 100..200.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c)
        if (!(r == 1 && c == 2))
          own.tiles.push_back({Rect{c * 75.0, r * 100.0, (c + 1) * 75.0, (r + 1) * 100.0}, detailed_tile(c + 4 * r)});
    FrameTiles frame;
    frame.tiles.push_back({Rect{0, 0, 150, 200}, detailed_tile(20)});      // hidden
    frame.tiles.push_back({Rect{150, 0, 300, 200}, detailed_tile(21)});    // shows through the gap
    frame.tiles.push_back({Rect{225, -50, 375, 100}, detailed_tile(22)});  // reaches past the level's tiles
    frame.tiles.push_back({Rect{400, 0, 500, 100}, detailed_tile(23)});    // outside the area
    frame.tiles.insert(frame.tiles.end(), own.tiles.begin(), own.tiles.end());
    frame.fallbacks = 4;
    const QSize device(int(360 * ratio), int(240 * ratio));
    const FrameTiles shown = shown_tiles(frame, ratio, QRect(QPoint(0, 0), device));
    ASSERT_EQ(shown.tiles.size(), 2 + own.tiles.size());
    EXPECT_EQ(shown.fallbacks, 2u);
    EXPECT_EQ(shown.tiles[0].image, frame.tiles[1].image);
    EXPECT_EQ(shown.tiles[1].image, frame.tiles[2].image);

    QImage all(device, QImage::Format_RGB32), fewer(device, QImage::Format_RGB32);
    draw_frame(all, frame, QColor(20, 20, 24), ratio);
    draw_frame(fewer, shown, QColor(20, 20, 24), ratio);
    EXPECT_EQ(all, fewer);

    // The same tiles with only the hidden fallback under them: no change.
    FrameTiles hidden_only = own;
    hidden_only.tiles.insert(hidden_only.tiles.begin(), frame.tiles[0]);
    hidden_only.fallbacks = 1;
    const QRect area(QPoint(0, 0), device);
    EXPECT_TRUE(changed_places(shown_tiles(own, ratio, area), shown_tiles(hidden_only, ratio, area), ratio).isEmpty());
    EXPECT_FALSE(changed_places(own, hidden_only, ratio).isEmpty());

    // Without the gap the second fallback is hidden too.
    FrameTiles full = frame;
    full.tiles.push_back({Rect{150, 100, 225, 200}, detailed_tile(30)});
    const FrameTiles shown_full = shown_tiles(full, ratio, area);
    ASSERT_EQ(shown_full.fallbacks, 1u);
    EXPECT_EQ(shown_full.tiles[0].image, frame.tiles[2].image);
    QImage all_full(device, QImage::Format_RGB32), fewer_full(device, QImage::Format_RGB32);
    draw_frame(all_full, full, QColor(20, 20, 24), ratio);
    draw_frame(fewer_full, shown_full, QColor(20, 20, 24), ratio);
    EXPECT_EQ(all_full, fewer_full);
  }
}

// The places whose drawing differs between two frames, in device pixels.
TEST(TileDrawing, ChangedPlacesAreWhereTheDrawingDiffers) {
  const TileImage a = detailed_tile(1), b = detailed_tile(2), c = detailed_tile(3), d = detailed_tile(4);
  const Rect p{0, 0, 100, 100}, q{100, 0, 200, 100}, r{0, 100, 100, 200};
  auto frame = [](std::vector<DrawnTile> tiles) {
    FrameTiles f;
    f.tiles = std::move(tiles);
    return f;
  };
  struct Case {
    const char* what;
    FrameTiles before, after;
    QRegion want;
  };
  const std::vector<Case> cases = {
      {"the same list", frame({{p, a}, {q, b}}), frame({{p, a}, {q, b}}), QRegion()},
      {"a new picture at one place", frame({{p, a}, {q, b}, {r, c}}), frame({{p, a}, {q, d}, {r, c}}),
       QRegion(0, 0, 200, 100).subtracted(QRegion(0, 0, 100, 100))},
      {"a tile more", frame({{p, a}}), frame({{p, a}, {q, b}}), QRegion(100, 0, 100, 100)},
      {"a tile less", frame({{p, a}, {r, c}}), frame({{r, c}}), QRegion(0, 0, 100, 100)},
      {"a picture moved to another place", frame({{p, a}, {q, b}}), frame({{p, b}, {q, a}}), QRegion(0, 0, 200, 100)},
  };
  for (const Case& k : cases) EXPECT_EQ(changed_places(k.before, k.after, 1.0), k.want) << k.what;
}

}  // namespace
}  // namespace canvas::view
