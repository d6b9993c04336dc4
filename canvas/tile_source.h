#pragma once
// What the tile canvas draws: a tile source renders one square tile for a
// request. The photo view's source samples its preview pictures, drawing the
// before/after split, the side-by-side pair and the background around them.
// Sources are immutable and shared: tile jobs on several threads render from
// one source at once.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "canvas/types.h"

namespace canvas {

// One tile to render. The transform maps photo units to the tile's pixels.
struct TileRequest {
  Affine transform;
  TileKey key;
  uint64_t generation = 0;
  uint32_t tile_size = 256;
};

// Asked once, before any work; true means nobody wants the tile any more.
using IsCancelled = std::function<bool()>;

class TileSource {
 public:
  virtual ~TileSource() = default;
  // An n x n picture (n = the request's tile size), or nothing.
  virtual std::optional<RgbaImage> render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const = 0;
};

// The colour around the pictures, in their byte order (B, G, R, A).
using Background = std::array<uint8_t, 4>;

struct PhotoImages {
  SharedImage image;
  SharedImage second;  // the "before" picture of the split and side-by-side views
};

class PhotoTileSource final : public TileSource {
 public:
  // x of the before/after split line in photo units; absent while off.
  std::optional<double> split;
  // The before picture covers x from -offset to width - offset.
  std::optional<double> side_by_side;
  std::optional<PhotoImages> images;
  // The photo's extent in photo units; pictures of any resolution stretch over it.
  Size size{1.0, 1.0};
  Background background{0, 0, 0, 255};

  std::optional<RgbaImage> render_tile(const TileRequest& request, const IsCancelled& is_cancelled) const override;
};

std::optional<RgbaImage> render_photo_tile(const PhotoTileSource& source, const TileRequest& request,
                                           const IsCancelled& is_cancelled);

// The picture's colour at (x, y) in its pixels, pixel centres at half steps;
// always opaque.
std::array<uint8_t, 4> sample_bilinear(const RgbaImage& image, double x, double y);

}  // namespace canvas
