/*
 * Turns the watermark's text into an outline, places it, and paints it twice with the same steps,
 * first as a black shadow and then in white. Each pass moves the outline, cuts its bounds to the
 * image, flattens the curves into polylines and asks the rasteriser for the coverage of that box.
 * The coverage times the pass's opacity then decides how far each pixel moves towards the pass's
 * colour. The rasteriser knows nothing of text or images and works on any closed polylines.
 */
#include "photo_app/transfer/watermark.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "photo_app/transfer/text_outline.h"

namespace photo_app::transfer {
namespace {

constexpr int kSubScanlines = 16;
// Given in pixels, because paths are flattened after they have been placed at their final size.
constexpr double kFlatness = 0.02;

// Upper always has the smaller y, and edges that are almost level are never stored. The division
// by the edge's height relies on both.
struct Edge {
  vector::Point upper, lower;
  int direction;  // +1 where the polyline runs downwards
};

struct Crossing {
  double x;
  int direction;
};

// Floats in total order: -0 comes before +0.
bool before(const Crossing& a, const Crossing& b) {
  if (a.x != b.x) return a.x < b.x;
  return std::signbit(a.x) && !std::signbit(b.x);
}

// Short lists are sorted by insertion and long ones by std::sort. Crossings at the same x may end
// up in either order, which does not change the area covered, as the spans between them have no
// width.
void sort_crossings(std::vector<Crossing>& crossings) {
  if (crossings.size() > 20) {
    std::sort(crossings.begin(), crossings.end(), before);
    return;
  }
  for (std::size_t i = 1; i < crossings.size(); ++i)
    for (std::size_t j = i; j > 0 && before(crossings[j], crossings[j - 1]); --j)
      std::swap(crossings[j], crossings[j - 1]);
}

// Converting a double outside the range of the integer is undefined in C++, so the value is
// clamped first. NaN passes through a clamp and is handled separately.
std::int32_t saturate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, double(std::numeric_limits<std::int32_t>::min()),
                                              double(std::numeric_limits<std::int32_t>::max())));
}

void add_span(float* row, std::int32_t columns, double a, double b) {
  a = std::clamp(a, 0.0, double(columns));
  b = std::clamp(b, 0.0, double(columns));
  // Written as a negation so that NaN is rejected along with empty spans.
  if (!(a < b)) return;
  const double weight = 1.0 / kSubScanlines;
  const std::int32_t i = std::int32_t(std::floor(a)), j = std::int32_t(std::floor(b));
  if (i == j) {
    row[std::min(i, columns - 1)] += float((b - a) * weight);
    return;
  }
  row[i] += float((i + 1 - a) * weight);
  for (std::int32_t k = i + 1; k < j; ++k) row[k] += float(weight);
  // A span that reaches the right edge has j equal to columns, which is one past the row.
  if (j < columns) row[j] += float((b - j) * weight);
}

}  // namespace

void add_flattened_element(std::vector<Polyline>& polylines, const vector::PathElement& element) {
  if (element.kind == vector::ElementKind::MoveTo) {
    polylines.push_back({element.p[0]});
  } else if (element.kind == vector::ElementKind::LineTo) {
    if (polylines.empty()) polylines.emplace_back();
    polylines.back().push_back(element.p[0]);
  }
}

// For each pixel row, takes 16 horizontal samples, finds where the edges cross each one and adds
// the stretches with a winding other than zero. Coverage is exact in x and sampled in y.
std::vector<float> rasterize_outline(const std::vector<Polyline>& polylines, const PixelBox& box) {
  const std::int32_t columns = std::max(box.columns, 0), rows = std::max(box.rows, 0);
  std::vector<float> coverage(std::size_t(columns) * std::size_t(rows), 0.0f);
  if (columns == 0 || rows == 0) return coverage;

  std::vector<Edge> edges;
  for (const Polyline& line : polylines) {
    if (line.size() < 2) continue;
    // The index wraps, so the last point is joined to the first and open polylines are filled as
    // closed ones.
    for (std::size_t k = 0; k < line.size(); ++k) {
      const vector::Point a = line[k], b = line[(k + 1) % line.size()];
      if (!vector::is_finite(a) || !vector::is_finite(b) || std::fabs(b.y - a.y) < 1e-12) continue;
      edges.push_back(a.y < b.y ? Edge{a, b, +1} : Edge{b, a, -1});
    }
  }
  std::vector<std::vector<std::uint32_t>> row_edges(static_cast<std::size_t>(rows));
  for (std::uint32_t e = 0; e < edges.size(); ++e) {
    // Lists each edge under the rows it touches, so a row need not look at all edges. An edge from
    // 2.3 to 4.1 in a box at 0 goes to rows 2, 3 and 4; one wholly above or below the box goes to
    // none.
    const double r0 = std::max(std::floor(edges[e].upper.y - box.top), 0.0);
    const double r1 = std::min(std::ceil(edges[e].lower.y - box.top), double(rows));
    for (double r = r0; r < r1; ++r) row_edges[std::size_t(r)].push_back(e);
  }

  std::vector<Crossing> crossings;
  for (std::int32_t r = 0; r < rows; ++r) {
    const auto& list = row_edges[std::size_t(r)];
    if (list.empty()) continue;
    float* row = coverage.data() + std::size_t(r) * std::size_t(columns);
    for (int k = 0; k < kSubScanlines; ++k) {
      // Samples sit in the middle of their strips, the first at 1/32 of a pixel.
      const double y = box.top + r + (k + 0.5) / kSubScanlines;
      crossings.clear();
      for (std::uint32_t e : list) {
        const Edge& edge = edges[e];
        // The upper end belongs to the edge and the lower end does not. A point where two edges
        // continue downwards is thus crossed once, and the winding returns to zero at the end of
        // the line.
        if (!(edge.upper.y <= y && y < edge.lower.y)) continue;
        const double x = edge.upper.x + (y - edge.upper.y) / (edge.lower.y - edge.upper.y) *
                                            (edge.lower.x - edge.upper.x) - box.left;
        crossings.push_back({x, edge.direction});
      }
      sort_crossings(crossings);
      int winding = 0;
      double open = 0;
      for (const Crossing& c : crossings) {
        const int was = winding;
        winding += c.direction;
        // Changes such as 1 to 2 inside an overlap neither open nor close a span, so overlapping
        // shapes are counted once.
        if (was == 0 && winding != 0) open = c.x;
        if (was != 0 && winding == 0) add_span(row, columns, open, c.x);
      }
    }
  }
  // The shares are added as floats, so rounding could carry a full pixel slightly above 1.
  for (float& c : coverage) c = std::min(c, 1.0f);
  return coverage;
}

void draw_watermark(imaging::FloatImage& image, const store::Watermark& watermark, text_layout::FontContext& fonts) {
  if (image.empty()) return;
  const double width = image.width, height = image.height;
  const double shorter = std::min(width, height);
  // Size is a percentage of the shorter side: 10 on a 600 by 400 image gives 40 pixels.
  const double font_size = std::max(double(watermark.size) * shorter / 100.0, 6.0);
  const vector::Path path = text_outline(watermark.text, float(font_size), fonts);
  const auto bounds = vector::tight_bounds(path);
  if (path.empty() || !bounds) return;
  const double w = bounds->width(), h = bounds->height();
  const double m = 0.03 * shorter;
  vector::Point anchor;
  switch (watermark.corner) {
    case store::Corner::TopLeft: anchor = {m, m}; break;
    case store::Corner::TopRight: anchor = {width - m - w, m}; break;
    case store::Corner::BottomLeft: anchor = {m, height - m - h}; break;
    case store::Corner::BottomRight: anchor = {width - m - w, height - m - h}; break;
    case store::Corner::Center: anchor = {(width - w) / 2, (height - h) / 2}; break;
  }
  // Moves the corner of the visible outline, not the origin of the layout, to the anchor, so the
  // margin is measured from the ink.
  const vector::Point shift = anchor - vector::Point{bounds->x0, bounds->y0};
  const double alpha = double(watermark.opacity) / 100.0;

  struct Pass {
    double offset, colour, alpha;
  };
  // The shadow comes first so that the white text covers it where they overlap.
  for (const Pass& pass : {Pass{0.04 * font_size, 0.0, 0.45 * alpha}, Pass{0.0, 1.0, alpha}}) {
    const vector::Path placed =
        vector::transform_path(path, vector::Affine::translate(shift.x + pass.offset, shift.y + pass.offset));
    const auto placed_bounds = vector::tight_bounds(placed);
    if (!placed_bounds) continue;
    // The box is rounded outwards to whole pixels and then cut to the image, so the row pointers
    // below stay inside it. Text wholly outside gives an empty box and is skipped.
    const std::int32_t left = std::max(saturate(std::floor(placed_bounds->x0)), 0);
    const std::int32_t top = std::max(saturate(std::floor(placed_bounds->y0)), 0);
    const std::int32_t right = std::min(saturate(std::ceil(placed_bounds->x1)), std::int32_t(image.width));
    const std::int32_t bottom = std::min(saturate(std::ceil(placed_bounds->y1)), std::int32_t(image.height));
    if (right <= left || bottom <= top) continue;
    std::vector<Polyline> polylines;
    for (const vector::PathElement& element : vector::flatten_path(placed, kFlatness))
      add_flattened_element(polylines, element);
    const PixelBox box{left, top, right - left, bottom - top};
    const std::vector<float> coverage = rasterize_outline(polylines, box);
    for (std::int32_t r = 0; r < box.rows; ++r) {
      float* pixel = image.row(std::uint32_t(top + r)) + std::size_t(left) * 3;
      const float* cover = coverage.data() + std::size_t(r) * std::size_t(box.columns);
      for (std::int32_t c = 0; c < box.columns; ++c, pixel += 3) {
        if (!(cover[c] > 0)) continue;
        const float k = float(cover[c] * pass.alpha), colour = float(pass.colour);
        // Moves the channel the fraction k of the way to the colour: 0.5 towards black with k 0.45
        // gives 0.275.
        for (int ch = 0; ch < 3; ++ch) pixel[ch] += (colour - pixel[ch]) * k;
      }
    }
  }
}

}  // namespace photo_app::transfer
