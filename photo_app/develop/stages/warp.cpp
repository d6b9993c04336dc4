#include "photo_app/develop/stages/warp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include "base/check.h"
#include "photo_app/develop/blur.h"
#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/resample.h"

namespace photo_app::develop {
namespace {

// Summed error of one candidate scale for one channel: how well the channel's
// gradients at the scaled positions match green's at the edge points.
double fringe_cost(const imaging::FloatImage& img, const Plane& edges, int channel, float scale) {
  const uint32_t w = img.width, h = img.height;
  const double cx = w / 2.0, cy = h / 2.0;
  const double maxx = w - 0.5, maxy = h - 0.5;
  std::vector<double> rows;
  for (uint32_t y = 4; y + 4 < h; y += 2) rows.push_back(0.0);
  parallel_rows(rows.size(), [&](size_t r) {
    const uint32_t y = 4 + 2 * uint32_t(r);
    double sum = 0.0;
    auto at = [&](double x, double yy) {
      return sample_float_bilinear(img, std::clamp(x, 0.5, maxx), std::clamp(yy, 0.5, maxy))[channel];
    };
    for (uint32_t x = 4; x + 4 < w; x += 2) {
      float e = edges[size_t(y) * w + x];
      if (e < 0.02f) continue;
      double qx = cx + (x - cx) * (1.0 + scale), qy = cy + (y - cy) * (1.0 + scale);
      float right = at(qx + 1.5, qy + 0.5), left = at(qx - 0.5, qy + 0.5);
      float below = at(qx + 0.5, qy + 1.5), above = at(qx + 0.5, qy - 0.5);
      float err = std::fabs(right - left) + std::fabs(below - above) - e;
      sum += double(err) * double(err);
    }
    rows[r] = sum;
  });
  double total = 0.0;
  for (double v : rows) total += v;
  return total;
}

}  // namespace

FringeShifts find_fringe_shifts(const imaging::FloatImage& source) {
  const uint32_t factor = std::max<uint32_t>(1, std::max(source.width, source.height) >> 9);
  const imaging::FloatImage img = downscale_by(source, factor);
  const uint32_t w = img.width, h = img.height;
  if (w <= 15 || h <= 15) return {};
  Plane edges(size_t(w) * h, 0.0f);
  parallel_rows(1, h - 1, [&](size_t y) {
    const float* up = img.row(uint32_t(y) - 1);
    const float* mid = img.row(uint32_t(y));
    const float* down = img.row(uint32_t(y) + 1);
    for (uint32_t x = 1; x + 1 < w; ++x)
      edges[y * w + x] = std::fabs(down[3 * x + 1] - up[3 * x + 1]) + std::fabs(mid[3 * x + 4] - mid[3 * x - 2]);
  });
  FringeShifts out;
  for (int channel : {0, 2}) {
    double best = FLT_MAX;
    float chosen = 0.0f;
    for (int k = -8; k <= 8; ++k) {
      float s = 0.0006f * float(k);
      double cost = fringe_cost(img, edges, channel, s);
      if (cost < best) {
        best = cost;
        chosen = s;
      }
    }
    (channel == 0 ? out.red : out.blue) = chosen;
  }
  return out;
}

namespace {

// Without perspective or lens distortion the output-to-source map is affine,
// so a row's positions are a start and a step.
bool affine_map(const Geometry& g) { return !g.to_source.present && g.distortion == 0.0; }

uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The columns of level rows (rows whose pixels all sample one source y).
// Rows that start and step alike sample the same source columns, so each
// column's two source pixels and weight are worked out once per pass; the
// samples are those of sample_bilinear_on.
class LevelColumns {
 public:
  LevelColumns() = default;
  LevelColumns(const imaging::FloatImage& source, double start_x, double step_x, uint32_t width, double full_w,
               double p)
      : start_bits_(bits_of(start_x)), step_bits_(bits_of(step_x)), columns_(width) {
    const double w = source.width;
    for (uint32_t i = 0; i < width; ++i) {
      Column& c = columns_[i];
      const double sx = start_x + double(i) * step_x;
      if (!std::isfinite(sx) || sx < -0.5 || sx > full_w + 0.5) continue;
      const double fx = std::min(std::max(sx * p - 0.5, 0.0), w - 1.0);
      c.x0 = uint32_t(fx);
      c.x1 = std::min(c.x0 + 1, source.width - 1);
      c.tx = float(fx - c.x0);
      // Four floats are read at each pixel: not at the last one of a row,
      // whose fourth float may lie past the image.
      c.kind = c.x1 + 1 < source.width ? Kind::Vector : Kind::Scalar;
    }
  }

  bool fits(double start_x, double step_x) const {
    return !columns_.empty() && bits_of(start_x) == start_bits_ && bits_of(step_x) == step_bits_;
  }
  bool background(uint32_t i) const { return columns_[i].kind == Kind::Background; }

  void fill_row(const BilinearRows& rows, float* out) const {
    const __m128 ty = _mm_set1_ps(rows.ty);
    for (const Column& c : columns_) {
      switch (c.kind) {
        case Kind::Background: out[0] = out[1] = out[2] = kWarpBackground; break;
        case Kind::Vector: {
          const __m128 tx = _mm_set1_ps(c.tx);
          const __m128 a = _mm_loadu_ps(rows.r0 + 3 * c.x0), b = _mm_loadu_ps(rows.r0 + 3 * c.x1);
          const __m128 d = _mm_loadu_ps(rows.r1 + 3 * c.x0), e = _mm_loadu_ps(rows.r1 + 3 * c.x1);
          const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), tx));
          const __m128 bottom = _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(e, d), tx));
          const __m128 v = _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), ty));
          _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
          _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
          break;
        }
        case Kind::Scalar:
          for (int k = 0; k < 3; ++k) {
            const float a = rows.r0[3 * c.x0 + k], b = rows.r0[3 * c.x1 + k];
            const float d = rows.r1[3 * c.x0 + k], e = rows.r1[3 * c.x1 + k];
            const float top = a + (b - a) * c.tx, bottom = d + (e - d) * c.tx;
            out[k] = top + (bottom - top) * rows.ty;
          }
          break;
      }
      out += 3;
    }
  }

 private:
  enum class Kind : uint8_t { Background, Vector, Scalar };
  struct Column {
    uint32_t x0 = 0, x1 = 0;
    float tx = 0.0f;
    Kind kind = Kind::Background;
  };
  uint64_t start_bits_ = 0, step_bits_ = 0;
  std::vector<Column> columns_;
};

// The output pixels land exactly on the source pixels.
bool pixel_aligned(uint32_t source_width, uint32_t source_height, const Geometry& g, uint32_t width, uint32_t height) {
  return affine_map(g) && g.angle == 0.0 && !g.flip && g.turns == 0 && g.crop_x == 0.0 && g.crop_y == 0.0 &&
         g.crop_width == g.source_width && g.crop_height == g.source_height && double(width) == g.source_width &&
         double(height) == g.source_height && source_width == width && source_height == height;
}

}  // namespace

bool warp_keeps_pixels(uint32_t source_width, uint32_t source_height, const Geometry& g, uint32_t width,
                       uint32_t height, const WarpParams& params) {
  return params.fringe.red == 0.0f && params.fringe.blue == 0.0f && params.vignette == 0.0f &&
         pixel_aligned(source_width, source_height, g, width, height);
}

// Sampling at the pixel centres reproduces each pixel; bicubic still cuts
// negative values.
void warp_in_place(imaging::FloatImage& image, const WarpParams& params, const WarpRowDone& row_done) {
  if (!params.bicubic && !row_done) return;
  parallel_rows(image.height, [&](size_t y) {
    float* row = image.row(uint32_t(y));
    if (params.bicubic)
      for (size_t k = 0; k < size_t(image.width) * 3; ++k) row[k] = std::max(row[k], 0.0f);
    if (row_done) row_done(row, uint32_t(y));
  });
}

imaging::FloatImage warp_image(const imaging::FloatImage& source, const Geometry& g, uint32_t width, uint32_t height,
                               const WarpParams& params, const WarpRowDone& row_done) {
  if (warp_keeps_pixels(source.width, source.height, g, width, height, params)) {
    // Each row copied and finished while it is in cache.
    imaging::FloatImage out(width, height);
    parallel_rows(out.height, [&](size_t y) {
      const float* in = source.row(uint32_t(y));
      float* row = out.row(uint32_t(y));
      for (size_t k = 0; k < size_t(out.width) * 3; ++k) row[k] = params.bicubic ? std::max(in[k], 0.0f) : in[k];
      if (row_done) row_done(row, uint32_t(y));
    });
    return out;
  }
  imaging::FloatImage out(width, height);
  warp_rows(source, g, params, out, 0, height, row_done);
  return out;
}

bool warp_reads_bands(const Geometry& g) { return affine_map(g); }

std::pair<uint32_t, uint32_t> warp_source_rows(uint32_t source_height, const Geometry& g, const WarpParams& params,
                                               uint32_t width, uint32_t height, uint32_t first, uint32_t end) {
  // The positions of a row are its start plus a step per pixel, so a band's
  // extremes lie at its corner pixels; the margin covers the sampler's taps
  // (two rows either side for bicubic), fringe scaling about the centre and
  // the rounding between rows.
  const OutputMapper map(g);
  const double p = double(source_height) / g.source_height;
  double lo = INFINITY, hi = -INFINITY;
  for (const uint32_t j : {first, end - 1}) {
    const double vy = (double(j) + 0.5) / height;
    const Point start = map(0.5 / width, vy), next = map(1.5 / width, vy);
    for (const double y : {start.y, start.y + double(width - 1) * (next.y - start.y)}) {
      lo = std::min(lo, y * p), hi = std::max(hi, y * p);
    }
  }
  const double shift = std::max(std::fabs(params.fringe.red), std::fabs(params.fringe.blue));
  const double cy = source_height / 2.0;
  const double lo_in = lo, hi_in = hi;
  for (const double f : {1.0 - shift, 1.0 + shift}) {
    lo = std::min(lo, cy + (lo_in - cy) * f);
    hi = std::max(hi, cy + (hi_in - cy) * f);
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {0, source_height};
  const double from = std::clamp(std::floor(lo - 0.5) - 3.0, 0.0, double(source_height));
  const double to = std::clamp(std::floor(hi - 0.5) + 4.0, 0.0, double(source_height));
  return {uint32_t(from), std::max(uint32_t(from), uint32_t(to))};
}

void warp_rows(const imaging::FloatImage& source, const Geometry& g, const WarpParams& params, imaging::FloatImage& out,
               uint32_t first, uint32_t end, const WarpRowDone& row_done) {
  const uint32_t width = out.width, height = out.height;
  const bool fringe = params.fringe.red != 0.0f || params.fringe.blue != 0.0f;
  const float v = params.vignette;
  const double full_w = g.source_width, full_h = g.source_height;
  const double p = double(source.width) / full_w;
  const double scx = source.width / 2.0, scy = source.height / 2.0;
  const double fcx = full_w / 2.0, fcy = full_h / 2.0;
  const double half_diagonal = std::hypot(fcx, fcy);
  const float m = params.vignette_midpoint * 0.5f;
  const bool affine = affine_map(g);
  const OutputMapper map(g);
  // Unturned rows of the bilinear pass mostly share their source columns.
  LevelColumns columns;
  if (affine && !params.bicubic && !fringe) {
    const Point start = map(0.5 / width, 0.5 / height), next = map(1.5 / width, 0.5 / height);
    if (next.y - start.y == 0.0 && !source.empty())
      columns = LevelColumns(source, start.x, next.x - start.x, width, full_w, p);
  }
  // The per-pixel choices are fixed for the whole pass: each combination gets
  // its own loop, so the inner loop carries no tests for switched-off parts.
  auto vignette_pixel = [&](Rgb& c, double x, double y) {
    float r = float(std::hypot(x - fcx, y - fcy) / half_diagonal);
    float h = smooth_step(std::clamp((r - m) / (1.05f - m), 0.0f, 1.0f));
    float f = std::exp2(h * h * v);
    c[0] *= f;
    c[1] *= f;
    c[2] *= f;
  };
  auto fill = [&](auto bicubic_tag, auto fringe_tag, auto vignette_tag) {
    constexpr bool kBicubic = decltype(bicubic_tag)::value;
    constexpr bool kFringe = decltype(fringe_tag)::value;
    constexpr bool kVignette = decltype(vignette_tag)::value;
    auto sample = [&](double x, double y) {
      if constexpr (kBicubic)
        return sample_float_bicubic(source, x, y);
      else
        return sample_float_bilinear(source, x, y);
    };
    // The general loop below for a row whose source y is start.y throughout:
    // the same tests and the same sampling arithmetic.
    auto fill_level_row = [&](float* row, Point start, double step_x) {
      const double sy = start.y;
      if (!std::isfinite(sy) || sy < -0.5 || sy > full_h + 0.5) {
        std::fill(row, row + 3 * size_t(width), kWarpBackground);
        return;
      }
      base::check(!source.empty(), "sampling an empty image");
      const double qy = sy * p;
      const BilinearRows rows = bilinear_rows(source, qy);
      if (columns.fits(start.x, step_x)) {
        columns.fill_row(rows, row);
        if constexpr (kVignette)
          for (uint32_t i = 0; i < width; ++i)
            if (!columns.background(i)) {
              float* px = row + 3 * i;
              Rgb c{px[0], px[1], px[2]};
              vignette_pixel(c, start.x + double(i) * step_x, sy);
              px[0] = c[0], px[1] = c[1], px[2] = c[2];
            }
        return;
      }
      for (uint32_t i = 0; i < width; ++i) {
        float* px = row + 3 * i;
        const double sx = start.x + double(i) * step_x;
        if (!std::isfinite(sx) || sx < -0.5 || sx > full_w + 0.5) {
          px[0] = px[1] = px[2] = kWarpBackground;
          continue;
        }
        Rgb c = sample_bilinear_on(source, rows, sx * p);
        if constexpr (kVignette) vignette_pixel(c, sx, sy);
        px[0] = c[0];
        px[1] = c[1];
        px[2] = c[2];
      }
    };
    auto fill_row = [&](float* row, size_t j) {
      const double vy = (double(j) + 0.5) / height;
      const Point start = map(0.5 / width, vy);
      Point step{0, 0};
      if (affine) {
        const Point next = map(1.5 / width, vy);
        step = {next.x - start.x, next.y - start.y};
      }
      if constexpr (!kBicubic && !kFringe) {
        // Unturned previews: every pixel of the row samples at the same y, so
        // the rows and the vertical weight are worked out once per row.
        if (affine && step.y == 0.0) {
          fill_level_row(row, start, step.x);
          return;
        }
      }
      for (uint32_t i = 0; i < width; ++i) {
        float* px = row + 3 * i;
        const Point s = affine ? Point{start.x + double(i) * step.x, start.y + double(i) * step.y}
                               : map((double(i) + 0.5) / width, vy);
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x < -0.5 || s.y < -0.5 || s.x > full_w + 0.5 ||
            s.y > full_h + 0.5) {
          px[0] = px[1] = px[2] = kWarpBackground;
          continue;
        }
        const double qx = s.x * p, qy = s.y * p;
        Rgb c = sample(qx, qy);
        if constexpr (kFringe) {
          const double fr = 1.0 + params.fringe.red, fb = 1.0 + params.fringe.blue;
          c[0] = sample(scx + (qx - scx) * fr, scy + (qy - scy) * fr)[0];
          c[2] = sample(scx + (qx - scx) * fb, scy + (qy - scy) * fb)[2];
        }
        if constexpr (kVignette) vignette_pixel(c, s.x, s.y);
        px[0] = c[0];
        px[1] = c[1];
        px[2] = c[2];
      }
    };
    parallel_rows(first, end, [&](size_t j) {
      float* row = out.row(uint32_t(j));
      fill_row(row, j);
      if (row_done) row_done(row, uint32_t(j));
    });
  };
  with_flag(params.bicubic, [&](auto b) {
    with_flag(fringe, [&](auto f) { with_flag(v != 0.0f, [&](auto n) { fill(b, f, n); }); });
  });
}

}  // namespace photo_app::develop
