#include "canvas/tile_source.h"

#include <cmath>
#include <cstring>

namespace canvas {
namespace {

// Clamping as max(v, lo) then min(v, hi) where a NaN operand yields the other.
inline double clamp_ignoring_nan(double v, double lo, double hi) {
  v = v > lo ? v : lo;
  return v < hi ? v : hi;
}

// sample_bilinear written into `out`, for the per-pixel loop.
inline void sample_into(const RgbaImage& image, double x, double y, uint8_t* out) {
  const uint32_t w = image.width, h = image.height;
  const double fx = clamp_ignoring_nan(x - 0.5, 0.0, double(w - 1));
  const double fy = clamp_ignoring_nan(y - 0.5, 0.0, double(h - 1));
  const uint32_t x0 = uint32_t(std::floor(fx)), y0 = uint32_t(std::floor(fy));
  const uint32_t x1 = x0 + 1 < w ? x0 + 1 : w - 1;
  const uint32_t y1 = y0 + 1 < h ? y0 + 1 : h - 1;
  const float tx = float(fx - double(x0)), ty = float(fy - double(y0));
  const uint8_t* p = image.pixels.data();
  const uint8_t* p00 = p + (size_t(y0) * w + x0) * 4;
  const uint8_t* p10 = p + (size_t(y0) * w + x1) * 4;
  const uint8_t* p01 = p + (size_t(y1) * w + x0) * 4;
  const uint8_t* p11 = p + (size_t(y1) * w + x1) * 4;
  for (int c = 0; c < 3; ++c) {
    float v = (float(p00[c]) * (1.0f - tx) + float(p10[c]) * tx) * (1.0f - ty) +
              (float(p01[c]) * (1.0f - tx) + float(p11[c]) * tx) * ty + 0.5f;
    v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    out[c] = uint8_t(v);
  }
  out[3] = 255;
}

}  // namespace

std::array<uint8_t, 4> sample_bilinear(const RgbaImage& image, double x, double y) {
  std::array<uint8_t, 4> out{};
  sample_into(image, x, y, out.data());
  return out;
}

std::optional<RgbaImage> PhotoTileSource::render_tile(const TileRequest& request,
                                                      const IsCancelled& is_cancelled) const {
  return render_photo_tile(*this, request, is_cancelled);
}

std::optional<RgbaImage> render_photo_tile(const PhotoTileSource& source, const TileRequest& request,
                                           const IsCancelled& is_cancelled) {
  if (is_cancelled && is_cancelled()) return std::nullopt;
  const uint32_t n = request.tile_size;
  RgbaImage tile;
  tile.width = n;
  tile.height = n;
  tile.pixels.assign((size_t(n) * 4) * n, 0);
  const Affine inv = request.transform.inverse().value_or(Affine{});
  uint8_t* out = tile.pixels.data();

  if (!source.images || !source.images->image) {
    for (size_t i = 0; i < size_t(n) * n; ++i) std::memcpy(out + i * 4, source.background.data(), 4);
    return tile;
  }

  const RgbaImage& image = *source.images->image;
  const RgbaImage* second = source.images->second.get();
  const double W = source.size.width, H = source.size.height;
  const bool pair = source.side_by_side && second;
  const double offset = pair ? *source.side_by_side : 0.0;
  const bool split = source.split && second;
  const double split_x = split ? *source.split : 0.0;

  for (uint32_t i = 0; i < n; ++i) {
    const double v = double(i) + 0.5;
    uint8_t* row = out + size_t(i) * n * 4;
    for (uint32_t j = 0; j < n; ++j) {
      const double u = double(j) + 0.5;
      const double px = inv.a * u + inv.c * v + inv.e;
      const double py = inv.b * u + inv.d * v + inv.f;
      uint8_t* pixel = row + size_t(j) * 4;
      const bool rows_inside = py >= 0.0 && py < H;
      if (pair && rows_inside && px >= -offset && px < W - offset) {
        sample_into(*second, (px + offset) * second->width / W, py * second->height / H, pixel);
      } else if (rows_inside && px >= 0.0 && px < W) {
        const RgbaImage& picture = split && px < split_x ? *second : image;
        sample_into(picture, px * picture.width / W, py * picture.height / H, pixel);
      } else {
        std::memcpy(pixel, source.background.data(), 4);
      }
    }
  }
  return tile;
}

}  // namespace canvas
