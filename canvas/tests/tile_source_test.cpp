/*
 * Tests how a photo tile is rendered: each tile pixel's centre goes through the inverse of the
 * request's transform to a photo point, and that point picks a picture or the background. Small
 * generated pictures make the expected bytes easy to derive. The helpers build pictures and
 * requests, and expected_pixel restates the rules one pixel at a time, so that the renderer's
 * output can be compared with it byte for byte. The last test covers the bilinear sampler by
 * itself.
 */
#include <gtest/gtest.h>

#include "canvas/tile_source.h"

namespace canvas {
namespace {

// A picture whose pixel (x, y) has the colour bytes (x, y, 100) and alpha 0.
SharedImage numbered(uint32_t w, uint32_t h) {
  // Widening to size_t before multiplying keeps the byte count from wrapping in 32 bits.
  RgbaImage image{PixelBytes(size_t(w) * h * 4), w, h};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * w + x) * 4];
      // The zero alpha is deliberate input: results are expected with 255, which shows that the
      // picture's alpha is not passed on. The coordinates are cut to a byte, so they are unique
      // only up to 256 pixels a side.
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 100, p[3] = 0;
    }
  return std::make_shared<const RgbaImage>(std::move(image));
}

SharedImage solid(uint32_t w, uint32_t h, uint8_t value) {
  return std::make_shared<const RgbaImage>(RgbaImage{PixelBytes(size_t(w) * h * 4, value), w, h});
}

// Takes the column j first and the row i second, while the pixels are stored row by row.
std::array<uint8_t, 4> pixel(const RgbaImage& tile, uint32_t j, uint32_t i) {
  const uint8_t* p = &tile.pixels[(size_t(i) * tile.width + j) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TileRequest request(Affine transform, uint32_t n) { return {transform, {}, 1, n}; }

const IsCancelled kGoOn = [] { return false; };

TEST(TileSource, AllZeroTransformSamplesPixelCentresOneToOne) {
  PhotoTileSource source;
  source.images = PhotoImages{numbered(8, 8), nullptr};
  source.size = {8, 8};
  // A matrix of zeros has no inverse, so the identity takes its place. Picture and photo are both
  // 8 x 8, so the centre (j + 0.5, i + 0.5) falls on a picture pixel's centre and nothing is
  // blended.
  const auto tile = render_photo_tile(source, request(Affine{0, 0, 0, 0, 0, 0}, 8), kGoOn);
  ASSERT_TRUE(tile);
  ASSERT_EQ(tile->pixels.size(), 8u * 8 * 4);
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t j = 0; j < 8; ++j) EXPECT_EQ(pixel(*tile, j, i), (std::array<uint8_t, 4>{uint8_t(j), uint8_t(i), 100, 255}));
}

TEST(TileSource, PhotoEdgeIsInsideAtZeroAndOutsideAtWidth) {
  PhotoTileSource source;
  source.images = PhotoImages{solid(4, 4, 50), nullptr};
  source.size = {4, 4};
  source.background = {1, 2, 3, 255};
  // Tile pixel centres at photo x = 0, 1, ..., 7.
  const auto tile = render_photo_tile(source, request(Affine{1, 0, 0, 1, 0.5, 0.5}, 8), kGoOn);
  // Pixel 0 has its centre at 0.5, and the shift of 0.5 puts it at photo x = 0, which is inside.
  // Pixel 4 lands on x = 4, the width, and is already outside.
  EXPECT_EQ(pixel(*tile, 0, 0)[0], 50);
  EXPECT_EQ(pixel(*tile, 3, 3)[0], 50);
  EXPECT_EQ(pixel(*tile, 4, 0), (std::array<uint8_t, 4>{1, 2, 3, 255}));
  EXPECT_EQ(pixel(*tile, 0, 4), (std::array<uint8_t, 4>{1, 2, 3, 255}));
}

TEST(TileSource, SplitAndSideBySideChooseTheirPictures) {
  constexpr uint8_t kAfter = 200, kBefore = 20;
  const Background bg{9, 9, 9, 255};
  struct Case {
    const char* name;
    std::optional<double> split, side_by_side;
    bool second;
    // photo x of a pixel centre -> expected first byte
    std::vector<std::pair<double, uint8_t>> expect;
  };
  // A point exactly on the split belongs to the after picture. In the pair, the before picture
  // covers -104 up to but not including -4, the gap runs from there to 0, and the after picture
  // starts at 0. A missing second picture leaves its place to the background in the pair, but to
  // the after picture in the split.
  const std::vector<Case> cases{
      {"split", 50.0, {}, true, {{49.5, kBefore}, {50.0, kAfter}, {99.5, kAfter}, {0.0, kBefore}}},
      {"split without a second picture", 50.0, {}, false, {{10.0, kAfter}, {60.0, kAfter}}},
      {"side by side", {}, 104.0, true,
       {{-104.0, kBefore}, {-4.5, kBefore}, {-4.0, 9}, {-0.5, 9}, {0.0, kAfter}, {99.5, kAfter}, {-104.5, 9}}},
      {"side by side without a second picture", {}, 104.0, false, {{-50.0, 9}, {50.0, kAfter}}},
  };
  for (const Case& c : cases) {
    PhotoTileSource source;
    source.split = c.split;
    source.side_by_side = c.side_by_side;
    // The pictures are 10 x 10 for a photo of 100 x 100, so photo coordinates must be scaled down
    // to picture pixels.
    source.images = PhotoImages{solid(10, 10, kAfter), c.second ? solid(10, 10, kBefore) : nullptr};
    source.size = {100, 100};
    source.background = bg;
    for (const auto& [x, value] : c.expect) {
      // One-pixel tile whose centre lands on (x, 50).
      const auto tile = render_photo_tile(source, request(Affine{1, 0, 0, 1, 0.5 - x, -49.5}, 1), kGoOn);
      // The inverse subtracts the translation: for x = -104 the centre 0.5 becomes 0.5 - 104.5 =
      // -104, and vertically 0.5 + 49.5 = 50.
      EXPECT_EQ(tile->pixels[0], value) << c.name << " at x = " << x;
    }
  }
}

SharedImage noise(uint32_t w, uint32_t h, uint32_t seed) {
  RgbaImage image{PixelBytes(size_t(w) * h * 4), w, h};
  for (uint8_t& byte : image.pixels) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same picture on every run. The
    // top byte is used because the low bits of such a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    byte = uint8_t(seed >> 24);
  }
  return std::make_shared<const RgbaImage>(std::move(image));
}

// What a tile pixel shows, pixel by pixel as the renderer's rules say.
std::array<uint8_t, 4> expected_pixel(const PhotoTileSource& s, Point p) {
  const double W = s.size.width, H = s.size.height;
  const RgbaImage* second = s.images->second.get();
  // The shift is undone in photo units first, and the result is then scaled by the second
  // picture's own size, which may differ from the first one's.
  if (s.side_by_side && second && -*s.side_by_side <= p.x && p.x < W - *s.side_by_side && 0 <= p.y && p.y < H)
    return sample_bilinear(*second, (p.x + *s.side_by_side) * second->width / W, p.y * second->height / H);
  // The lower edges are inside and the upper ones outside. A coordinate that is not a number fails
  // these comparisons and ends at the background.
  if (0 <= p.x && p.x < W && 0 <= p.y && p.y < H) {
    const RgbaImage& picture = s.split && second && p.x < *s.split ? *second : *s.images->image;
    return sample_bilinear(picture, p.x * picture.width / W, p.y * picture.height / H);
  }
  return s.background;
}

// Unrotated tiles reuse their taps and the blends along picture rows; every
// byte must still be that of sampling the pixel alone, wherever the tile
// enlarges or reduces the pictures, crosses the split or the gap of the pair,
// or reaches past the photo.
TEST(TileSource, UnrotatedTilesAreThoseOfSamplingEachPixel) {
  struct Layout {
    const char* name;
    std::optional<double> split, side_by_side;
    uint32_t second_width, second_height;
  };
  // A second width of 0 stands for no second picture. The offset 38.48 is 1.04 * 37, so the left
  // picture spans -38.48 to -1.48.
  const Layout layouts[] = {{"photo alone", {}, {}, 0, 0},
                            {"split", 18.0, {}, 37, 23},
                            {"split, pictures of different heights", 18.0, {}, 30, 41},
                            {"side by side", {}, 38.48, 37, 23},
                            {"side by side, pictures of different sizes", {}, 38.48, 20, 31}};
  const double scales[] = {0.37, 1.0, 2.34, 7.5};
  for (const Layout& layout : layouts) {
    PhotoTileSource source;
    source.images = PhotoImages{noise(37, 23, 1), layout.second_width ? noise(layout.second_width, layout.second_height, 2)
                                                                      : nullptr};
    source.split = layout.split;
    source.side_by_side = layout.side_by_side;
    source.size = {37, 23};
    source.background = {1, 2, 3, 255};
    // Scaling the steps with k keeps the same photo areas in play at each scale: the tile's left
    // edge lies at photo x = -40, -13, 14 and 41, and its top edge at y = -10 and 13.
    for (double k : scales) {
      // Tiles of 64 pixels from beyond the top-left corner to beyond the
      // bottom-right one (and the pair's picture on the left).
      for (double e = 40 * k; e > -45 * k; e -= 27 * k)
        for (double f = 10 * k; f > -30 * k; f -= 23 * k) {
          const Affine transform{k, 0, 0, k, e, f};
          const auto tile = render_photo_tile(source, request(transform, 64), kGoOn);
          ASSERT_TRUE(tile);
          // The reference has to start from the same inverse and pixel centres as the renderer,
          // because the comparison allows no rounding difference, not even of one byte step.
          const Affine inverse = *transform.inverse();
          for (uint32_t i = 0; i < 64; ++i)
            for (uint32_t j = 0; j < 64; ++j)
              ASSERT_EQ(pixel(*tile, j, i), expected_pixel(source, inverse.apply({j + 0.5, i + 0.5})))
                  << layout.name << ", scale " << k << ", tile at " << e << ", " << f << ", pixel " << j << ", " << i;
        }
    }
  }
}

TEST(TileSource, CancelledBeforeTheStartRendersNothing) {
  PhotoTileSource source;
  // A callback that is true from its first call must yield an empty result, not a blank tile.
  EXPECT_FALSE(render_photo_tile(source, request({}, 4), [] { return true; }));
}

TEST(TileSource, WithoutPicturesEveryPixelIsTheBackground) {
  PhotoTileSource source;  // the canvas's first source: opaque black
  const auto tile = render_photo_tile(source, request({}, 3), kGoOn);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(pixel(*tile, i % 3, i / 3), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

TEST(TileSource, TransformThatCannotBeInvertedRendersWithTheIdentity) {
  PhotoTileSource source;
  source.images = PhotoImages{numbered(4, 4), nullptr};
  source.size = {4, 4};
  // Three ways to have no usable inverse: a determinant of exactly 0, one of 1e-400 that
  // underflows to 0, and one that is not a number.
  for (Affine t : {Affine{1, 1, 1, 1, 0, 0}, Affine{1e-200, 0, 0, 1e-200, 0, 0}, Affine{NAN, 0, 0, 1, 0, 0}}) {
    const auto tile = render_photo_tile(source, request(t, 4), kGoOn);
    EXPECT_EQ(pixel(*tile, 2, 1), (std::array<uint8_t, 4>{2, 1, 100, 255}));
  }
}

TEST(TileSource, NotANumberPointsGetTheBackground) {
  PhotoTileSource source;
  source.images = PhotoImages{numbered(4, 4), nullptr};
  source.size = {4, 4};
  source.background = {5, 6, 7, 8};
  // The matrix part can be inverted here; only the shift is not a number. The photo points are
  // therefore unusable, and the background is written with its own alpha of 8.
  const auto tile = render_photo_tile(source, request(Affine{1, 0, 0, 1, NAN, 0}, 2), kGoOn);
  EXPECT_EQ(pixel(*tile, 0, 0), (std::array<uint8_t, 4>{5, 6, 7, 8}));
}

TEST(SampleBilinear, CornersAndMidpoints) {
  const SharedImage img = numbered(5, 3);
  EXPECT_EQ(sample_bilinear(*img, 0, 0), (std::array<uint8_t, 4>{0, 0, 100, 255}));
  // Points beyond the picture are held to its nearest edge pixel, so (5, 3) reads the last column
  // and row, (4, 2). Not a number reads as the first pixel.
  EXPECT_EQ(sample_bilinear(*img, 5, 3), (std::array<uint8_t, 4>{4, 2, 100, 255}));
  EXPECT_EQ(sample_bilinear(*img, 1e9, -1e9), (std::array<uint8_t, 4>{4, 0, 100, 255}));
  EXPECT_EQ(sample_bilinear(*img, NAN, NAN), (std::array<uint8_t, 4>{0, 0, 100, 255}));

  RgbaImage pair{{10, 0, 255, 0, 21, 1, 0, 0}, 2, 1};
  // The mean of 10 and 21 is 15.5, rounded half up; of 0 and 1, 0.5 -> 1.
  EXPECT_EQ(sample_bilinear(pair, 1.0, 0.5), (std::array<uint8_t, 4>{16, 1, 128, 255}));
  // Pixel centres lie at 0.5 and 1.5, so 1.25 takes a quarter of the first pixel and three
  // quarters of the second: 2.5 + 15.75 = 18.25 gives 18, and 255 / 4 = 63.75 gives 64.
  EXPECT_EQ(sample_bilinear(pair, 1.25, 0.5), (std::array<uint8_t, 4>{18, 1, 64, 255}));
}

}  // namespace
}  // namespace canvas
