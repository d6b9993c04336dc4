/*
 * Runs the preview renders on small generated pictures whose right result is known beforehand, and
 * compares single pixels, sizes and counts. bgra_of() and flat_source() build the input,
 * request_for() wraps a source in a plain canvas request that a test then extends with clipping, a
 * mask or a generation, and rgb_at() reads the result back. The large view and auto tone tests go
 * through JPEG files in a temporary folder instead, because those functions take paths.
 */
#include "photo_app/previews/renders.h"

#include <gtest/gtest.h>

#include "photo_app/settings/looks.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;

// A picture of BGRA pixels given as RGB triples.
Picture bgra_of(std::initializer_list<std::array<uint8_t, 3>> rgb) {
  Picture p;
  p.width = uint32_t(rgb.size());
  p.height = 1;
  // Pictures store blue first, so the triple is turned round here and back again in rgb_at(); the
  // tests themselves speak only of RGB.
  for (const auto& c : rgb) p.bgra.insert(p.bgra.end(), {c[2], c[1], c[0], 255});
  return p;
}

std::array<uint8_t, 3> rgb_at(const Picture& p, uint32_t x, uint32_t y = 0) {
  // Rows follow each other without padding, 4 bytes a pixel: in a picture 8 wide, the pixel (7, 3)
  // starts at byte (3 * 8 + 7) * 4 = 124.
  const uint8_t* b = p.bgra.data() + (size_t(y) * p.width + x) * 4;
  return {b[2], b[1], b[0]};
}

develop::SourceImage flat_source(uint32_t w, uint32_t h, float value) {
  imaging::FloatImage image(w, h, imaging::FloatImage::kZeroed);
  for (auto& v : image.pixels) v = value;
  develop::SourceImage s;
  s.image = std::make_shared<const imaging::FloatImage>(std::move(image));
  s.full_width = w;
  s.full_height = h;
  return s;
}

// Leaves the mask, the before settings, the clipping flag and the generation as the request has
// them by default. The full size is taken from the source, so the request claims no larger
// original behind the picture.
CanvasPreviewRequest request_for(develop::SourceImage source, uint32_t long_edge) {
  CanvasPreviewRequest r;
  r.settings = settings::default_settings();
  r.full_width = source.full_width;
  r.full_height = source.full_height;
  r.source = std::move(source);
  r.long_edge = long_edge;
  return r;
}

TEST(PreviewRenders, ClippingColours) {
  // One channel at 255 is enough for the highlight colour, as the fourth pixel shows, while the
  // shadow colour needs all three at 0: the third pixel, with a blue of 1, stays as it is.
  Picture p = bgra_of({{255, 0, 0}, {0, 0, 0}, {0, 0, 1}, {10, 255, 10}, {120, 130, 140}});
  paint_clipping(p);
  EXPECT_EQ(rgb_at(p, 0), (std::array<uint8_t, 3>{255, 40, 40}));
  EXPECT_EQ(rgb_at(p, 1), (std::array<uint8_t, 3>{40, 90, 255}));
  EXPECT_EQ(rgb_at(p, 2), (std::array<uint8_t, 3>{0, 0, 1}));
  EXPECT_EQ(rgb_at(p, 3), (std::array<uint8_t, 3>{255, 40, 40}));
  EXPECT_EQ(rgb_at(p, 4), (std::array<uint8_t, 3>{120, 130, 140}));
}

TEST(PreviewRenders, CanvasPreviewOfAClippedPhoto) {
  // White on the left half, black on the right.
  imaging::FloatImage image(8, 4, imaging::FloatImage::kZeroed);
  // Only the four left columns are filled; the right ones keep the zeros the image was made with.
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) image.row(y)[x * 3] = image.row(y)[x * 3 + 1] = image.row(y)[x * 3 + 2] = 1;
  develop::SourceImage source;
  source.image = std::make_shared<const imaging::FloatImage>(std::move(image));
  source.full_width = 8, source.full_height = 4;
  CanvasPreviewRequest request = request_for(source, 8);
  request.show_clipping = true;
  request.before = settings::default_settings();
  const CanvasPreview out = canvas_preview(request);
  ASSERT_FALSE(out.cancelled);
  ASSERT_EQ(out.picture.width, 8u);
  EXPECT_EQ(rgb_at(out.picture, 0, 0), (std::array<uint8_t, 3>{255, 40, 40}));
  EXPECT_EQ(rgb_at(out.picture, 7, 3), (std::array<uint8_t, 3>{40, 90, 255}));
  // The histogram counts the values before the colouring.
  EXPECT_EQ(out.histogram.count, 32u);
  // Of the 32 pixels 16 are white and 16 black. Counted after the colouring, the black ones would
  // have a red of 40 and this sum would be 16.
  EXPECT_EQ(out.histogram.red[255] + out.histogram.red[0], 32u);
  EXPECT_EQ(out.histogram.red[255], 16u);
  EXPECT_EQ(out.histogram.luma[0], 16u);
  ASSERT_TRUE(out.before);
  EXPECT_EQ(rgb_at(*out.before, 0, 0), (std::array<uint8_t, 3>{255, 255, 255})) << "no clipping colours";
  EXPECT_EQ(out.display_width, 8u);
  EXPECT_EQ(out.display_height, 4u);
}

TEST(PreviewRenders, MaskOverlay) {
  CanvasPreviewRequest request = request_for(flat_source(20, 10, 1.0f), 20);
  // A radial area far larger than the photo: weight 1 everywhere.
  request.mask = MaskToShow{masks::Area::Radial{0.5f, 0.5f, 5.0f, 5.0f, 0.0f}, false};
  CanvasPreview out = canvas_preview(request);
  EXPECT_EQ(rgb_at(out.picture, 3, 3), (std::array<uint8_t, 3>{241, 136, 136}));
  // Inverting turns the weight of 1 into 0, so the same area now tints nothing.
  request.mask->invert = true;
  out = canvas_preview(request);
  EXPECT_EQ(rgb_at(out.picture, 3, 3), (std::array<uint8_t, 3>{255, 255, 255})) << "weight 0 leaves the pixel";

  // A linear area across the photo: full at its start, fading out towards its end.
  request.mask = MaskToShow{masks::Area::Linear{0.0f, 0.5f, 1.0f, 0.5f}, false};
  out = canvas_preview(request);
  // The tint takes green from 255 down to 136 at full weight, so a lower green means a stronger
  // overlay. It has to rise from x = 2 over 10 to 17.
  EXPECT_LT(rgb_at(out.picture, 2, 5)[1], rgb_at(out.picture, 10, 5)[1]);
  EXPECT_LT(rgb_at(out.picture, 10, 5)[1], rgb_at(out.picture, 17, 5)[1]);
}

TEST(PreviewRenders, OvertakenRequestsGiveNothing) {
  auto generation = std::make_shared<std::atomic<uint64_t>>(3);
  CanvasPreviewRequest request = request_for(testing::generated_source(64, 48), 64);
  request.generation = generation;
  // A request is current while its own value equals the shared counter. Raising the counter to 4
  // overtakes it, though the request itself is unchanged.
  request.generation_value = 3;
  EXPECT_FALSE(canvas_preview(request).cancelled);
  generation->store(4);
  const CanvasPreview late = canvas_preview(request);
  EXPECT_TRUE(late.cancelled);
  EXPECT_TRUE(late.picture.empty());
  EXPECT_FALSE(late.before);
}

TEST(PreviewRenders, DisplaySizeFollowsTheCrop) {
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{3000, 2000}, {2000, 3000}}) {
    const auto g = develop::build_geometry(settings::default_settings(), w, h, false);
    EXPECT_EQ(display_size(g), std::make_pair(w, h));
  }
  settings::Settings cropped = settings::default_settings();
  // The first four values are the left, top, right and bottom edges as fractions: (0.75 - 0.25) *
  // 4000 = 2000 and 0.5 * 3000 = 1500. With the last argument of build_geometry true the crop is
  // ignored and the full 4000 x 3000 comes back.
  cropped.crop = {0.25f, 0, 0.75f, 0.5f, 0};
  EXPECT_EQ(display_size(develop::build_geometry(cropped, 4000, 3000, false)), std::make_pair(2000u, 1500u));
  EXPECT_EQ(display_size(develop::build_geometry(cropped, 4000, 3000, true)), std::make_pair(4000u, 3000u));
}

TEST(PreviewRenders, LargeViewPicture) {
  library::testing::TempDir dir;
  testing::write_bytes(dir.path() / "big.jpg", testing::photo_jpeg(3000, 2000));
  const auto picture = large_view_picture((dir.path() / "big.jpg").string(), settings::default_settings());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 2048u);
  // The long edge goes from 3000 to 2048, and 2000 * 2048 / 3000 = 1365.3 becomes 1365.
  EXPECT_EQ(picture->height, 1365u);
  EXPECT_EQ(picture->bgra.size(), size_t(2048) * 1365 * 4);
  EXPECT_FALSE(large_view_picture((dir.path() / "missing.jpg").string(), settings::default_settings()));
}

TEST(PreviewRenders, LookPreviews) {
  const auto previews = look_previews(testing::generated_source(400, 300), settings::default_settings());
  const auto looks = settings::builtin_looks();
  ASSERT_EQ(previews.size(), looks.size());
  ASSERT_EQ(previews.size(), 21u);
  // Counts the looks whose pixels differ from those of the first one. The first never counts, so
  // 20 is the most there can be, and a few looks may match it on this photo.
  size_t differing = 0;
  for (size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(previews[i].first, looks[i].id);
    EXPECT_EQ(previews[i].second.width, 160u);
    EXPECT_EQ(previews[i].second.height, 120u);
    if (previews[i].second.bgra != previews[0].second.bgra) ++differing;
  }
  EXPECT_GE(differing, 15u) << "the looks show";
}

TEST(PreviewRenders, AutoToneBatches) {
  library::testing::TempDir dir;
  testing::write_bytes(dir.path() / "a.jpg", testing::photo_jpeg(800, 600));
  settings::Settings base = settings::default_settings();
  // Photo 5 is listed twice and photo 6 has no file. The batch keeps the order and the duplicate,
  // giving 5, 2, 5, while the map holds one entry for each id and so has 2.
  const std::vector<AutoToneItem> items = {{(dir.path() / "a.jpg").string(), 5, base},
                                           {(dir.path() / "gone.jpg").string(), 6, base},
                                           {(dir.path() / "a.jpg").string(), 2, base},
                                           {(dir.path() / "a.jpg").string(), 5, base}};
  const auto batch = auto_tone_batch(items);
  ASSERT_EQ(batch.size(), 3u) << "the missing photo is left out";
  EXPECT_EQ(batch[0].first, 5);
  EXPECT_EQ(batch[1].first, 2);
  EXPECT_FALSE(settings::settings_eq(batch[0].second, base)) << "tone values were worked out";
  const auto map = auto_tone_map(items);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_TRUE(map.count(5) && map.count(2));
}

}  // namespace
}  // namespace photo_app::previews
