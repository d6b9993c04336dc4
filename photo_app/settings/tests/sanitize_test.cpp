/*
 * Checks sanitize_settings, which brings a record into its allowed ranges in place. The common
 * rule is that a value that is not finite takes the member's default and a finite one is clamped;
 * lists are cut to a limit, and entries that cannot be repaired are removed or replaced. The order
 * of these steps matters for curves, splits and strokes, and several cases are chosen so that
 * another order would give a different result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "photo_app/settings/settings.h"

namespace photo_app::settings {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The parameter is a copy, so a test can keep changing its own record and sanitize it again.
Settings sanitized(Settings s) {
  sanitize_settings(s);
  return s;
}

TEST(Sanitize, DefaultRecordIsUnchanged) {
  const Settings s = sanitized(default_settings());
  // The defaults must lie inside their own ranges; otherwise an untouched photo would change by
  // being sanitized.
  EXPECT_TRUE(settings_eq(s, default_settings()));
}

TEST(Sanitize, NonFiniteTakesTheDefaultAndFiniteIsClamped) {
  struct Case {
    float Settings::*field;
    float in;
    float out;
  };
  // Infinity is not treated as a very large number: exposure gives 0, its default, where a clamp
  // would give 5.
  const Case cases[] = {
      {&Settings::exposure, kNaN, 0.0f},   {&Settings::exposure, kInf, 0.0f},   {&Settings::exposure, -kInf, 0.0f},
      {&Settings::exposure, 7.0f, 5.0f},   {&Settings::tint, -250.0f, -100.0f}, {&Settings::contrast, 101.0f, 100.0f},
      {&Settings::saturation, kNaN, 0.0f}, {&Settings::vibrance, -3.5f, -3.5f},
  };
  for (const auto& c : cases) {
    Settings s;
    s.*c.field = c.in;
    EXPECT_EQ(sanitized(s).*c.field, c.out) << c.in;
  }

  Settings s;
  s.grading.blending = kNaN;
  s.detail.radius = kInf;
  s.detail.sharpen = 200.0f;
  s.lens.vignette_midpoint = kNaN;
  s.lens.purple = 25.0f;
  s.transform.scale = -kInf;
  s.transform.rotate = 90.0f;
  s.effects.grain_size = kNaN;
  s.effects.roughness = 140.0f;
  s.calibration.blue_saturation = -kInf;
  const Settings r = sanitized(s);
  // These members have defaults other than zero, so a blanket reset to 0 would fail here.
  EXPECT_EQ(r.grading.blending, 50.0f);
  EXPECT_EQ(r.detail.radius, 1.0f);
  EXPECT_EQ(r.detail.sharpen, 150.0f);
  EXPECT_EQ(r.lens.vignette_midpoint, 50.0f);
  EXPECT_EQ(r.lens.purple, 20.0f);
  EXPECT_EQ(r.transform.scale, 100.0f);
  EXPECT_EQ(r.transform.rotate, 45.0f);
  EXPECT_EQ(r.effects.grain_size, 25.0f);
  EXPECT_EQ(r.effects.roughness, 100.0f);
  EXPECT_EQ(r.calibration.blue_saturation, 0.0f);
}

TEST(Sanitize, CurveSplitsKeepTheirOrder) {
  struct Case {
    std::array<float, 3> in, out;
  };
  // The values are first clamped to 5..95, then each is raised to at least 5 above the one before
  // it. So 50, 10, 10 becomes 50, 55, 60, and 3, 4, 99 becomes 5, 10, 95. Because the raising
  // comes last, 95, 95, 95 may go past the upper bound and end at 105.
  const Case cases[] = {
      {{kNaN, kNaN, kNaN}, {25, 50, 75}},
      {{50, 10, 10}, {50, 55, 60}},
      {{95, 95, 95}, {95, 100, 105}},
      {{3, 4, 99}, {5, 10, 95}},
  };
  for (const auto& c : cases) {
    Settings s;
    s.curve.splits = c.in;
    EXPECT_EQ(sanitized(s).curve.splits, c.out);
  }
}

TEST(Sanitize, PointCurvesAreCutClampedSortedAndThinned) {
  Settings s;
  // x falls from 1.0 in steps of 0.05, so the first 16 points end at 0.25. Sorting before the cut
  // would keep 0.05 to 0.8 instead.
  for (int i = 0; i < 20; ++i) s.curve.rgb.push_back({1.0f - i * 0.05f, 0.5f});
  auto r = sanitized(s).curve.rgb;
  ASSERT_EQ(r.size(), 16u);  // the first 16 of the stored order, sorted afterwards
  EXPECT_FLOAT_EQ(r.front().x, 0.25f);
  EXPECT_FLOAT_EQ(r.back().x, 1.0f);
  for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i - 1].x, r[i].x);

  s = Settings{};
  // The points with NaN and infinity are dropped, and 1.5, -0.2 is clamped to 1, 0. After sorting,
  // 0.50005 lies only 0.00005 behind 0.5 and is thinned out.
  s.curve.red = {{0.50005f, 0.9f}, {0.5f, 0.2f}, {kNaN, 0.3f}, {1.5f, -0.2f}, {0.2f, kInf}};
  r = sanitized(s).curve.red;
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (Point{0.5f, 0.2f}));  // the first after sorting survives
  EXPECT_EQ(r[1], (Point{1.0f, 0.0f}));

  // Equal x keep their stored order under the stable sort.
  s = Settings{};
  s.curve.blue = {{0.3f, 0.9f}, {0.3f, 0.1f}};
  EXPECT_EQ(sanitized(s).curve.blue, (std::vector<Point>{{0.3f, 0.9f}}));
}

TEST(Sanitize, GradingHueWrapsIntoTheCircle) {
  struct Case {
    float in, out;
  };
  // Hue is an angle, so it wraps instead of being clamped: -30 + 360 = 330. The circle excludes
  // its upper end, which makes 360 the same as 0.
  const Case cases[] = {{-30, 330}, {720, 0}, {360, 0}, {kNaN, 0}, {45, 45}, {-kInf, 0}};
  for (const auto& c : cases) {
    Settings s;
    s.grading.midtones.hue = c.in;
    s.grading.global.hue = c.in;
    const auto r = sanitized(s);
    EXPECT_EQ(r.grading.midtones.hue, c.out) << c.in;
    EXPECT_EQ(r.grading.global.hue, c.out) << c.in;
  }
}

TEST(Sanitize, CropBecomesFullFrameWhenTooNarrow) {
  Settings s;
  // The width is about 0.005, too narrow to keep. All four edges are reset together, but the angle
  // stays; the width of 0.02 in the next case passes.
  s.crop = {0.6f, 0.1f, 0.605f, 0.9f, 12.0f};
  EXPECT_EQ(sanitized(s).crop, (Crop{0, 0, 1, 1, 12.0f}));
  s.crop = {0.2f, 0.1f, 0.22f, 0.9f, 50.0f};
  EXPECT_EQ(sanitized(s).crop, (Crop{0.2f, 0.1f, 0.22f, 0.9f, 45.0f}));
  // Each edge is repaired on its own: NaN gives the defaults 0 and 1, and -1 and 2 are clamped to
  // the frame.
  s.crop = {kNaN, -1.0f, kNaN, 2.0f, kNaN};
  EXPECT_EQ(sanitized(s).crop, (Crop{0, 0, 1, 1, 0}));
}

TEST(Sanitize, TurnsKeepTheirTwoLowBits) {
  // Four quarter turns are a full circle, so 7 (binary 111) is 3 and 5 (binary 101) is 1.
  for (auto [in, out] : {std::pair<int, int>{7, 3}, {4, 0}, {5, 1}, {3, 3}}) {
    Settings s;
    s.orientation.turns = static_cast<uint8_t>(in);
    EXPECT_EQ(sanitized(s).orientation.turns, out);
  }
}

TEST(Sanitize, ListsAreCutToTheirLimits) {
  Settings s;
  for (uint32_t i = 0; i < 40; ++i) s.masks.push_back(Mask{.id = i});
  for (int i = 0; i < 300; ++i) s.spots.push_back(Spot{.x = i / 300.0f});
  const auto r = sanitized(s);
  ASSERT_EQ(r.masks.size(), 32u);
  // The cut removes entries from the end, so ids 0 to 31 remain.
  EXPECT_EQ(r.masks.back().id, 31u);
  ASSERT_EQ(r.spots.size(), 256u);
  EXPECT_EQ(r.spots.back().x, 255 / 300.0f);
}

TEST(Sanitize, BrushStrokesAreCleaned) {
  Area::Brush brush;
  for (int i = 0; i < 600; ++i) brush.strokes.push_back(Stroke{{{0.5f, 0.5f}}, 0.05f, 50.0f, 100.0f, false});
  // One bad coordinate is enough to drop a point, whichever of the two it is.
  brush.strokes[0] = Stroke{{{kNaN, 0.5f}, {0.1f, kInf}}, 0.05f, 50.0f, 100.0f, false};  // all points go
  brush.strokes[1].points.assign(5000, Point{3.0f, -2.0f});
  brush.strokes[1].size = 0.0f;
  brush.strokes[1].feather = kNaN;
  brush.strokes[1].flow = 0.0f;
  Settings s;
  s.masks.push_back(Mask{.area = brush});
  const Settings r = sanitized(s);
  const auto& strokes = r.masks[0].area.get<Area::Brush>()->strokes;
  // With the removal done before the cut, 512 strokes would remain. The stroke prepared at index 1
  // is now the first.
  ASSERT_EQ(strokes.size(), 511u);  // 512 kept, then the empty one removed
  ASSERT_EQ(strokes[0].points.size(), 4096u);
  // Brush points may lie outside the frame, but only within -1..2.
  EXPECT_EQ(strokes[0].points[0], (Point{2.0f, -1.0f}));
  EXPECT_EQ(strokes[0].size, 0.001f);
  EXPECT_EQ(strokes[0].feather, 50.0f);
  EXPECT_EQ(strokes[0].flow, 1.0f);
}

TEST(Sanitize, MaskNamesAndAmountsAndAdjustments) {
  Settings s;
  Mask m;
  m.name = std::string(250, 'a');
  m.amount = kNaN;
  m.adjust.exposure = 9.0f;
  m.adjust.sharpness = -kInf;
  m.area = Area::Radial{kNaN, 5.0f, 0.0f, kInf, 120.0f};
  s.masks.push_back(m);
  Mask wide;
  // The limit of 200 counts characters, not bytes, so this name of 400 bytes stays whole and no
  // character is cut in two. The three-byte case below ends at 200 * 3 = 600.
  for (int i = 0; i < 200; ++i) wide.name += "\xc3\xa9";  // é: 200 characters of two bytes each
  wide.area = Area::Linear{kNaN, -3.0f, 4.0f, 0.25f};
  s.masks.push_back(wide);
  const auto r = sanitized(s);
  EXPECT_EQ(r.masks[0].name, std::string(200, 'a'));
  EXPECT_EQ(r.masks[0].amount, 100.0f);
  EXPECT_EQ(r.masks[0].adjust.exposure, 4.0f);
  EXPECT_EQ(r.masks[0].adjust.sharpness, 0.0f);
  // Centre coordinates are clamped to -2..3 and radii to at least 0.001, so 5 becomes 3 and 0
  // becomes 0.001. The infinite radius takes its default of 0.2.
  EXPECT_EQ(r.masks[0].area, Area(Area::Radial{0.5f, 3.0f, 0.001f, 0.2f, 100.0f}));
  EXPECT_EQ(r.masks[1].name.size(), 400u);
  EXPECT_EQ(r.masks[1].area, Area(Area::Linear{0.5f, -2.0f, 3.0f, 0.25f}));

  Mask long_wide;
  for (int i = 0; i < 201; ++i) long_wide.name += "\xe2\x82\xac";  // €
  s.masks = {long_wide};
  EXPECT_EQ(sanitized(s).masks[0].name.size(), 600u);
}

TEST(Sanitize, DetectedAreasThatDoNotUnpackSelectNothing) {
  // Twelve bytes, one for each cell of a 4 by 3 area.
  const std::string good = pack_mask(std::vector<uint8_t>(4 * 3, 200));
  struct Case {
    uint32_t width, height;
    std::string coverage;
    bool kept;
  };
  // The good text fits only its own size: 8 by 3 would need 24 bytes. Dropping four characters
  // removes one whole base64 group, so what is left is still well formed but too short.
  const Case cases[] = {
      {4, 3, good, true},          {0, 3, good, false}, {2000, 3, good, false},
      {4, 3, "not base64", false}, {8, 3, good, false}, {4, 3, good.substr(0, good.size() - 4), false},
  };
  for (const auto& c : cases) {
    Settings s;
    s.masks.push_back(Mask{.area = Area::Detected{DetectTarget::People, c.width, c.height, c.coverage}});
    const Settings r = sanitized(s);
    const auto* d = r.masks[0].area.get<Area::Detected>();
    ASSERT_NE(d, nullptr);
    // A failed unpacking replaces size and coverage but keeps the area's kind and what it detects.
    EXPECT_EQ(d->what, DetectTarget::People);
    if (c.kept) {
      EXPECT_EQ(*d, (Area::Detected{DetectTarget::People, c.width, c.height, c.coverage}));
    } else {
      EXPECT_EQ(*d, (Area::Detected{DetectTarget::People, 1, 1, "EAA="})) << c.width << " " << c.coverage;
    }
  }
}

TEST(Sanitize, SpotsAreClamped) {
  Settings s;
  s.spots.push_back(Spot{.x = -0.3f,
                         .y = kNaN,
                         .radius = 0.0f,
                         .source_x = 2.0f,
                         .source_y = kInf,
                         .mode = SpotMode::RedEye,
                         .feather = -1.0f,
                         .opacity = kNaN});
  const Spot r = sanitized(s).spots[0];
  // Spot positions are held to 0..1, tighter than mask areas: -0.3 becomes 0 and 2 becomes 1. The
  // non-finite members take 0.5, 0.5 and 100, their defaults.
  EXPECT_EQ(r, (Spot{0.0f, 0.5f, 0.001f, 1.0f, 0.5f, SpotMode::RedEye, 0.0f, 100.0f}));
}

}  // namespace
}  // namespace photo_app::settings
