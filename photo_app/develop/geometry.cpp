/*
 * Turns slider values into one Geometry, then carries points through it both ways. OutputMapper
 * goes from crop fractions back to source pixels: crop box, straightening, homography, radial
 * distortion, flip, quarter turns. map_source_point undoes these in the opposite order, so a
 * change to a step in one needs its inverse in the other. A NaN from the homography passes through
 * the later steps to the caller.
 */
#include "photo_app/develop/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "photo_app/settings/settings.h"

namespace photo_app::develop {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

Point apply_homography(const Homography& h, Point p) {
  if (!h.present) return p;
  const auto& m = h.m;
  double w = m[6] * p.x + m[7] * p.y + m[8];
  // A negative w would fold points from behind the horizon back into the picture, and a w near 0
  // would divide to huge values.
  if (w < 0.0 || std::abs(w) < 1e-12) return {kNaN, kNaN};
  return {(m[0] * p.x + m[1] * p.y + m[2]) / w, (m[3] * p.x + m[4] * p.y + m[5]) / w};
}

Homography perspective_matrix(const std::array<Point, 4>& source, const std::array<Point, 4>& target) {
  double a[8][9];
  for (int k = 0; k < 4; ++k) {
    double x = source[k].x, y = source[k].y, u = target[k].x, v = target[k].y;
    // Multiplying out u = (m0 x + m1 y + m2) / (m6 x + m7 y + 1) gives an equation linear in the
    // eight unknowns; v gives the second row.
    double r0[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
    double r1[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
    std::copy(r0, r0 + 9, a[2 * k]);
    std::copy(r1, r1 + 9, a[2 * k + 1]);
  }
  // Gauss-Jordan with partial pivoting; among equal magnitudes the later row wins.
  for (int col = 0; col < 8; ++col) {
    int pivot = col;
    for (int r = col; r < 8; ++r)
      if (std::abs(a[r][col]) >= std::abs(a[pivot][col])) pivot = r;
    // Written as a negated >= so that a NaN pivot also ends here; the absent result then acts as
    // the identity in apply_homography.
    if (!(std::abs(a[pivot][col]) >= 1e-12)) return Homography{};
    if (pivot != col) std::swap(a[pivot], a[col]);
    double inv = 1.0 / a[col][col];
    for (int c = col; c < 9; ++c) a[col][c] *= inv;
    for (int r = 0; r < 8; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      double f = a[r][col];
      for (int c = col; c < 9; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Homography h;
  h.present = true;
  for (int k = 0; k < 8; ++k) h.m[k] = a[k][8];
  h.m[8] = 1.0;
  return h;
}

Geometry build_geometry(const GeometryParams& p, uint32_t full_width, uint32_t full_height,
                        bool uncropped) {
  Geometry g;
  const double W = std::max<double>(full_width, 1), H = std::max<double>(full_height, 1);
  g.source_width = W;
  g.source_height = H;
  g.turns = uint8_t(p.turns % 4);
  // An odd quarter turn swaps the sides: 4000 x 3000 becomes 3000 x 4000, and the perspective and
  // crop below work in this turned frame.
  const bool odd = g.turns % 2 == 1;
  const double Wt = odd ? H : W, Ht = odd ? W : H;
  g.turned_width = Wt;
  g.turned_height = Ht;

  // Neutral sliders leave both homographies absent, so points pass through without the rounding of
  // a solve and a divide.
  const bool identity = p.vertical == 0 && p.horizontal == 0 && p.rotate == 0 && p.aspect == 0 &&
                        std::abs(double(p.scale) - 100.0) < 0.000001 && p.offset_x == 0 && p.offset_y == 0;
  if (!identity) {
    const double cx = Wt / 2, cy = Ht / 2;
    const double t = p.vertical / 100.0 * 0.35 * Wt / 2;
    const double m = p.horizontal / 100.0 * 0.35 * Ht / 2;
    // Corners run clockwise from the top left, matching frame below. With Wt = 4000, vertical 100
    // gives t = 700, so the top edge runs from -700 to 4700; horizontal stretches the right edge
    // alone.
    std::array<Point, 4> quad = {Point{-t, 0}, Point{Wt + t, -m}, Point{Wt, Ht + m}, Point{0, Ht}};
    const double sx = (1 + p.aspect / 200.0) * p.scale / 100.0;
    const double sy = (1 - p.aspect / 200.0) * p.scale / 100.0;
    const double phi = p.rotate * std::numbers::pi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    const double shift_x = p.offset_x / 100.0 * Wt / 2, shift_y = p.offset_y / 100.0 * Ht / 2;
    for (Point& q : quad) {
      double dx = (q.x - cx) * sx, dy = (q.y - cy) * sy;
      // Scale, then rotate about the centre, then shift, so the offsets are neither scaled nor
      // turned.
      q = {cx + c * dx - s * dy + shift_x, cy + s * dx + c * dy + shift_y};
    }
    const std::array<Point, 4> frame = {Point{0, 0}, Point{Wt, 0}, Point{Wt, Ht}, Point{0, Ht}};
    g.to_source = perspective_matrix(quad, frame);
    g.to_edited = perspective_matrix(frame, quad);
  }

  g.distortion = p.distortion / 100.0 * 0.25;
  g.angle = p.crop_angle * std::numbers::pi / 180.0;
  g.cos_angle = std::cos(g.angle);
  g.sin_angle = std::sin(g.angle);
  g.flip = p.flip;
  if (uncropped) {
    g.crop_x = 0;
    g.crop_y = 0;
    g.crop_width = Wt;
    g.crop_height = Ht;
  } else {
    g.crop_x = p.crop_left * Wt;
    g.crop_y = p.crop_top * Ht;
    // The floor of 0.001 keeps the size positive when the edges meet or cross, since
    // map_source_point divides by it.
    g.crop_width = Wt * std::max(double(p.crop_right) - double(p.crop_left), 0.001);
    g.crop_height = Ht * std::max(double(p.crop_bottom) - double(p.crop_top), 0.001);
  }
  return g;
}

// rho_ is half the diagonal, so a corner has radius 1 in the distortion step; it reads cx_ and
// cy_, which must stay declared before it.
OutputMapper::OutputMapper(const Geometry& g)
    : g_(g), cx_(g.turned_width / 2), cy_(g.turned_height / 2), rho_(std::hypot(cx_, cy_)) {}

Point OutputMapper::operator()(double u, double v) const {
  const Geometry& g = g_;
  const double cx = cx_, cy = cy_;
  Point p{u * g.crop_width + g.crop_x, v * g.crop_height + g.crop_y};
  const double dx = p.x - cx, dy = p.y - cy;
  p = {cx + g.cos_angle * dx + g.sin_angle * dy, cy - g.sin_angle * dx + g.cos_angle * dy};
  p = apply_homography(g.to_source, p);
  if (g.distortion != 0.0) {
    const double rho = rho_;
    const double qx = (p.x - cx) / rho, qy = (p.y - cy) / rho;
    const double f = 1 + g.distortion * (qx * qx + qy * qy);
    p = {cx + qx * f * rho, cy + qy * f * rho};
  }
  if (g.flip) p.x = g.turned_width - p.x;
  const double W = g.source_width, H = g.source_height;
  switch (g.turns) {
    // With H = 3000, the turned top left (0, 0) comes from (0, 3000), the source's bottom left.
    case 1: return {p.y, H - p.x};
    case 2: return {W - p.x, H - p.y};
    case 3: return {W - p.y, p.x};
    default: return p;
  }
}

Point map_output_point(const Geometry& g, double u, double v) { return OutputMapper(g)(u, v); }

Point map_source_point(const Geometry& g, double x, double y) {
  const double W = g.source_width, H = g.source_height;
  const double cx = g.turned_width / 2, cy = g.turned_height / 2;
  Point p;
  switch (g.turns) {
    case 1: p = {H - y, x}; break;
    case 2: p = {W - x, H - y}; break;
    case 3: p = {y, W - x}; break;
    default: p = {x, y}; break;
  }
  if (g.flip) p.x = g.turned_width - p.x;
  if (g.distortion != 0.0) {
    const double rho = std::hypot(cx, cy);
    const double qx = (p.x - cx) / rho, qy = (p.y - cy) / rho;
    double sx = qx, sy = qy;
    // The forward cubic is inverted by fixed-point rounds: for distortion 0.25, qx = 1.25 and qy =
    // 0, sx goes 1.25, 0.90, 1.04 and closes in on 1. The result is approximate.
    for (int k = 0; k < 8; ++k) {
      const double f = 1 + g.distortion * (sx * sx + sy * sy);
      sx = qx / f;
      sy = qy / f;
    }
    p = {cx + sx * rho, cy + sy * rho};
  }
  p = apply_homography(g.to_edited, p);
  const double dx = p.x - cx, dy = p.y - cy;
  p = {cx + g.cos_angle * dx - g.sin_angle * dy, cy + g.sin_angle * dx + g.cos_angle * dy};
  return {(p.x - g.crop_x) / g.crop_width, (p.y - g.crop_y) / g.crop_height};
}

GeometryParams geometry_params(const settings::Settings& s) {
  GeometryParams p;
  p.vertical = s.transform.vertical;
  p.horizontal = s.transform.horizontal;
  p.rotate = s.transform.rotate;
  p.aspect = s.transform.aspect;
  p.scale = s.transform.scale;
  p.offset_x = s.transform.x;
  p.offset_y = s.transform.y;
  p.distortion = s.lens.distortion;
  p.crop_left = s.crop.left;
  p.crop_top = s.crop.top;
  p.crop_right = s.crop.right;
  p.crop_bottom = s.crop.bottom;
  p.crop_angle = s.crop.angle;
  p.turns = s.orientation.turns;
  p.flip = s.orientation.flip;
  return p;
}

Geometry build_geometry(const settings::Settings& settings, uint32_t full_width, uint32_t full_height,
                        bool uncropped) {
  return build_geometry(geometry_params(settings), full_width, full_height, uncropped);
}

}  // namespace photo_app::develop
