#pragma once
// A generated world of coastline-like paths for tests and benchmarks: islands
// with ragged shores in the unit square, lakes inside some of them and
// boundary lines across them, drawn as the map draws its base map (one land
// fill, one lake fill and one one-pixel boundary stroke).

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "photo_app/vector/document.h"

namespace photo_app::vector::testing {

struct Coastlines {
  Path land, lakes, boundaries;
  size_t points = 0;
};

// About `target_points` points in all, the same for every seed's run.
inline Coastlines make_coastlines(size_t target_points, uint32_t seed = 7) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  Coastlines out;
  auto ragged = [&](Path& into, Point c, double r, size_t n) {
    // Shore radius from a few random harmonics: smooth bays and headlands.
    double amp[6], phase[6];
    for (int k = 0; k < 6; ++k) amp[k] = unit(rng) * 0.25 / (k + 1), phase[k] = unit(rng) * 2 * M_PI;
    for (size_t i = 0; i < n; ++i) {
      double a = 2 * M_PI * i / n, rr = 1;
      for (int k = 0; k < 6; ++k) rr += amp[k] * std::sin((k * 3 + 2) * a + phase[k]);
      rr += 0.02 * (unit(rng) - 0.5);
      Point p{c.x + r * rr * std::cos(a), c.y + r * rr * std::sin(a)};
      into.push_back(i ? PathElement::line_to(p) : PathElement::move_to(p));
    }
    into.push_back(PathElement::close());
    out.points += n;
  };
  const size_t per_island = 1000;
  while (out.points + per_island <= target_points) {
    Point c{0.05 + 0.9 * unit(rng), 0.1 + 0.8 * unit(rng)};
    double r = 0.02 + 0.08 * unit(rng);
    ragged(out.land, c, r, per_island * 8 / 10);
    ragged(out.lakes, {c.x + r * 0.2, c.y}, r * 0.25, per_island / 10);
    size_t n = per_island / 10;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / (n - 1);
      Point p{c.x - r * 0.8 + 1.6 * r * t, c.y + r * 0.1 * std::sin(t * 9)};
      out.boundaries.push_back(i ? PathElement::line_to(p) : PathElement::move_to(p));
    }
    out.points += n;
  }
  return out;
}

// The base-map document of these coastlines for a view of `scale` pixels per unit.
inline std::shared_ptr<VectorDocument> coastline_document(const Coastlines& c, double scale) {
  auto doc = std::make_shared<VectorDocument>();
  auto leaf = [](Path p, StyleEntry style) {
    auto n = std::make_shared<VectorNode>();
    n->kind = PathData{std::move(p), 0, {std::move(style)}};
    return n;
  };
  StrokeStyle line;
  line.paint = Rgba{0.45f, 0.42f, 0.38f, 1};
  line.width = 1 / scale;
  auto layer = std::make_shared<VectorNode>();
  layer->kind = LayerData{{leaf(c.land, FillStyle{Rgba{0.93f, 0.91f, 0.85f, 1}, 1, true}),
                           leaf(c.lakes, FillStyle{Rgba{0.62f, 0.76f, 0.87f, 1}, 1, true}), leaf(c.boundaries, line)}};
  doc->layers = {layer};
  return doc;
}

}  // namespace photo_app::vector::testing
