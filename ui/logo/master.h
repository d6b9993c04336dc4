#pragma once
// The 1024 x 1024 master raster of the logo and the sizes derived from it.

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "ui/logo/svg_drawing.h"

namespace ui::logo {

inline constexpr std::uint32_t kMasterSize = 1024;

struct PixelBox {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

struct LogoCanvas {
  // Premultiplied R, G, B, A per pixel on a 0..255 scale, rows top down.
  std::vector<float> pixels;
  // The smallest box holding every pixel whose alpha is at least 128.
  PixelBox bounds;
};

// Error "the logo is empty" when no pixel is at least half opaque.
base::Result<LogoCanvas> build_master(const SvgDrawing& drawing);
// A canvas from premultiplied RGBA bytes of kMasterSize squared pixels.
base::Result<LogoCanvas> canvas_from_bytes(const std::vector<std::uint8_t>& rgba);

// The part of the master a size is drawn from: the opaque box when the logo
// fills its square edge to edge (at least 90 % of it both ways and opaque at
// its centre and at four probes 3 % inside its edges), else the whole master
// with its transparent margins.
PixelBox source_rect(const LogoCanvas& master);

// d x d premultiplied RGBA bytes resampled from the master, sharpened up to
// 32 px; d from 1 to kMasterSize.
std::vector<std::uint8_t> derive_from_master(const LogoCanvas& master, std::uint32_t d);

}  // namespace ui::logo
