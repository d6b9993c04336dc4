/*
 * Picks the place a spot copies from by scoring up to 24 candidate discs, 12 directions on each of
 * two rings around it. The colour just outside the spot sets the target brightness; a candidate
 * scores better the flatter it is and the closer its mean comes to that target. If no disc lies
 * wholly inside the image, a sideways shift is the answer.
 */
#include "photo_app/develop/spot_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/resample.h"

namespace photo_app::develop {

// Both circles lie outside the radius, so the blemish itself does not colour the mean.
RingMean ring_mean(const imaging::FloatImage& image, double cx, double cy, double radius) {
  double acc[3] = {0, 0, 0};
  for (double scale : {1.05, 1.25}) {
    const double rho = scale * radius;
    for (int k = 0; k < 24; ++k) {
      const double theta = k * 2.0 * std::numbers::pi / 24.0;
      Rgb s = sample_float_bilinear(image, cx + std::cos(theta) * rho, cy + std::sin(theta) * rho);
      for (int c = 0; c < 3; ++c) acc[c] += s[c];
    }
  }
  return {float(acc[0] / 48.0), float(acc[1] / 48.0), float(acc[2] / 48.0)};
}

SpotSource find_spot_source(const imaging::FloatImage& image, float x, float y, float radius) {
  const double w = image.width, h = image.height;
  const double px = x * w, py = y * h;
  const double R = radius * std::max(w, h);
  const RingMean target = ring_mean(image, px, py, R);
  const double T = luminance(target.r, target.g, target.b);

  bool found = false;
  double best = 0.0, best_x = 0.0, best_y = 0.0;
  // Distances are centre to centre in radii; above 2, so a candidate never overlaps the spot. The
  // larger penalty favours the near ring when scores are close.
  const struct {
    double distance, penalty;
  } rings[2] = {{2.3, 0.0046}, {3.2, 0.0064}};
  for (const auto& ring : rings) {
    for (int k = 0; k < 12; ++k) {
      const double theta = k * 2.0 * std::numbers::pi / 12.0;
      const double qx = px + std::cos(theta) * ring.distance * R;
      const double qy = py + std::sin(theta) * ring.distance * R;
      // Keeps the whole disc inside the image; written as a negation so that NaN positions are
      // skipped too.
      if (!(R <= qx && qx <= w - R && R <= qy && qy <= h - R)) continue;
      // Two passes over the samples, so a flat disc has a deviation of exactly 0.
      double samples[169];
      double sum = 0.0;
      int n = 0;
      for (int j = -6; j <= 6; ++j) {
        for (int i = -6; i <= 6; ++i) {
          const double ox = i * R / 6.0, oy = j * R / 6.0;
          // The 13 × 13 grid is cut to the disc. Its centre always passes, so n is at least 1.
          if (ox * ox + oy * oy > R * R) continue;
          Rgb s = sample_float_bilinear(image, qx + ox, qy + oy);
          const double l = luminance(s[0], s[1], s[2]);
          samples[n++] = l;
          sum += l;
        }
      }
      const double mean = sum / n;
      double sq = 0.0;
      for (int k2 = 0; k2 < n; ++k2) sq += (samples[k2] - mean) * (samples[k2] - mean);
      const double var = sq / n;
      const double score = 2.0 * std::sqrt(var) + std::abs(mean - T) + ring.penalty;
      // Strictly less, so a tie keeps the earlier candidate.
      if (!found || score < best) {
        found = true;
        best = score;
        best_x = qx;
        best_y = qy;
      }
    }
  }
  if (found) return {float(best_x / w), float(best_y / h)};
  // No candidate disc fits: move the spot sideways, away from the nearer edge.
  const float sx = x > 0.5f ? x - 2.5f * radius : x + 2.5f * radius;
  // For x = 0.9 and radius 0.1 the source is 0.9 − 0.25 = 0.65.
  return {std::clamp(sx, 0.0f, 1.0f), y};
}

}  // namespace photo_app::develop
