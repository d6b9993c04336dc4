#pragma once
// A parsed SVG drawing rendered with librsvg and cairo, which keep the logo's
// filters (its drop shadow) that Qt's SVG renderer drops. Drawings are parsed
// without a base file, so they never reach for files or addresses outside.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace ui::logo {

// The largest pixel size a logo is rasterised at; larger asks are refused
// rather than allocating gigabytes on the UI thread.
inline constexpr std::uint32_t kMaxLogoPixels = 8192;

class SvgDrawing {
 public:
  // Errors: "logo.svg: " and the parser's message; "logo.svg has no size".
  static base::Result<SvgDrawing> parse(std::string_view text);

  double width() const { return width_; }
  double height() const { return height_; }

 private:
  friend base::Result<std::vector<std::uint8_t>> rasterize_logo(const SvgDrawing& drawing, std::uint32_t d);
  struct Handle;
  std::shared_ptr<Handle> handle_;
  double width_ = 0, height_ = 0;
};

// d x d pixels of premultiplied 8-bit RGBA, rows top to bottom: the drawing
// scaled to fit the square and centred in it.
base::Result<std::vector<std::uint8_t>> rasterize_logo(const SvgDrawing& drawing, std::uint32_t d);

}  // namespace ui::logo
