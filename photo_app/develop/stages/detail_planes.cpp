#include "photo_app/develop/stages/detail_planes.h"

#include <algorithm>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"

namespace photo_app::develop {

DetailPlanes split_detail_planes(const imaging::FloatImage& image, const TransferTables& tables) {
  const uint32_t w = image.width, h = image.height;
  DetailPlanes d;
  d.width = w;
  d.height = h;
  const size_t n = size_t(w) * h;
  d.encoded_luma.resize(n);
  d.blue_diff.resize(n);
  d.red_diff.resize(n);
  parallel_rows(h, [&](size_t y) {
    const float* p = image.row(uint32_t(y));
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      float r = encode_extended(tables, p[0]);
      float g = encode_extended(tables, p[1]);
      float b = encode_extended(tables, p[2]);
      float lum = luminance(r, g, b);
      d.encoded_luma[o + i] = lum;
      d.blue_diff[o + i] = b - lum;
      d.red_diff[o + i] = r - lum;
    }
  });
  return d;
}

void merge_detail_planes(const DetailPlanes& d, imaging::FloatImage& image, const TransferTables& tables) {
  const uint32_t w = d.width;
  parallel_rows(d.height, [&](size_t y) {
    float* p = image.row(uint32_t(y));
    const size_t o = y * w;
    for (uint32_t i = 0; i < w; ++i, p += 3) {
      float lum = d.encoded_luma[o + i];
      float r = lum + d.red_diff[o + i];
      float b = lum + d.blue_diff[o + i];
      float g = clamp01((lum - 0.2126f * r - 0.0722f * b) / 0.7152f);
      p[0] = decode_srgb(tables, clamp01(r));
      p[1] = decode_srgb(tables, g);
      p[2] = decode_srgb(tables, clamp01(b));
    }
  });
}

Plane box_mean(std::span<const float> plane, uint32_t width, uint32_t height, uint32_t radius) {
  Plane rows(plane.size());
  box_blur_rows(plane, rows, width, std::min(radius, width));
  Plane t = transpose_plane(rows, width, height);
  box_blur_rows(t, rows, height, std::min(radius, height));
  return transpose_plane(rows, height, width);
}

}  // namespace photo_app::develop
