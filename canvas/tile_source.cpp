#include "canvas/tile_source.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <emmintrin.h>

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

// The four neighbours blended in the order of sample_bilinear, all four
// bytes at once (each lane does the same single-precision steps as the
// scalar form would); the alpha byte becomes 255.
inline void blend(const uint8_t* row0, const uint8_t* row1, const Tap& x, const Tap& y, uint8_t* out) {
  const __m128 tx = _mm_set1_ps(x.weight), rx = _mm_set1_ps(x.rest);
  const __m128 ty = _mm_set1_ps(y.weight), ry = _mm_set1_ps(y.rest);
  const __m128 top = _mm_add_ps(_mm_mul_ps(load_pixel(row0 + x.first), rx), _mm_mul_ps(load_pixel(row0 + x.second), tx));
  const __m128 bottom =
      _mm_add_ps(_mm_mul_ps(load_pixel(row1 + x.first), rx), _mm_mul_ps(load_pixel(row1 + x.second), tx));
  __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(top, ry), _mm_mul_ps(bottom, ty)), _mm_set1_ps(0.5f));
  v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  const __m128i ints = _mm_cvttps_epi32(v);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(ints, ints), _mm_setzero_si128());
  const uint32_t word = uint32_t(_mm_cvtsi128_si32(bytes)) | 0xff000000u;
  std::memcpy(out, &word, 4);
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

// Without rotation each column has one photo x and each row one photo y:
// the taps are worked out once per column and per row.
void render_axis_aligned(const Layout& layout, const Affine& inv, uint32_t n, const Background& background,
                         uint8_t* out) {
  struct Column {
    Region region;
    Tap x;
  };
  std::vector<Column> columns(n);
  for (uint32_t j = 0; j < n; ++j) {
    const double px = inv.a * (double(j) + 0.5) + inv.e;
    Column& c = columns[j];
    c.region = layout.region(px);
    if (c.region != Region::Background) c.x = tap(layout.source_x(c.region, px), layout.picture(c.region).width, 4);
  }
  uint32_t bg;
  std::memcpy(&bg, background.data(), 4);
  for (uint32_t i = 0; i < n; ++i) {
    const double py = inv.d * (double(i) + 0.5) + inv.f;
    uint8_t* row = out + size_t(i) * n * 4;
    if (!(py >= 0.0 && py < layout.H)) {
      for (uint32_t j = 0; j < n; ++j) std::memcpy(row + size_t(j) * 4, &bg, 4);
      continue;
    }
    const RgbaImage* pictures[2] = {layout.image, layout.second};
    Tap taps[2];
    for (int k = 0; k < 2; ++k)
      if (pictures[k]) taps[k] = tap(layout.source_y(*pictures[k], py), pictures[k]->height, size_t(pictures[k]->width) * 4);
    for (uint32_t j = 0; j < n; ++j) {
      const Column& c = columns[j];
      uint8_t* pixel = row + size_t(j) * 4;
      if (c.region == Region::Background) {
        std::memcpy(pixel, &bg, 4);
        continue;
      }
      const int k = c.region == Region::Photo ? 0 : 1;
      const uint8_t* base = pictures[k]->pixels.data();
      blend(base + taps[k].first, base + taps[k].second, c.x, taps[k], pixel);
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
  tile.pixels.assign((size_t(n) * 4) * n, 0);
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
