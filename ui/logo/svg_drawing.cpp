/*
 * Parses logo SVG text with librsvg and draws it through cairo into a square buffer. Parsing fixes
 * a size with both sides above zero, which rasterising relies on when it divides by the longer
 * side. Cairo paints straight into the vector that is returned, so the surface has to be finished
 * before the bytes are reordered.
 */
#include "ui/logo/svg_drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace ui::logo {

// Holds the reference taken by parse; copies of a drawing share this handle, and the last one to
// go releases it.
struct SvgDrawing::Handle {
  RsvgHandle* rsvg;
  ~Handle() { g_object_unref(rsvg); }
};

namespace {

// Consumes the error: its text is copied before it is freed, so callers must not use the pointer
// again.
std::string take_message(GError* error, std::string_view fallback) {
  std::string text = error && error->message ? std::string(error->message) : std::string(fallback);
  if (error) g_error_free(error);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

base::Result<SvgDrawing> SvgDrawing::parse(std::string_view text) {
  GError* error = nullptr;
  // No base file: references to other files cannot resolve, data: URLs can.
  RsvgHandle* rsvg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!rsvg) return base::fail("logo.svg: " + take_message(error, "the text is not an SVG document"));
  SvgDrawing drawing;
  // Owned from here on, so the early return for a missing size releases it too.
  drawing.handle_.reset(new Handle{rsvg});
  gdouble width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(rsvg, &width, &height)) {
    // Without an absolute width and height the view box gives the size.
    gboolean has_viewbox = FALSE;
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(rsvg, nullptr, nullptr, nullptr, nullptr, &has_viewbox, &viewbox);
    if (has_viewbox) {
      width = viewbox.width;
      height = viewbox.height;
    }
  }
  // The negated comparisons also refuse NaN, which a test for <= 0 would let through.
  if (!(width > 0) || !(height > 0)) return base::fail("logo.svg has no size");
  drawing.width_ = width;
  drawing.height_ = height;
  return drawing;
}

base::Result<std::vector<std::uint8_t>> rasterize_logo(const SvgDrawing& drawing, std::uint32_t d) {
  if (d == 0) return base::fail("icon size must not be zero");
  // Comes before the cast to int and the allocation; at 8192 the buffer is 256 MiB.
  if (d > kMaxLogoPixels)
    return base::fail("the logo cannot be drawn larger than " + std::to_string(kMaxLogoPixels) + " pixels");
  const int side = static_cast<int>(d);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, side);
  if (stride != side * 4) return base::fail("no pixel buffer for a " + std::to_string(d) + " px logo");
  std::vector<std::uint8_t> pixels;
  try {
    pixels.assign(static_cast<std::size_t>(d) * d * 4, 0);
  } catch (const std::bad_alloc&) {
    return base::fail("not enough memory for a " + std::to_string(d) + " px logo");
  }

  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, side, side, stride);
  cairo_t* cr = cairo_create(surface);
  // A 200 x 100 drawing at d = 100 gives f = 0.5 and offsets of 0 and 25.
  const double f = d / std::max(drawing.width(), std::isnan(drawing.height()) ? drawing.width() : drawing.height());
  cairo_translate(cr, (d - drawing.width() * f) / 2, (d - drawing.height() * f) / 2);
  cairo_scale(cr, f, f);
  const RsvgRectangle viewport{0, 0, drawing.width(), drawing.height()};
  GError* error = nullptr;
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
                     rsvg_handle_render_document(drawing.handle_->rsvg, cr, &viewport, &error);
  // Read before the context is destroyed; it supplies the message when librsvg left no error.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Completes pending drawing and ends cairo's use of the vector's memory before the loop rewrites
  // it.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn || status != CAIRO_STATUS_SUCCESS)
    return base::fail("logo.svg: " + take_message(error, cairo_status_to_string(status)));

  // cairo keeps each pixel as one native-endian word 0xAARRGGBB; the logo
  // pipeline works on R, G, B, A bytes.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    std::uint32_t word;
    // Copying into a word makes the shifts independent of byte order: 0x80800000 becomes 80 00 00
    // 80.
    std::copy_n(&pixels[i], 4, reinterpret_cast<std::uint8_t*>(&word));
    pixels[i] = static_cast<std::uint8_t>(word >> 16);
    pixels[i + 1] = static_cast<std::uint8_t>(word >> 8);
    pixels[i + 2] = static_cast<std::uint8_t>(word);
    pixels[i + 3] = static_cast<std::uint8_t>(word >> 24);
  }
  return pixels;
}

}  // namespace ui::logo
