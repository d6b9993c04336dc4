/*
 * Measures the area of a path in two independent ways. One fills the path with Cairo and adds up
 * the pixel coverage, so overlaps count once; the other flattens it and sums signed polygon areas,
 * so contours wound opposite ways cancel.
 */
#include "photo_app/vector/tests/fixture.h"

#include <cairo.h>

namespace photo_app::vector::testing {

double raster_area(const Path& path, const Rect& box, int cells) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, cells, cells);
  cairo_t* cr = cairo_create(s);
  // The later translate acts on points first: the box corner moves to the origin, then the box is
  // stretched over the surface.
  cairo_scale(cr, cells / box.width(), cells / box.height());
  cairo_translate(cr, -box.x0, -box.y0);
  Point current{};
  for (const PathElement& el : path) {
    switch (el.kind) {
      case ElementKind::MoveTo: cairo_move_to(cr, el.p[0].x, el.p[0].y); break;
      case ElementKind::LineTo: cairo_line_to(cr, el.p[0].x, el.p[0].y); break;
      case ElementKind::QuadTo: {
        // Cairo has no quadratic curves, and raising one to a cubic needs the point where it
        // starts.
        Segment c = Segment::quad(current, el.p[0], el.p[1]).to_cubic();
        cairo_curve_to(cr, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
        break;
      }
      case ElementKind::CurveTo:
        cairo_curve_to(cr, el.p[0].x, el.p[0].y, el.p[1].x, el.p[1].y, el.p[2].x, el.p[2].y);
        break;
      case ElementKind::Close: cairo_close_path(cr); break;
    }
    if (el.kind != ElementKind::Close) current = el.end_point();
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  double sum = 0;
  for (int y = 0; y < cells; ++y)
    for (int x = 0; x < cells; ++x) sum += data[y * stride + x] / 255.0;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return sum * (box.width() / cells) * (box.height() / cells);
}

double polygon_area(const Path& path, double tolerance) {
  Path flat = flatten_path(path, tolerance);
  double total = 0;
  std::vector<Point> poly;
  auto flush = [&] {
    // The modulo joins the last point to the first. A 10 unit square at the origin gives (0 + 100
    // + 100 + 0) / 2 = 100 in one direction and -100 in the other.
    for (size_t i = 0; i < poly.size(); ++i) total += cross(poly[i], poly[(i + 1) % poly.size()]) / 2;
    poly.clear();
  };
  for (const PathElement& el : flat) {
    // Flushing at a MoveTo also counts a contour that has no Close.
    if (el.kind == ElementKind::MoveTo) flush(), poly.push_back(el.p[0]);
    else if (el.kind == ElementKind::LineTo) poly.push_back(el.p[0]);
    else flush();
  }
  flush();
  return total;
}

}  // namespace photo_app::vector::testing
