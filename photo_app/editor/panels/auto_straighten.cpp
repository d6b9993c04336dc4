/*
 * Finds how far the shown photo leans and records a straighten angle that cancels the lean.
 * auto_straighten renders the uncropped photo at its present angle and passes the pixels to
 * measure_tilt. That function blurs the grey image, collects edge directions weighted by strength
 * in a histogram and returns the centre of its strongest window. levelled_angle then subtracts the
 * result from the present angle. Without a render or a clear direction the angle stays as it is
 * and a status note appears.
 */
#include "photo_app/editor/panels/auto_straighten.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "photo_app/develop/blur.h"
#include "photo_app/editor/geometry_edits.h"
#include "photo_app/editor/panels/develop_texts.h"
#include "photo_app/editor/panels/measure_render.h"
#include "photo_app/editor/texts.h"

namespace photo_app::editor::panels {
namespace {

constexpr std::uint32_t kMinSide = 16;
constexpr std::size_t kMinEdgePoints = 50;
constexpr float kMinMagnitude = 0.05f;
constexpr float kMaxTilt = 20.0f;
constexpr int kBins = 161;  // quarter degrees from -20 to 20
constexpr float kMinPeakShare = 0.06f;

// Display-encoded luminance, so edges weigh as the eye sees them.
develop::Plane grey_plane(const imaging::FloatImage& render) {
  const std::size_t n = std::size_t(render.width) * render.height;
  develop::Plane grey(n);
  const float* px = render.pixels.data();
  for (std::size_t i = 0; i < n; ++i, px += 3) {
    const float y = std::min(0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2], 1.0f);
    // This is the sRGB transfer curve. Because y is capped at 1 first, differences brighter than
    // white make no edges.
    grey[i] = y > 0.0031308f ? 1.055f * std::pow(y, 1.0f / 2.4f) - 0.055f : 12.92f * y;
  }
  return grey;
}

}  // namespace

std::optional<float> measure_tilt(const imaging::FloatImage& render) {
  const std::uint32_t w = render.width, h = render.height;
  if (w < kMinSide || h < kMinSide) return std::nullopt;
  const develop::Plane p = develop::gaussian_blur(grey_plane(render), w, h, 1.0f);
  auto at = [&](std::uint32_t x, std::uint32_t y) { return p[std::size_t(y) * w + x]; };

  std::array<float, kBins> histogram{};
  float total = 0;
  std::size_t points = 0;
  // The outermost pixels are skipped so that the 3 by 3 Sobel window stays inside the image.
  for (std::uint32_t y = 1; y + 1 < h; ++y) {
    for (std::uint32_t x = 1; x + 1 < w; ++x) {
      const float gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
      const float gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
      const float m = std::hypot(gx, gy);
      // Written as a negation so that a NaN magnitude is skipped too.
      if (!(m > kMinMagnitude)) continue;
      ++points;
      // Level and plumb edges both fold onto 0, within -45 <= a < 45.
      const float d = std::atan2(gy, gx) * 57.29578f;
      // A gradient at 93 degrees gives 228, then 48, then 3. One at -170 gives -35, is lifted to
      // 55 and ends at 10.
      float a = std::fmod(d + 90.0f + 45.0f, 90.0f);
      if (a < 0) a += 90.0f;
      a -= 45.0f;
      // Edges beyond 20 degrees count here as well, so a photo full of slanted lines raises the
      // weight a peak must reach.
      total += m;
      if (std::abs(a) <= kMaxTilt) {
        // A tilt of 3 degrees lands in bin 23 / 40 * 160 = 92, and the return line turns 92 back
        // into 3.
        const int bin = std::min(static_cast<int>(std::round((a + kMaxTilt) / (2 * kMaxTilt) * (kBins - 1))), kBins - 1);
        histogram[static_cast<std::size_t>(bin)] += m;
      }
    }
  }
  if (points < kMinEdgePoints) return std::nullopt;

  // A five-bin window, shortened at both ends; of equal sums the higher bin wins.
  int peak = 0;
  float best = -1;
  for (int k = 0; k < kBins; ++k) {
    float s = 0;
    for (int j = std::max(k - 2, 0); j <= std::min(k + 2, kBins - 1); ++j) s += histogram[static_cast<std::size_t>(j)];
    if (s >= best) {
      best = s;
      peak = k;
    }
  }
  if (kMinPeakShare * total > best) return std::nullopt;
  return static_cast<float>(peak) / (kBins - 1) * 2 * kMaxTilt - kMaxTilt;
}

// For example, 1.5 with a measured 0.25 leaves 1.25, which is stored as 1.3.
float levelled_angle(float current, float measured) { return std::round((current - measured) * 10.0f) / 10.0f; }

void auto_straighten(Editor& editor) {
  if (!editor.shown || !source_loaded(*editor.shown)) return;
  settings::Settings measured = editor.shown->settings;
  const float current = measured.crop.angle;
  // The angle stays while the crop opens to the full frame, so the tilt is relative to the present
  // angle and edges outside the crop count too.
  measured.crop = settings::Crop{0, 0, 1, 1, current};
  std::optional<float> tilt;
  if (const auto render = measurement_render(*editor.shown, measured)) tilt = measure_tilt(*render);
  if (!tilt) {
    editor.host().show_status(StatusNote{std::string(develop_text(DevelopText::NoHorizon)), false, {}, {}});
    editor.notify();
    return;
  }
  apply_straighten(editor, std::string(editor_text(EditorText::Levelled)), levelled_angle(current, *tilt));
}

}  // namespace photo_app::editor::panels
