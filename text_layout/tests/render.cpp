/*
 * Fills each run outline as one black path on a white cairo image, then turns the pixels into ink
 * values that a test can query by rectangle. The drawing has to be finished and flushed before the
 * pixels are read, and they are copied out before the surface is destroyed, so the returned Raster
 * does not depend on cairo.
 */
#include "text_layout/tests/render.h"

#include <cairo.h>

#include <algorithm>

namespace text_layout::testing {

// The right and bottom edges are exclusive. The rectangle is clipped to the raster, so one that is
// empty or wholly outside gives false.
bool Raster::inked(int x0, int y0, int x1, int y1) const {
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
      if (ink[size_t(y) * size_t(width) + size_t(x)] >= 128) return true;
    }
  }
  return false;
}

Raster render(const std::vector<RunOutline>& outlines, int width, int height, double scale, double dx, double dy,
              const std::filesystem::path& png) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, dx, dy);
  // Scaling after translating keeps dx and dy in pixels: with scale 2 and dx 4, x = 10 lands at
  // 24, not 28.
  cairo_scale(cr, scale, scale);
  // Contours that overlap in the same direction stay solid; the even-odd rule would cut holes
  // where they cross.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const RunOutline& outline : outlines) {
    cairo_new_path(cr);
    // Cairo has no quadratic curve, and the conversion below needs the point where the curve
    // starts. On one axis, start 0, control 3 and end 6 give cubic controls 2 and 4.
    PathPoint current;
    for (const PathElement& e : outline.path) {
      const PathPoint* p = e.points;
      switch (e.kind) {
        case PathElement::Kind::MoveTo:
          cairo_move_to(cr, p[0].x, p[0].y);
          current = p[0];
          break;
        case PathElement::Kind::LineTo:
          cairo_line_to(cr, p[0].x, p[0].y);
          current = p[0];
          break;
        case PathElement::Kind::QuadTo:
          // The cubic with the same curve: control points two thirds of the way to the quadratic one.
          cairo_curve_to(cr, current.x + 2.0 / 3 * (p[0].x - current.x), current.y + 2.0 / 3 * (p[0].y - current.y),
                         p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x, p[1].y);
          current = p[1];
          break;
        case PathElement::Kind::CubicTo:
          cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
          current = p[2];
          break;
        case PathElement::Kind::Close:
          cairo_close_path(cr);
          break;
      }
    }
    cairo_fill(cr);
  }
  cairo_surface_flush(surface);

  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.ink.resize(size_t(width) * size_t(height));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo may pad its rows, so they are stepped by stride in bytes, while ink is packed at exactly
  // width per row.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    // Only greys are drawn, so the low byte, blue, stands for all three channels; white 255
    // becomes ink 0.
    for (int x = 0; x < width; ++x) raster.ink[size_t(y) * size_t(width) + size_t(x)] = uint8_t(255 - (row[x] & 0xFF));
  }
  if (!png.empty()) {
    std::filesystem::create_directories(png.parent_path());
    cairo_surface_write_to_png(surface, png.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return raster;
}

}  // namespace text_layout::testing
