#include "canvas/tile_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "photo_app/develop/cpu.h"

namespace canvas {
namespace {

// Clamping as max(v, lo) then min(v, hi) where a NaN operand yields the other.
inline double clamp_ignoring_nan(double v, double lo, double hi) {
  v = v > lo ? v : lo;
  return v < hi ? v : hi;
}

// Where one sample position falls between two pixels of one axis: the byte
// offsets of both and the weight of the second, as sample_bilinear rounds it.
struct Tap {
  size_t first = 0, second = 0;
  float weight = 0.0f, rest = 1.0f;  // t and 1 - t
};

inline Tap tap(double position, uint32_t size, size_t step) {
  const double f = clamp_ignoring_nan(position - 0.5, 0.0, double(size - 1));
  const uint32_t i0 = uint32_t(std::floor(f));
  const uint32_t i1 = i0 + 1 < size ? i0 + 1 : size - 1;
  const float t = float(f - double(i0));
  return {size_t(i0) * step, size_t(i1) * step, t, 1.0f - t};
}

inline __m128 load_pixel(const uint8_t* p) {
  int32_t word;
  std::memcpy(&word, p, 4);
  const __m128i bytes = _mm_cvtsi32_si128(word);
  const __m128i zero = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// The first step of sample_bilinear along one picture row: the two pixels
// around a column blended by its horizontal weight, all four bytes at once.
inline __m128 blend_across(const uint8_t* row, const Tap& x) {
  return _mm_add_ps(_mm_mul_ps(load_pixel(row + x.first), _mm_set1_ps(x.rest)),
                    _mm_mul_ps(load_pixel(row + x.second), _mm_set1_ps(x.weight)));
}

// The second step: two row blends by the vertical weight, rounded into bytes
// with alpha 255, as blend() finishes.
inline void blend_down(__m128 top, __m128 bottom, __m128 rest, __m128 weight, uint8_t* out) {
  __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(top, rest), _mm_mul_ps(bottom, weight)), _mm_set1_ps(0.5f));
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i ints = _mm_cvttps_epi32(v);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(ints, ints), _mm_setzero_si128());
  const uint32_t word = uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
  std::memcpy(out, &word, 4);
}

// The four neighbours blended in the order of sample_bilinear, all four
// bytes at once (each lane does the same single-precision steps as the
// scalar form would); the alpha byte becomes 255.
inline void blend(const uint8_t* row0, const uint8_t* row1, const Tap& x, const Tap& y, uint8_t* out) {
  blend_down(blend_across(row0, x), blend_across(row1, x), _mm_set1_ps(y.rest), _mm_set1_ps(y.weight), out);
}

inline void sample_into(const RgbaImage& image, double x, double y, uint8_t* out) {
  const size_t stride = size_t(image.width) * 4;
  const Tap tx = tap(x, image.width, 4), ty = tap(y, image.height, stride);
  blend(image.pixels.data() + ty.first, image.pixels.data() + ty.second, tx, ty, out);
}

// What a point of the tile shows: the pair's before picture, the photo (its
// first or second picture) or the background.
enum class Region : uint8_t { Background, Pair, Photo, PhotoSecond };

struct Layout {
  const RgbaImage* image;
  const RgbaImage* second;
  double W, H;
  bool pair;  // side by side, with a second picture
  double offset;
  bool split;  // with a second picture
  double split_x;

  // The region of a point whose row lies inside the photo.
  Region region(double px) const {
    if (pair && px >= -offset && px < W - offset) return Region::Pair;
    if (px >= 0.0 && px < W) return split && px < split_x ? Region::PhotoSecond : Region::Photo;
    return Region::Background;
  }
  const RgbaImage& picture(Region r) const { return r == Region::Photo ? *image : *second; }
  double source_x(Region r, double px) const {
    const RgbaImage& p = picture(r);
    return r == Region::Pair ? (px + offset) * p.width / W : px * p.width / W;
  }
  double source_y(const RgbaImage& p, double py) const { return py * p.height / H; }
};

struct Column {
  Region region;
  Tap x;
};

// Columns j0 <= j < j1 of a tile that show one picture.
struct Run {
  uint32_t j0, j1;
};

// blend_down over the n pixels of a run, from four floats per pixel.
void blend_down_run_sse(const float* top, const float* bottom, float rest, float weight, uint32_t n, uint8_t* out) {
  const __m128 r = _mm_set1_ps(rest), w = _mm_set1_ps(weight);
  for (uint32_t j = 0; j < n; ++j) blend_down(_mm_loadu_ps(top + 4 * j), _mm_loadu_ps(bottom + 4 * j), r, w, out + 4 * j);
}

// blend_down's rounding of two pixels (eight floats) into 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i rounded_pair(const float* top, const float* bottom, __m256 rest,
                                                            __m256 weight) {
  const __m256 v = _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(top), rest), _mm256_mul_ps(_mm256_loadu_ps(bottom), weight)),
      _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(255.0f)));
}

// Four pixels at a time with the same steps in every lane.
__attribute__((target("avx2"))) void blend_down_run_avx2(const float* top, const float* bottom, float rest, float weight,
                                                         uint32_t n, uint8_t* out) {
  const __m256 r = _mm256_set1_ps(rest), w = _mm256_set1_ps(weight);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
  uint32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    // Pixels 0, 1 and 2, 3 as 32-bit lanes; the packs interleave the halves,
    // the permutation puts the four pixels back in order.
    const __m256i words = _mm256_packs_epi32(rounded_pair(top + 4 * j, bottom + 4 * j, r, w),
                                             rounded_pair(top + 4 * j + 8, bottom + 4 * j + 8, r, w));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), _mm_or_si128(_mm256_castsi256_si128(bytes), alpha));
  }
  blend_down_run_sse(top + 4 * j, bottom + 4 * j, rest, weight, n - j, out + 4 * j);
}

// Without rotation each column has one photo x and each row one photo y:
// the taps are worked out once per column and per row. Tile rows that
// enlarge a picture share its rows, so the blends along a picture row are
// kept for the next tile rows; the bytes are those of sample_bilinear.
void render_axis_aligned(const Layout& layout, const Affine& inv, uint32_t n, const Background& background,
                         uint8_t* out) {
  std::vector<Column> columns(n);
  for (uint32_t j = 0; j < n; ++j) {
    const double px = inv.a * (double(j) + 0.5) + inv.e;
    Column& c = columns[j];
    c.region = layout.region(px);
    if (c.region != Region::Background) c.x = tap(layout.source_x(c.region, px), layout.picture(c.region).width, 4);
  }
  // The runs of columns of the photo's first picture and of its second.
  std::vector<Run> runs[2];
  uint32_t bg;
  std::memcpy(&bg, background.data(), 4);
  for (uint32_t j = 0; j < n;) {
    const Region region = columns[j].region;
    uint32_t end = j + 1;
    while (end < n && columns[end].region == region) ++end;
    if (region == Region::Background) {
      for (uint32_t i = 0; i < n; ++i)
        for (uint32_t c = j; c < end; ++c) std::memcpy(out + (size_t(i) * n + c) * 4, &bg, 4);
    } else {
      runs[region == Region::Photo ? 0 : 1].push_back({j, end});
    }
    j = end;
  }

  const RgbaImage* pictures[2] = {layout.image, layout.second};
  auto blend_down_run = photo_app::develop::has_avx2() ? blend_down_run_avx2 : blend_down_run_sse;
  for (int k = 0; k < 2; ++k) {
    if (runs[k].empty()) continue;
    const RgbaImage& picture = *pictures[k];
    // The blends along two of the picture's rows, four floats per column.
    struct Blends {
      int64_t row = -1;
      std::vector<float> v;
    };
    Blends kept[2];
    for (Blends& b : kept) b.v.resize(size_t(n) * 4);
    // The kept blends of picture row y, filled unless kept; never `keep`.
    auto blends_of = [&](size_t y, const Blends* keep) -> const Blends& {
      for (Blends& b : kept)
        if (b.row == int64_t(y)) return b;
      Blends& b = &kept[0] == keep ? kept[1] : &kept[1] == keep ? kept[0] : kept[0].row < kept[1].row ? kept[0] : kept[1];
      b.row = int64_t(y);
      const uint8_t* row = picture.pixels.data() + y * picture.width * 4;
      for (const Run& run : runs[k])
        for (uint32_t j = run.j0; j < run.j1; ++j) _mm_storeu_ps(&b.v[size_t(j) * 4], blend_across(row, columns[j].x));
      return b;
    };
    for (uint32_t i = 0; i < n; ++i) {
      const double py = inv.d * (double(i) + 0.5) + inv.f;
      uint8_t* row = out + size_t(i) * n * 4;
      if (!(py >= 0.0 && py < layout.H)) {
        for (const Run& run : runs[k])
          for (uint32_t j = run.j0; j < run.j1; ++j) std::memcpy(row + size_t(j) * 4, &bg, 4);
        continue;
      }
      const Tap y = tap(layout.source_y(picture, py), picture.height, 1);
      const Blends& top = blends_of(y.first, nullptr);
      const Blends& bottom = blends_of(y.second, &top);
      for (const Run& run : runs[k])
        blend_down_run(&top.v[size_t(run.j0) * 4], &bottom.v[size_t(run.j0) * 4], y.rest, y.weight, run.j1 - run.j0,
                       row + size_t(run.j0) * 4);
    }
  }
}

void render_rotated(const Layout& layout, const Affine& inv, uint32_t n, const Background& background, uint8_t* out) {
  for (uint32_t i = 0; i < n; ++i) {
    const double v = double(i) + 0.5;
    uint8_t* row = out + size_t(i) * n * 4;
    for (uint32_t j = 0; j < n; ++j) {
      const double u = double(j) + 0.5;
      const double px = inv.a * u + inv.c * v + inv.e;
      const double py = inv.b * u + inv.d * v + inv.f;
      uint8_t* pixel = row + size_t(j) * 4;
      const Region r = py >= 0.0 && py < layout.H ? layout.region(px) : Region::Background;
      if (r == Region::Background) {
        std::memcpy(pixel, background.data(), 4);
        continue;
      }
      const RgbaImage& picture = layout.picture(r);
      sample_into(picture, layout.source_x(r, px), layout.source_y(picture, py), pixel);
    }
  }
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
  // Every byte is written below, so the buffer is not zero-filled first.
  tile.pixels.resize((size_t(n) * 4) * n);
  const Affine inv = request.transform.inverse().value_or(Affine{});
  uint8_t* out = tile.pixels.data();

  if (!source.images || !source.images->image) {
    for (size_t i = 0; i < size_t(n) * n; ++i) std::memcpy(out + i * 4, source.background.data(), 4);
    return tile;
  }
  const RgbaImage* second = source.images->second.get();
  const Layout layout{source.images->image.get(),
                      second,
                      source.size.width,
                      source.size.height,
                      second && source.side_by_side,
                      source.side_by_side.value_or(0.0),
                      second && source.split,
                      source.split.value_or(0.0)};
  // With b = c = 0 the photo x of a pixel does not depend on its row, nor y on
  // its column (a zero term adds nothing), so both ways give the same bytes.
  if (inv.b == 0.0 && inv.c == 0.0) render_axis_aligned(layout, inv, n, source.background, out);
  else render_rotated(layout, inv, n, source.background, out);
  return tile;
}

}  // namespace canvas
