/*
 * Produces logo images by device-pixel size and remembers each outcome. image looks a size up and
 * otherwise calls work_out, which parses the drawing if there is none yet, gets premultiplied
 * pixels from pixels_for and converts them into a QImage. Failures end in one warning through
 * warn_ and an empty entry.
 */
#include "ui/logo/logo_cache.h"

#include <cmath>

#include <QBuffer>
#include <new>
#include <string>

#include "shell/log.h"
#include "ui/logo/logo_svg.h"
#include "ui/logo/resample.h"

namespace ui::logo {

std::uint32_t logo_pixel_size(float size, double scale) {
  const double product = static_cast<double>(size) * scale;
  // NaN would pass both comparisons below, and casting it or an out-of-range double to an integer
  // is undefined, so all three cases return before the cast.
  if (std::isnan(product)) return 1;
  const double rounded = std::round(product);
  if (rounded < 1) return 1;
  if (rounded >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(rounded);
}

LogoCache::LogoCache()
    : LogoCache([] { return logo_svg_text(); }, [](std::string_view message) { shell::log::warn("ui::logo", message); }) {}

LogoCache::LogoCache(TextSource text, Warn warn) : text_(std::move(text)), warn_(std::move(warn)) {}

const QImage* LogoCache::image(std::uint32_t d) {
  auto it = images_.find(d);
  if (it == images_.end()) it = images_.emplace(d, work_out(d)).first;
  // The pointer stays valid while the cache lives: an unordered_map does not move its elements
  // when it grows, and no entry is erased.
  return it->second ? &*it->second : nullptr;
}

base::Result<std::vector<std::uint8_t>> LogoCache::pixels_for(std::uint32_t d) {
  if (d == 0) return base::fail("icon size must not be zero");
  // Sizes above the master are rasterised from the drawing itself, not enlarged from 1024 pixels.
  if (d > kMasterSize) return rasterize_logo(*drawing_, d);
  // monostate means not tried yet; afterwards master_ holds the canvas or the error text, so a
  // failed build is not repeated for the next size.
  if (std::holds_alternative<std::monostate>(master_)) {
    auto built = build_master(*drawing_);
    if (built)
      master_ = std::move(built.value());
    else
      master_ = built.error().message;
  }
  if (const auto* error = std::get_if<std::string>(&master_)) return base::fail(*error);
  return derive_from_master(std::get<LogoCanvas>(master_), d);
}

std::optional<QImage> LogoCache::work_out(std::uint32_t d) {
  // A text that does not parse leaves drawing_ empty, so the next new size asks the source again.
  if (!drawing_) {
    auto parsed = SvgDrawing::parse(text_());
    if (!parsed) {
      warn_("brand logo: " + parsed.error().message);
      return std::nullopt;
    }
    drawing_ = std::move(parsed.value());
    master_ = std::monostate{};
  }
  auto fail = [&](std::string_view message) {
    warn_("brand logo at " + std::to_string(d) + " px: " + std::string(message));
    return std::nullopt;
  };
  try {
    auto pixels = pixels_for(d);
    if (!pixels) return fail(pixels.error().message);
    const std::vector<std::uint8_t> bgra = unpremultiply_to_bgra(pixels.value());
    const int side = static_cast<int>(d);
    if (bgra.size() < static_cast<std::size_t>(d) * d * 4) return fail("the logo's pixels are incomplete");
    QImage image(side, side, QImage::Format_ARGB32);
    // QImage reports a failed allocation as a null image, while the vectors throw bad_alloc; both
    // end in the same message.
    if (image.isNull()) return fail("not enough memory for a " + std::to_string(d) + " px logo");
    for (int y = 0; y < side; ++y)
      std::copy_n(bgra.data() + static_cast<std::size_t>(y) * d * 4, static_cast<std::size_t>(d) * 4, image.scanLine(y));
    return image;
  } catch (const std::bad_alloc&) {
    return fail("not enough memory for a " + std::to_string(d) + " px logo");
  }
}

LogoCache& app_logo_cache() {
  // Never deleted, so its images outlast static destruction at exit.
  static LogoCache* cache = new LogoCache;
  return *cache;
}

base::Result<std::string> logo_png(std::string_view svg, std::uint32_t d) {
  std::string failure;
  LogoCache cache([svg] { return svg; }, [&failure](std::string_view message) { failure = message; });
  const QImage* image = cache.image(d);
  if (!image) return base::fail(failure);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image->save(&buffer, "PNG")) return base::fail("the logo could not be written as PNG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ui::logo
