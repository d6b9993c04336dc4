/*
 * Separates encoded brightness from colour so that detail filters can work on one plane, then puts
 * the pixels together again. Two run functions do the arithmetic on short stretches with a stack
 * buffer, and the image functions spread them over rows in parallel. One pair of functions keeps
 * three planes; the other keeps just the luma and recomputes the colour differences from the image
 * when merging. A separable box mean serves filters on such planes.
 */
#include "photo_app/develop/stages/detail_planes.h"

#include <algorithm>

#include "photo_app/develop/parallel.h"
#include "photo_app/develop/pixel_math.h"
#include "photo_app/develop/stages/tone_math.h"
#include "photo_app/develop/transfer_rows.h"

namespace photo_app::develop {

namespace {
// Also the size of the stack buffers below, so no stretch passed through them may be longer.
constexpr size_t kDetailRun = 256;
}  // namespace

// Green is not stored, as it follows from the luma and the two differences. Nothing is clamped
// after encoding here; the merge does that.
void split_detail_run(const float* pixels, size_t n, const TransferTables& tables, float* encoded_luma,
                      float* blue_diff, float* red_diff) {
  float encoded[3 * kDetailRun];
  for (size_t i0 = 0; i0 < n; i0 += kDetailRun) {
    const size_t m = std::min(kDetailRun, n - i0);
    encode_extended_run(tables, pixels + 3 * i0, encoded, 3 * m);
    for (size_t i = 0; i < m; ++i) {
      const float r = encoded[3 * i], g = encoded[3 * i + 1], b = encoded[3 * i + 2];
      const float lum = luminance(r, g, b);
      encoded_luma[i0 + i] = lum;
      blue_diff[i0 + i] = b - lum;
      red_diff[i0 + i] = r - lum;
    }
  }
}

void merge_detail_run(const float* encoded_luma, const float* blue_diff, const float* red_diff, size_t n,
                      float* pixels, const TransferTables& tables) {
  float encoded[3 * kDetailRun];
  for (size_t i0 = 0; i0 < n; i0 += kDetailRun) {
    const size_t m = std::min(kDetailRun, n - i0);
    for (size_t i = 0; i < m; ++i) {
      const float lum = encoded_luma[i0 + i];
      const float r = lum + red_diff[i0 + i];
      const float b = lum + blue_diff[i0 + i];
      encoded[3 * i] = clamp01(r);
      // Solves the luminance sum for green. It uses red and blue before their clamp, so cutting
      // one of them does not shift green. With unchanged differences, a luma raised by 0.1 raises
      // all three channels by 0.1 until the clamp.
      encoded[3 * i + 1] = clamp01((lum - 0.2126f * r - 0.0722f * b) / 0.7152f);
      encoded[3 * i + 2] = clamp01(b);
    }
    lookup_transfer_run(tables.decode, encoded, pixels + 3 * i0, 3 * m);
  }
}

DetailPlanes split_detail_planes(const imaging::FloatImage& image, const TransferTables& tables,
                                 PlanePool* pool) {
  const uint32_t w = image.width, h = image.height;
  DetailPlanes d;
  d.width = w;
  d.height = h;
  const size_t n = size_t(w) * h;
  // Whatever the planes hold at first does not matter, since the row pass writes each sample.
  d.encoded_luma = take_plane(pool, n);
  d.blue_diff = take_plane(pool, n);
  d.red_diff = take_plane(pool, n);
  parallel_rows(h, [&](size_t y) {
    const size_t o = y * w;
    split_detail_run(image.row(uint32_t(y)), w, tables, d.encoded_luma.data() + o, d.blue_diff.data() + o,
                     d.red_diff.data() + o);
  });
  return d;
}

// The image must match the planes' width and height, because offsets come from the planes and rows
// from the image.
void merge_detail_planes(const DetailPlanes& d, imaging::FloatImage& image, const TransferTables& tables) {
  const uint32_t w = d.width;
  parallel_rows(d.height, [&](size_t y) {
    const size_t o = y * w;
    merge_detail_run(d.encoded_luma.data() + o, d.blue_diff.data() + o, d.red_diff.data() + o, w,
                     image.row(uint32_t(y)), tables);
  });
}

Plane split_encoded_luma(const imaging::FloatImage& image, const TransferTables& tables, PlanePool* pool) {
  const uint32_t w = image.width;
  Plane luma = take_plane(pool, size_t(w) * image.height);
  parallel_rows(image.height, [&](size_t y) {
    const float* px = image.row(uint32_t(y));
    float* out = luma.data() + y * w;
    // The differences land in scratch buffers and are discarded, which saves two full planes.
    float blue[kDetailRun], red[kDetailRun];
    for (uint32_t x0 = 0; x0 < w; x0 += kDetailRun) {
      const size_t m = std::min<size_t>(kDetailRun, w - x0);
      split_detail_run(px + 3 * size_t(x0), m, tables, out + x0, blue, red);
    }
  });
  return luma;
}

// The image must still hold the pixels the luma was split from, as their colour differences are
// taken from it again; the luma needs width × height samples.
void merge_encoded_luma(std::span<const float> encoded_luma, imaging::FloatImage& image,
                        const TransferTables& tables) {
  const uint32_t w = image.width;
  parallel_rows(image.height, [&](size_t y) {
    float* px = image.row(uint32_t(y));
    const float* luma = encoded_luma.data() + y * w;
    float unchanged[kDetailRun], blue[kDetailRun], red[kDetailRun];
    for (uint32_t x0 = 0; x0 < w; x0 += kDetailRun) {
      const size_t m = std::min<size_t>(kDetailRun, w - x0);
      float* run = px + 3 * size_t(x0);
      // Has to come before the merge, which overwrites the same stretch of pixels.
      split_detail_run(run, m, tables, unchanged, blue, red);
      merge_detail_run(luma + x0, blue, red, m, run, tables);
    }
  });
}

// Averages along rows, transposes, averages along rows again and transposes back, so the vertical
// pass also reads memory in sequence. The plane must hold width × height samples.
Plane box_mean(std::span<const float> plane, uint32_t width, uint32_t height, uint32_t radius) {
  Plane rows(plane.size());
  box_blur_rows(plane, rows, width, std::min(radius, width));
  Plane t = transpose_plane(rows, width, height);
  // The rows buffer is reused: the transposed plane has the same number of samples, with height
  // now the row length.
  box_blur_rows(t, rows, height, std::min(radius, height));
  return transpose_plane(rows, height, width);
}

}  // namespace photo_app::develop
