#pragma once
// The application's cache of logo images, one per device-pixel size. The
// drawing is parsed once and the 1024 master rasterised once; each size is
// worked out once, successfully or not, and kept until the program ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <QImage>

#include "ui/logo/master.h"
#include "ui/logo/svg_drawing.h"

namespace ui::logo {

// The device pixels of a logo of `size` logical pixels at a scale: rounded
// half away from zero, at least 1 (also for NaN), saturated to 32 bits.
std::uint32_t logo_pixel_size(float size, double scale);

class LogoCache {
 public:
  using TextSource = std::function<std::string_view()>;
  using Warn = std::function<void(std::string_view message)>;
  // By default the text is the logo cell's (or the built-in one) and
  // failures are logged as warnings under "ui::logo".
  LogoCache();
  LogoCache(TextSource text, Warn warn);

  // The straight-alpha image of d x d pixels (QImage::Format_ARGB32, bytes
  // B, G, R, A), or null when that size failed.
  const QImage* image(std::uint32_t d);
  // Whether a size has been worked out (with or without success).
  bool holds(std::uint32_t d) const { return images_.count(d) != 0; }
  std::size_t entries() const { return images_.size(); }

 private:
  std::optional<QImage> work_out(std::uint32_t d);
  base::Result<std::vector<std::uint8_t>> pixels_for(std::uint32_t d);

  TextSource text_;
  Warn warn_;
  std::optional<SvgDrawing> drawing_;
  std::variant<std::monostate, LogoCanvas, std::string> master_;
  std::unordered_map<std::uint32_t, std::optional<QImage>> images_;
};

// The one cache of the application; UI thread only.
LogoCache& app_logo_cache();

// The logo of an SVG text as PNG file bytes of d x d pixels, through the same
// steps the windows use (tools that write the launcher icon); the error is
// the line a window would log.
base::Result<std::string> logo_png(std::string_view svg, std::uint32_t d);

}  // namespace ui::logo
