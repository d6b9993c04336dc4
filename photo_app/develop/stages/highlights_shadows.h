#pragma once
// Highlights and shadows: a smooth local exposure change in stops, weighted by
// a mix of each pixel's own and its heavily blurred log luminance.

#include <cstddef>
#include <cstdint>

#include "photo_app/develop/blur.h"
#include "photo_app/develop/transfer_tables.h"
#include "photo_app/imaging/float_image.h"

namespace photo_app::develop {

// highlights and shadows are the sliders (−100..100); diagonal = hypot(width,
// height) of the image in pixels.
void apply_highlights_shadows(imaging::FloatImage& image, float highlights, float shadows, double diagonal,
                              const TransferTables& tables, PlanePool* pool = nullptr);

// The stage split in two for a render that runs it in one pass with the
// per-pixel stages after it: the planes are worked out from the image first,
// then apply_run changes runs of pixels of that same image.
class HighlightsShadows {
 public:
  HighlightsShadows(const imaging::FloatImage& image, float highlights, float shadows, double diagonal,
                    const TransferTables& tables, PlanePool* pool);
  // The n pixels at px, which start at column x0 of row y.
  void apply_run(float* px, uint32_t n, size_t y, uint32_t x0) const;
  // Hands the planes back to the pool.
  void release(PlanePool* pool);

 private:
  const TransferTables& tables_;
  uint32_t width_;
  float shadows_, highlights_;
  Plane blurred_;  // the log luminance blurred
};

}  // namespace photo_app::develop
