/*
 * Brings a whole settings record into its allowed ranges, in place and without reporting what it
 * changed. sanitize_settings walks the record from the single sliders through the curves, wheels
 * and crop to the masks and spots, and hands the nested parts to the helpers above it. Mask and
 * spot lists are cut to their limits before their entries are cleaned, so the work stays bounded.
 * Some steps depend on earlier ones, such as the minimum gaps between curve splits, which build on
 * values already clamped.
 */
#include <algorithm>
#include <cmath>

#include "json/writer.h"
#include "photo_app/masks/pack.h"
#include "photo_app/settings/settings.h"

namespace photo_app::settings {
namespace {

// A value that is not finite takes the field's default, not the nearer bound.
inline void clamp(float& v, float lo, float hi, float fallback) {
  // The test has to come first: std::clamp compares with <, which is false for NaN, so a NaN would
  // pass through unchanged.
  if (!std::isfinite(v))
    v = fallback;
  else
    v = std::clamp(v, lo, hi);
}

inline void slider(float& v) { clamp(v, -100.0f, 100.0f, 0.0f); }

// Leaves a curve's points finite, inside the unit square, sorted by x and at least about 1e-4
// apart in x. The cut to the limit happens before sorting, so it keeps the first points in list
// order, not the leftmost ones.
void sanitize_points(std::vector<Point>& points) {
  // NaN must be gone before the sort, because comparisons with it would break the strict weak
  // ordering std::stable_sort requires.
  std::erase_if(points, [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  if (points.size() > kMaxCurvePoints) points.resize(kMaxCurvePoints);
  for (auto& p : points) {
    p.x = std::clamp(p.x, 0.0f, 1.0f);
    p.y = std::clamp(p.y, 0.0f, 1.0f);
  }
  // Needed for the empty list: kept starts at 1 below, so the final resize would add a point that
  // was never there.
  if (points.size() < 2) return;
  // Stable, so of several points with the same x the one listed first survives. Points beyond an
  // edge count here too: x = 1.2 was clamped to 1.0 and now ties with a real 1.0.
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  std::size_t kept = 1;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Compares with the last point kept, not with the previous one in the list. For x = 0.5,
    // 0.50006, 0.50012 the second is dropped and the third stays, being 0.00012 from the first.
    if (std::fabs(points[i].x - points[kept - 1].x) < 1e-4f) continue;
    points[kept++] = points[i];
  }
  points.resize(kept);
}

// The hue is an angle and wraps around instead of stopping at a bound; the other two values are
// clamped.
void sanitize_wheel(Wheel& wheel) {
  if (!std::isfinite(wheel.hue)) {
    wheel.hue = 0.0f;
  } else {
    // std::fmod keeps the sign of its first argument, hence the added turn: 725 becomes 5, and -30
    // stays -30 and then becomes 330.
    float r = std::fmod(wheel.hue, 360.0f);
    if (r < 0.0f) r += 360.0f;
    wheel.hue = r;
  }
  clamp(wheel.saturation, 0.0f, 100.0f, 0.0f);
  clamp(wheel.luminance, -100.0f, 100.0f, 0.0f);
}

// Cuts a UTF-8 text after `limit` scalar values (counted by their lead bytes).
void cut_scalars(std::string& text, std::size_t limit) {
  // A text has at least as many bytes as scalar values, so one this short needs no counting.
  if (text.size() <= limit) return;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The cut below therefore
    // falls on a lead byte and splits no character: "aéb" with limit 2 is cut at byte 3 and leaves
    // "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == limit) {
      text.resize(i);
      return;
    }
    ++count;
  }
}

// One overload per kind of mask area, chosen by std::visit. A new kind of area needs its own
// overload here.
struct AreaSanitizer {
  void operator()(Area::Linear& a) const {
    // Coordinates may lie outside the 0 to 1 that spots are held to, so an area can start or end
    // beyond the picture.
    for (float* v : {&a.x0, &a.y0, &a.x1, &a.y1}) clamp(*v, -2.0f, 3.0f, 0.5f);
  }
  void operator()(Area::Radial& a) const {
    clamp(a.cx, -2.0f, 3.0f, 0.5f);
    clamp(a.cy, -2.0f, 3.0f, 0.5f);
    // The lower bound keeps both radii above zero.
    clamp(a.rx, 0.001f, 4.0f, 0.2f);
    clamp(a.ry, 0.001f, 4.0f, 0.2f);
    clamp(a.feather, 0.0f, 100.0f, 50.0f);
  }
  void operator()(Area::Brush& a) const {
    if (a.strokes.size() > kMaxStrokes) a.strokes.resize(kMaxStrokes);
    for (auto& stroke : a.strokes) {
      auto& points = stroke.points;
      std::erase_if(points, [](const Point& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
      if (points.size() > kMaxStrokePoints) points.resize(kMaxStrokePoints);
      for (auto& p : points) {
        p.x = std::clamp(p.x, -1.0f, 2.0f);
        p.y = std::clamp(p.y, -1.0f, 2.0f);
      }
      clamp(stroke.size, 0.001f, 1.0f, 0.05f);
      clamp(stroke.feather, 0.0f, 100.0f, 50.0f);
      clamp(stroke.flow, 1.0f, 100.0f, 100.0f);
    }
    // Comes last because dropping points that are not finite can empty a stroke. The limit on
    // strokes was applied before, so empty strokes count toward it.
    std::erase_if(a.strokes, [](const Stroke& s) { return s.points.empty(); });
  }
  void operator()(Area::Detected& a) const {
    // Coverage that does not unpack for its width and height is replaced as a set of three, so the
    // sizes and the text still belong together. The mask itself stays in the list.
    if (masks::mask_unpacks(a.width, a.height, a.coverage)) return;
    a.width = 1;
    a.height = 1;
    a.coverage = masks::empty_mask_text();
  }
};

}  // namespace

void sanitize_settings(Settings& s) {
  slider(s.temperature);
  slider(s.tint);
  clamp(s.exposure, -5.0f, 5.0f, 0.0f);

  // These share the range -100 to 100 with 0 as default. A new field of that kind has to be added
  // here to be limited.
  for (float* v : {&s.contrast,
                   &s.highlights,
                   &s.shadows,
                   &s.whites,
                   &s.blacks,
                   &s.texture,
                   &s.clarity,
                   &s.dehaze,
                   &s.vibrance,
                   &s.saturation,
                   &s.curve.highlights,
                   &s.curve.lights,
                   &s.curve.darks,
                   &s.curve.shadows,
                   &s.grading.balance,
                   &s.calibration.shadow_tint,
                   &s.calibration.red_hue,
                   &s.calibration.red_saturation,
                   &s.calibration.green_hue,
                   &s.calibration.green_saturation,
                   &s.calibration.blue_hue,
                   &s.calibration.blue_saturation,
                   &s.lens.distortion,
                   &s.lens.vignette,
                   &s.transform.vertical,
                   &s.transform.horizontal,
                   &s.transform.aspect,
                   &s.transform.x,
                   &s.transform.y,
                   &s.effects.vignette,
                   &s.effects.roundness})
    slider(*v);

  // The raising comes after the clamping, so the later splits may pass 95.
  auto& splits = s.curve.splits;
  // Each split is clamped and then pushed to at least 5 above the one before, so the order left to
  // right matters: 25, 10, 75 becomes 25, 30, 75, and 95, 95, 95 becomes 95, 100, 105.
  clamp(splits[0], 5.0f, 95.0f, 25.0f);
  clamp(splits[1], 5.0f, 95.0f, 50.0f);
  if (splits[1] < splits[0] + 5.0f) splits[1] = splits[0] + 5.0f;
  clamp(splits[2], 5.0f, 95.0f, 75.0f);
  if (splits[2] < splits[1] + 5.0f) splits[2] = splits[1] + 5.0f;

  sanitize_points(s.curve.rgb);
  sanitize_points(s.curve.red);
  sanitize_points(s.curve.green);
  sanitize_points(s.curve.blue);

  for (Bands* bands : {&s.hsl.hue, &s.hsl.saturation, &s.hsl.luminance, &s.bw_mix})
    for (float& v : *bands) slider(v);

  sanitize_wheel(s.grading.shadows);
  sanitize_wheel(s.grading.midtones);
  sanitize_wheel(s.grading.highlights);
  sanitize_wheel(s.grading.global);
  clamp(s.grading.blending, 0.0f, 100.0f, 50.0f);

  clamp(s.detail.sharpen, 0.0f, 150.0f, 0.0f);
  clamp(s.detail.radius, 0.5f, 3.0f, 1.0f);
  clamp(s.detail.masking, 0.0f, 100.0f, 0.0f);
  clamp(s.detail.noise, 0.0f, 100.0f, 0.0f);
  clamp(s.detail.color_noise, 0.0f, 100.0f, 0.0f);

  clamp(s.lens.purple, 0.0f, 20.0f, 0.0f);
  clamp(s.lens.green, 0.0f, 20.0f, 0.0f);
  clamp(s.lens.vignette_midpoint, 0.0f, 100.0f, 50.0f);

  clamp(s.transform.rotate, -45.0f, 45.0f, 0.0f);
  clamp(s.transform.scale, 50.0f, 150.0f, 100.0f);

  auto& crop = s.crop;
  clamp(crop.angle, -45.0f, 45.0f, 0.0f);
  clamp(crop.left, 0.0f, 1.0f, 0.0f);
  clamp(crop.top, 0.0f, 1.0f, 0.0f);
  clamp(crop.right, 0.0f, 1.0f, 1.0f);
  clamp(crop.bottom, 0.0f, 1.0f, 1.0f);
  // Catches crossed edges as well as thin frames: left 0.8 and right 0.2 give -0.6. All four edges
  // go back to the full picture together, while the angle is kept.
  if (crop.right - crop.left < 0.01f || crop.bottom - crop.top < 0.01f) {
    crop.left = 0.0f;
    crop.top = 0.0f;
    crop.right = 1.0f;
    crop.bottom = 1.0f;
  }

  // Quarter turns repeat after four, so the low two bits are enough: 5 becomes 1.
  s.orientation.turns &= 3;

  clamp(s.effects.midpoint, 0.0f, 100.0f, 50.0f);
  clamp(s.effects.feather, 0.0f, 100.0f, 50.0f);
  clamp(s.effects.grain, 0.0f, 100.0f, 0.0f);
  clamp(s.effects.grain_size, 0.0f, 100.0f, 25.0f);
  clamp(s.effects.roughness, 0.0f, 100.0f, 50.0f);

  if (s.masks.size() > kMaxMasks) s.masks.resize(kMaxMasks);
  for (auto& mask : s.masks) {
    // A name that is not UTF-8 could not be written as JSON; its bad bytes
    // become U+FFFD before the cut counts characters.
    if (!json::is_valid_utf8(mask.name)) mask.name = json::to_valid_utf8(mask.name);
    // Must follow the repair above, since the count relies on well-formed lead and continuation
    // bytes.
    cut_scalars(mask.name, kMaxMaskName);
    clamp(mask.amount, 0.0f, 100.0f, 100.0f);
    auto& a = mask.adjust;
    // Narrower than the -5 to 5 of the global exposure.
    clamp(a.exposure, -4.0f, 4.0f, 0.0f);
    for (float* v : {&a.contrast, &a.highlights, &a.shadows, &a.whites, &a.blacks, &a.temperature, &a.tint,
                     &a.saturation, &a.texture, &a.clarity, &a.dehaze, &a.sharpness})
      slider(*v);
    std::visit(AreaSanitizer{}, mask.area.value);
  }

  if (s.spots.size() > kMaxSpots) s.spots.resize(kMaxSpots);
  for (auto& spot : s.spots) {
    clamp(spot.x, 0.0f, 1.0f, 0.5f);
    clamp(spot.y, 0.0f, 1.0f, 0.5f);
    clamp(spot.source_x, 0.0f, 1.0f, 0.5f);
    clamp(spot.source_y, 0.0f, 1.0f, 0.5f);
    clamp(spot.radius, 0.001f, 0.25f, 0.02f);
    clamp(spot.feather, 0.0f, 100.0f, 50.0f);
    clamp(spot.opacity, 0.0f, 100.0f, 100.0f);
  }
}

}  // namespace photo_app::settings
