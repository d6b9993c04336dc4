/*
 * Drives render_photo from end to end on small images and compares its floats with known values,
 * with a second render or with the stages called by hand. source_of and long_edge build arguments
 * that many tests share, and cancel_at with a CancelAt counts the render's cancellation questions
 * and answers them. Pixels go in as a shared source, as an image given up or as rows on demand,
 * and the last two are held to the bits of the first. Two renders of the same edit must agree
 * exactly; a tolerance appears where the output is held against the input or a calculated value.
 */
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "photo_app/develop/render.h"
#include "photo_app/develop/resample.h"
#include "photo_app/develop/stages/color.h"
#include "photo_app/develop/stages/highlights_shadows.h"
#include "photo_app/develop/stages/sharpen.h"
#include "photo_app/develop/stages/tone_curve.h"
#include "photo_app/develop/stages/warp.h"
#include "photo_app/develop/stages/white_balance.h"
#include "photo_app/develop/tests/fixtures.h"
#include "photo_app/develop/transfer_tables.h"

namespace photo_app::develop {
namespace {

using settings::Settings;

// Wraps an image as a whole photo or, given a full size, as a reduced load of a larger one: a 1000
// × 500 image with 6000 and 3000 stands for a photo six times as large. A side of 0 means the
// image's own.
SourceImage source_of(imaging::FloatImage image, uint32_t full_w = 0, uint32_t full_h = 0) {
  SourceImage s;
  s.full_width = full_w ? full_w : image.width;
  s.full_height = full_h ? full_h : image.height;
  // The move comes last because the sides above are read from the image.
  s.image = std::make_shared<const imaging::FloatImage>(std::move(image));
  return s;
}

// The flag is separate from the value, so an edge of 0 is still a request, answered by a 1 × 1
// output, whereas RenderOptions{} leaves the natural size.
RenderOptions long_edge(uint32_t n) {
  RenderOptions o;
  o.has_long_edge = true;
  o.long_edge = n;
  return o;
}

// Sizes follow the crop, scaled to the long edge and then limited. For 8000 × 6000 with an edge of
// 20000, twice the size would be 16000 × 12000, or 192 MP; 100 MP allows a scale of sqrt(100 / 48)
// = 1.443, hence 11547 × 8660.
TEST(OutputSize, NaturalCappedAndTinySizes) {
  struct Case {
    uint32_t w, h;
    float right, bottom;
    bool has_edge;
    uint32_t edge;
    uint32_t out_w, out_h;
  } cases[] = {
      {4000, 3000, 1, 1, false, 0, 4000, 3000},
      {4000, 3000, 1, 1, true, 20000, 8000, 6000},  // twice the natural size at most
      {4000, 3000, 1, 1, true, 0, 1, 1},
      {12000, 9000, 1, 1, false, 0, 12000, 9000},   // the 100 MP limit caps only enlargements
      {12000, 9000, 1, 1, true, 30000, 12000, 9000},
      {8000, 6000, 1, 1, true, 20000, 11547, 8660},    // the 100 MP cap on an enlargement
      {20000, 10000, 1, 1, true, 40000, 20000, 10000}, // never below the natural size
      {1000, 1000, 1, 0.001f, true, 100, 100, 1},   // 1000 × 1 crop never gets a height of 0
      {3000, 4000, 1, 1, true, 400, 300, 400},
  };
  for (const auto& c : cases) {
    Settings s = settings::default_settings();
    s.crop.right = c.right;
    // A bottom of 0.001 leaves one row of 1000. An edge of 100 scales by 0.1, and the resulting
    // height of 0.1 is held at 1.
    s.crop.bottom = c.bottom;
    RenderOptions o;
    o.has_long_edge = c.has_edge;
    o.long_edge = c.edge;
    OutputSize size = compute_output_size(build_geometry(s, c.w, c.h, false), o);
    EXPECT_EQ(size.width, c.out_w) << c.w << "x" << c.h << " edge " << c.edge;
    EXPECT_EQ(size.height, c.out_h) << c.w << "x" << c.h << " edge " << c.edge;
  }
}

TEST(RenderPhoto, DefaultSettingsGiveTheSourceBack) {
  imaging::FloatImage img = testing::generated_photo(96, 64);
  // Keep every value in range: the tone stage pulls over-bright colours in.
  for (float& v : img.pixels) v = std::min(v, 1.0f);
  // Without a long edge the output has the source's size, so samples can be compared index by
  // index.
  auto out = render_photo(source_of(img), settings::default_settings(), RenderOptions{});
  ASSERT_TRUE(out);
  ASSERT_EQ(out->width, 96u);
  ASSERT_EQ(out->height, 64u);
  for (size_t k = 0; k < img.pixels.size(); ++k) ASSERT_NEAR(out->pixels[k], img.pixels[k], 1e-5) << k;
}

TEST(RenderPhoto, ReducedLoadsAndPreReduction) {
  // A 1000-pixel load of a 6000-pixel photo at 200 pixels: reduced by 3 first,
  // which on a flat image changes no value.
  imaging::FloatImage flat(1000, 500);
  std::fill(flat.pixels.begin(), flat.pixels.end(), 0.3f);
  auto out = render_photo(source_of(flat, 6000, 3000), settings::default_settings(), long_edge(200));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->width, 200u);
  EXPECT_EQ(out->height, 100u);
  for (float v : out->pixels) ASSERT_NEAR(v, 0.3f, 1e-6);
}

TEST(RenderPhoto, ReducesTheLoadByAWholeFactorBeforeSampling) {
  imaging::FloatImage checker(1000, 500);
  for (uint32_t y = 0; y < 500; ++y)
    for (uint32_t x = 0; x < 1000; ++x) std::fill_n(checker.row(y) + 3 * x, 3, (x + y) % 2 ? 0.9f : 0.1f);
  auto out = render_photo(source_of(checker, 6000, 3000), settings::default_settings(), long_edge(200));
  ASSERT_TRUE(out);
  const imaging::FloatImage reduced = downscale_by(checker, 3);
  // The scale comes from the reduced width, not from the factor: 1000 / 3 rounds up to 334 because
  // the partial last block is kept, so k is 334 / 6000.
  const double k = double(reduced.width) / 6000.0;
  for (uint32_t j = 0; j < out->height; j += 7)
    for (uint32_t i = 0; i < out->width; i += 5) {
      // One output pixel spans 6000 / 200 = 30 pixels of the full photo. The centre of output
      // pixel 0 is at 15 there and at 15 × 334 / 6000 = 0.835 in the reduced image.
      Rgb want = sample_float_bilinear(reduced, (i + 0.5) * 30.0 * k, (j + 0.5) * 30.0 * k);
      ASSERT_NEAR(out->row(j)[3 * i], want[0], 1e-5) << i << "," << j;
    }
}

TEST(RenderPhoto, RotationShowsGreyOutsideThePhoto) {
  imaging::FloatImage black(200, 100, imaging::FloatImage::kZeroed);
  Settings s = settings::default_settings();
  s.transform.rotate = 30;
  auto out = render_photo(source_of(black), s, RenderOptions{});
  ASSERT_TRUE(out);
  // The turned photo does not cover the corner of the frame, which takes the fill of 0.2. With a
  // black source no photo pixel can be mistaken for that fill, and the centre has to stay exactly
  // 0.
  const float* corner = out->row(0);
  EXPECT_NEAR(corner[0], 0.2f, 1e-6);
  const float* centre = out->row(50) + 3 * 100;
  EXPECT_EQ(centre[0], 0.0f);
}

TEST(RenderPhoto, HealTakesItsSurroundingsAndCloneCopiesTheSource) {
  // Left half 0.2, right half 0.6; the spot sits on the left, its source on the right.
  imaging::FloatImage img(200, 100);
  for (uint32_t y = 0; y < 100; ++y)
    for (uint32_t x = 0; x < 200; ++x) std::fill_n(img.row(y) + 3 * x, 3, x < 100 ? 0.2f : 0.6f);
  // Positions are fractions of the sides: the spot is centred on pixel (50, 50) and its source on
  // (150, 50), both 50 pixels from the step at x = 100. Each place is therefore surrounded by a
  // single shade, and the one sample read at the spot's centre tells the two modes apart.
  settings::Spot spot;
  spot.x = 0.25f;
  spot.y = 0.5f;
  spot.radius = 0.05f;
  spot.source_x = 0.75f;
  spot.source_y = 0.5f;
  spot.feather = 0;
  for (auto [mode, expected] : {std::pair{settings::SpotMode::Heal, 0.2f}, {settings::SpotMode::Clone, 0.6f}}) {
    Settings s = settings::default_settings();
    spot.mode = mode;
    s.spots = {spot};
    auto out = render_photo(source_of(img), s, RenderOptions{});
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->row(50)[3 * 50], expected, 1e-5) << int(mode);
  }
}

// Context for cancel_at. The count runs on after the answer has turned true, so a render that kept
// asking after being told to stop would show up in it.
struct CancelAt {
  int answer_true_on_call;
  int calls = 0;
};
// Answers false until the chosen call, then true from that call on. The callback receives a const
// pointer, yet has to count, so the cast is valid only as long as the CancelAt itself is not
// declared const.
bool cancel_at(const void* ctx) {
  auto* c = const_cast<CancelAt*>(static_cast<const CancelAt*>(ctx));
  return ++c->calls >= c->answer_true_on_call;
}

TEST(RenderPhoto, EveryCheckpointStopsTheRender) {
  Settings s = settings::default_settings();
  settings::Mask mask;
  mask.adjust.exposure = 1;
  // Both masks change the exposure, so neither is skipped, and the total comes to 4 + 2 = 6
  // questions.
  s.masks = {mask, mask};
  // Four checkpoints and one after each applied mask.
  auto src = source_of(testing::generated_photo(40, 30));
  // Stopping at each question in turn must give no image, and calls equal to k shows that nothing
  // was asked after the true answer.
  for (int k = 1; k <= 6; ++k) {
    CancelAt cancel{k};
    EXPECT_FALSE(render_photo(src, s, RenderOptions{}, &cancel, cancel_at)) << k;
    EXPECT_EQ(cancel.calls, k);
  }
  // A seventh question is never asked, so this render runs to its end and confirms that six is the
  // full number.
  CancelAt never{7};
  EXPECT_TRUE(render_photo(src, s, RenderOptions{}, &never, cancel_at));
  EXPECT_EQ(never.calls, 6);
}

TEST(RenderPhoto, ASupersededRenderStopsWithinOneStage) {
  // Cancelled while noise reduction runs: sharpening and effects do not run.
  Settings s = settings::default_settings();
  s.detail.noise = 30;
  s.detail.sharpen = 50;
  s.effects.grain = 40;
  auto src = source_of(testing::generated_photo(40, 30));
  // Six questions belong to this edit, two more than the four of the default settings. Answering
  // true to the fifth must end the render there, before the sixth is asked.
  CancelAt after_noise{5};
  EXPECT_FALSE(render_photo(src, s, RenderOptions{}, &after_noise, cancel_at));
  EXPECT_EQ(after_noise.calls, 5);
  CancelAt never{100};
  EXPECT_TRUE(render_photo(src, s, RenderOptions{}, &never, cancel_at));
  EXPECT_EQ(never.calls, 6);  // nothing is asked after the last stage
}

// Each mask is idle for a different reason: the first is not visible, the second adjusts nothing
// and the third has an amount of 0. The first and third carry an exposure that would show if they
// were applied.
TEST(RenderPhoto, MasksThatDoNothingAreSkippedWithoutACheckpoint) {
  Settings s = settings::default_settings();
  settings::Mask hidden, empty, zero;
  hidden.visible = false;
  hidden.adjust.exposure = 1;
  zero.amount = 0;
  zero.adjust.exposure = 1;
  s.masks = {hidden, empty, zero};
  auto src = source_of(testing::generated_photo(40, 30));
  // 100 is far more than the render asks, so this context counts without cancelling. Four is the
  // count with no masks at all.
  CancelAt count{100};
  auto with = render_photo(src, s, RenderOptions{}, &count, cancel_at);
  auto without = render_photo(src, settings::default_settings(), RenderOptions{});
  EXPECT_EQ(count.calls, 4);
  EXPECT_EQ(with->pixels, without->pixels);
}

TEST(RenderPhoto, LeavesTheCallersSettingsAlone) {
  Settings s = settings::default_settings();
  s.exposure = 99;  // out of range: the render clamps a copy
  Settings before = s;
  auto out = render_photo(source_of(testing::generated_photo(20, 10)), s, RenderOptions{});
  ASSERT_TRUE(out);
  EXPECT_EQ(s.exposure, before.exposure);
}

TEST(SanitizedSettings, ReturnsAClampedCopy) {
  Settings s = settings::default_settings();
  s.contrast = 500;
  EXPECT_EQ(sanitized_settings(s).contrast, 100);
  EXPECT_EQ(s.contrast, 500);
}

// The edit uses every stage, so a stage whose result depends on how its work is split between
// threads would show here.
TEST(RenderPhoto, SameBytesWhateverTheThreadCount) {
  auto src = source_of(testing::generated_photo(640, 427));
  const Settings s = testing::every_stage_edit();
  imaging::PixelBuffer one, many;
  {
    // The render runs inside execute and so takes its concurrency from the arena: one thread here,
    // and at least four slots below, even on a machine with fewer cores.
    tbb::task_arena arena(1);
    arena.execute([&] { one = render_photo(src, s, long_edge(500))->pixels; });
  }
  {
    tbb::task_arena arena(std::max(4, tbb::this_task_arena::max_concurrency()));
    arena.execute([&] { many = render_photo(src, s, long_edge(500))->pixels; });
  }
  ASSERT_EQ(one.size(), many.size());
  // Comparing memory is stricter than comparing floats: 0 and -0 would count as different.
  EXPECT_EQ(0, std::memcmp(one.data(), many.data(), one.size() * sizeof(float)));
}

TEST(RenderPhoto, OnePixelPassEqualsTheStagesOneByOne) {
  // The typical edit at half size runs highlights and shadows, the curve,
  // colour and sharpening in one pass over the image; each stage on its own,
  // in order, must give the same floats.
  const uint32_t w = 240, h = 160, ow = w / 2, oh = h / 2;
  auto src = source_of(testing::generated_photo(w, h));
  const Settings s = testing::typical_edit();
  auto fused = render_photo(src, s, long_edge(ow));
  ASSERT_TRUE(fused);

  // From here on the render is repeated by hand, and the order of the calls matters. Only the
  // settings passed along below take part, so a new kind of edit in typical_edit has to be added
  // here as well.
  const Geometry g = build_geometry(s, w, h, false);
  const TransferTables t = build_transfer_tables();
  imaging::FloatImage img = warp_image(*src.image, g, ow, oh, WarpParams{});
  apply_color_matrix(img, build_color_matrix(0, 0, s.exposure, Calibration{}));
  // The size that this stage works with is the diagonal of the output, not of the source:
  // hypot(120, 80) = 144.2.
  apply_highlights_shadows(img, s.highlights, s.shadows, std::hypot(double(ow), double(oh)), t);
  ToneCurveParams tone;
  tone.contrast = s.contrast;
  tone.rgb = s.curve.rgb;
  apply_tone_curve(img, build_master_table(tone), ChannelTables{}, t);
  ColorParams color;
  color.vibrance = s.vibrance;
  color.saturation = s.saturation;
  apply_color(img, color, t);
  // The radius is given for the full-size photo, so it is halved along with the image.
  const float radius = s.detail.radius * 0.5f;
  // Guards the premise of the test: sharpening can join the single pass only if it works per pixel
  // at this radius and masking. Should typical_edit change so that it does not, the test stops
  // here.
  ASSERT_TRUE(sharpen_is_per_pixel(radius, s.detail.masking));
  apply_sharpen(img, s.detail.sharpen, radius, s.detail.masking, t);
  EXPECT_EQ(fused->pixels, img.pixels);
}

TEST(RenderPhoto, GivenUpPixelsRenderAsASharedSource) {
  // The render may work in pixels handed over to it (the pixel-aligned warp)
  // or free them after the warp; either way the floats are those of a render
  // from a shared source, which stays untouched.
  struct Case {
    const char* name;
    Settings settings;
    RenderOptions options;
  };
  RenderOptions bicubic;
  bicubic.bicubic = true;
  RenderOptions reduced = long_edge(100);
  Settings rotated = testing::typical_edit();
  rotated.crop.angle = 3;
  Settings spotted = testing::typical_edit();
  spotted.spots.push_back(settings::Spot{});
  Settings fringes = testing::typical_edit();
  fringes.lens.remove_fringes = true;
  const Case cases[] = {
      {"aligned, bicubic", testing::typical_edit(), bicubic},
      {"aligned, bilinear", testing::every_stage_edit(), RenderOptions{}},
      {"pre-reduced", testing::typical_edit(), reduced},
      {"rotated", rotated, bicubic},
      {"healed first", spotted, bicubic},
      {"fringes searched", fringes, bicubic},
  };
  imaging::FloatImage photo = testing::generated_photo(300, 200);
  // Negative samples, which the bicubic warp cuts.
  photo.pixels[0] = -0.25f;
  // Index 4 is the green of the second pixel; index 0 above is the red of the first.
  photo.pixels[4] = -1.0f;
  const SourceImage shared = source_of(photo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expected = render_photo(shared, c.settings, c.options);
    // Each case needs a fresh copy, since the render takes over the pixels it is given.
    imaging::FloatImage copy = photo;
    auto given = render_photo(std::move(copy), 300, 200, c.settings, c.options);
    ASSERT_TRUE(expected && given);
    ASSERT_EQ(expected->width, given->width);
    ASSERT_EQ(expected->height, given->height);
    EXPECT_EQ(0, std::memcmp(expected->pixels.data(), given->pixels.data(), expected->pixels.size() * sizeof(float)));
    // Checked after every case, so a render that wrote into the shared image is traced to the
    // settings that caused it.
    EXPECT_EQ(shared.image->pixels, photo.pixels);
  }
}

TEST(RenderPhoto, RowsOnDemandRenderAsAWholeSource) {
  // Band by band or converted first, a render from rows asked for on demand
  // gives the floats of a render from the whole source, and asks for each
  // row once; band by band, rows that no output pixel reads are never asked.
  struct Case {
    const char* name;
    Settings settings;
    RenderOptions options;
    // Whether the render is expected to take the rows band by band. It decides which counts of the
    // rows asked for are checked at the end; the floats must match in both cases.
    bool by_bands;
  };
  // Starts each case from the typical edit and applies one change, so that a failure points to
  // that change.
  auto edit = [](auto change) {
    Settings s = testing::typical_edit();
    change(s);
    return s;
  };
  RenderOptions smaller = long_edge(170);
  smaller.bicubic = true;
  RenderOptions bilinear = long_edge(210);
  const Case cases[] = {
      {"scaled down, bicubic", testing::typical_edit(), smaller, true},
      {"scaled down, bilinear", testing::every_stage_edit(), bilinear, true},
      {"cropped and straightened", edit([](Settings& s) { s.crop = {0.1f, 0.25f, 0.8f, 0.7f, 4.0f}; }), smaller, true},
      {"turned and flipped", edit([](Settings& s) { s.orientation = {1, true}; }), smaller, true},
      {"upside down, cropped", edit([](Settings& s) { s.orientation = {2, false}, s.crop.bottom = 0.5f; }), bilinear,
       true},
      {"lens vignette", edit([](Settings& s) { s.lens.vignette = 30; }), smaller, true},
      {"full size, a copy", testing::typical_edit(), RenderOptions{}, false},
      {"pre-reduced", testing::typical_edit(), long_edge(60), false},
      {"perspective", edit([](Settings& s) { s.transform.vertical = 20; }), smaller, false},
      {"healed first", edit([](Settings& s) { s.spots.push_back(settings::Spot{}); }), smaller, false},
      {"fringes searched", edit([](Settings& s) { s.lens.remove_fringes = true; }), smaller, false},
  };
  // The photo is taller than wide, so the long edge sets the height: 170 and 210 shrink it by
  // about 2.1 and 1.7, while 60 shrinks it by 6, enough for a reduction beforehand.
  const imaging::FloatImage photo = testing::generated_photo(300, 360);
  const SourceImage shared = source_of(photo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expected = render_photo(shared, c.settings, c.options);
    // The counters are atomic, so fill may be called from several threads at once.
    std::vector<std::atomic<int>> asked(photo.height);
    SourceRows rows;
    rows.width = photo.width;
    rows.height = photo.height;
    // Rows are numbered as in the whole photo, also in the image to be filled, and end is not
    // included. The lambda refers to the counters and the photo, which both outlive the render.
    rows.fill = [&](imaging::FloatImage& image, uint32_t first, uint32_t end) {
      for (uint32_t y = first; y < end; ++y) {
        ++asked[y];
        std::memcpy(image.row(y), photo.row(y), size_t(photo.width) * 3 * sizeof(float));
      }
    };
    auto given = render_photo(std::move(rows), photo.width, photo.height, c.settings, c.options);
    ASSERT_TRUE(expected && given);
    ASSERT_EQ(expected->width, given->width);
    ASSERT_EQ(expected->height, given->height);
    EXPECT_EQ(0, std::memcmp(expected->pixels.data(), given->pixels.data(), expected->pixels.size() * sizeof(float)));
    uint32_t never = 0;
    for (uint32_t y = 0; y < photo.height; ++y) {
      ASSERT_LE(asked[y].load(), 1) << "row " << y;
      never += asked[y].load() == 0;
    }
    // A source that is converted first needs all its rows, whatever the crop leaves out.
    if (!c.by_bands) EXPECT_EQ(never, 0u);
    // A crop to the upper half leaves about 180 of the 360 rows unread, less the few that the
    // filter reaches across the edge, so 50 is a loose bound. It relies on the crop's height
    // running along the source rows, which holds for the cropped cases above.
    if (c.by_bands && c.settings.crop.bottom - c.settings.crop.top < 0.6f) EXPECT_GT(never, 50u);
  }
}

TEST(RenderPhoto, ConcurrentRendersShareNothing) {
  auto src = source_of(testing::generated_photo(200, 150));
  const Settings s = testing::every_stage_edit();
  const imaging::PixelBuffer alone = render_photo(src, s, long_edge(160))->pixels;
  // Sized before the threads start, so each one writes its own element and the vector never grows.
  // The results are read only after all the joins.
  std::vector<imaging::PixelBuffer> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] { results[t] = render_photo(src, s, long_edge(160))->pixels; });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, alone);
}

}  // namespace
}  // namespace photo_app::develop
