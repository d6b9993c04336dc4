/*
 * Builds the logo's master raster and derives smaller sizes from it. canvas_from_bytes keeps the
 * pixels as floats and finds the box of the mostly opaque ones; source_rect uses that box to
 * choose what to draw from, and derive_from_master resamples the chosen part to d x d, sharpens it
 * and converts it to bytes.
 */
#include "ui/logo/master.h"

#include <algorithm>

#include "ui/logo/resample.h"

namespace ui::logo {

base::Result<LogoCanvas> canvas_from_bytes(const std::vector<std::uint8_t>& rgba) {
  constexpr std::uint32_t n = kMasterSize;
  if (rgba.size() != static_cast<std::size_t>(n) * n * 4) return base::fail("the logo master has the wrong size");
  LogoCanvas canvas;
  canvas.pixels.assign(rgba.begin(), rgba.end());
  std::uint32_t x_lo = n, x_hi = 0, y_lo = n, y_hi = 0;
  for (std::uint32_t y = 0; y < n; ++y) {
    const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * n * 4;
    for (std::uint32_t x = 0; x < n; ++x) {
      if (row[x * 4 + 3] < 128) continue;
      x_lo = std::min(x_lo, x);
      // The upper limits lie one past the last pixel, so columns 10 to 19 give x 10 and width 10.
      // It also means x_hi stays 0 only when no pixel qualified.
      x_hi = std::max(x_hi, x + 1);
      y_lo = std::min(y_lo, y);
      y_hi = std::max(y_hi, y + 1);
    }
  }
  if (x_hi == 0) return base::fail("the logo is empty");
  canvas.bounds = {static_cast<float>(x_lo), static_cast<float>(y_lo), static_cast<float>(x_hi - x_lo),
                   static_cast<float>(y_hi - y_lo)};
  return canvas;
}

base::Result<LogoCanvas> build_master(const SvgDrawing& drawing) {
  auto raster = rasterize_logo(drawing, kMasterSize);
  if (!raster) return base::fail(raster.error().message);
  return canvas_from_bytes(raster.value());
}

PixelBox source_rect(const LogoCanvas& master) {
  const PixelBox whole{0, 0, static_cast<float>(kMasterSize), static_cast<float>(kMasterSize)};
  const PixelBox& b = master.bounds;
  constexpr float kFull = 0.9f * kMasterSize;
  // 0.9 * 1024 is 921.6, so a box 921 wide takes the whole master and one 922 wide goes on to the
  // probes.
  if (b.width < kFull || b.height < kFull) return whole;
  auto opaque = [&](float x, float y) {
    const auto px = std::clamp(static_cast<std::int64_t>(x), std::int64_t{0}, std::int64_t{kMasterSize - 1});
    const auto py = std::clamp(static_cast<std::int64_t>(y), std::int64_t{0}, std::int64_t{kMasterSize - 1});
    return master.pixels[(static_cast<std::size_t>(py) * kMasterSize + static_cast<std::size_t>(px)) * 4 + 3] / 255.0f >
           0.99f;
  };
  const float cx = b.x + 0.5f * b.width, cy = b.y + 0.5f * b.height;
  // The probes lie on the two middle lines, so rounded corners do not stop a logo from counting as
  // full. Each needs an alpha of at least 253.
  const bool full_bleed = opaque(cx, cy) && opaque(b.x + 0.03f * b.width, cy) && opaque(b.x + 0.97f * b.width, cy) &&
                          opaque(cx, b.y + 0.03f * b.height) && opaque(cx, b.y + 0.97f * b.height);
  return full_bleed ? b : whole;
}

std::vector<std::uint8_t> derive_from_master(const LogoCanvas& master, std::uint32_t d) {
  const PixelBox src = source_rect(master);
  // The master's own size from the whole master: every tap falls on a zero
  // of the kernel but its own, so the resample would copy each pixel.
  if (d == kMasterSize && src == PixelBox{0, 0, kMasterSize, kMasterSize}) return to_premultiplied_bytes(master.pixels);
  const double sx = d / static_cast<double>(src.width), sy = d / static_cast<double>(src.height);
  // The offset moves the box's left edge to output 0: with x 32, width 960 and d 32, the first
  // output pixel is centred on 47 in the master.
  const AxisTaps x = axis_taps(d, sx, -src.x * sx, kMasterSize);
  const AxisTaps y = axis_taps(d, sy, -src.y * sy, kMasterSize);
  std::vector<float> pixels = resample(master.pixels, kMasterSize, kMasterSize, x, y);
  // Sharpened while still floats, so overshoot is brought into range once, by the byte conversion.
  sharpen(pixels, d, sharpen_amount(d));
  return to_premultiplied_bytes(pixels);
}

}  // namespace ui::logo
