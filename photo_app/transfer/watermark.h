#pragma once
// The export watermark: its text laid out in the output typeface, placed in a
// corner or the middle of the rendered image at a size relative to the image,
// and painted white over a soft black shadow by our own coverage rasteriser
// (16 sub-scanlines a pixel row, non-zero winding).

#include <cstdint>
#include <vector>

#include "photo_app/imaging/float_image.h"
#include "photo_app/store/export_options.h"
#include "photo_app/vector/geometry.h"
#include "text_layout/font_context.h"

namespace photo_app::transfer {

using Polyline = std::vector<vector::Point>;

// A move starts a new polyline with its point; a line appends its point to
// the last one (or starts one); every other element is ignored.
void add_flattened_element(std::vector<Polyline>& polylines, const vector::PathElement& element);

struct PixelBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

// The coverage (0..1) of every pixel of the box, row by row, by the closed
// polylines under the non-zero rule.
std::vector<float> rasterize_outline(const std::vector<Polyline>& polylines, const PixelBox& box);

// Draws a sanitised watermark into the linear-light working image. Text that
// gives no outline draws nothing; what falls outside the image is cut off.
void draw_watermark(imaging::FloatImage& image, const store::Watermark& watermark, text_layout::FontContext& fonts);

}  // namespace photo_app::transfer
