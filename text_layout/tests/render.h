#pragma once
// Rasterises glyph outlines with cairo, black on white, for a look at what the
// layout draws and for tests that check where ink falls.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "text_layout/outlines.h"

namespace text_layout::testing {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;  // 0 white .. 255 black, row by row

  // Whether any pixel in the rectangle is at least half inked.
  bool inked(int x0, int y0, int x1, int y1) const;
};

// Draws the outlines scaled by `scale` and moved by (dx, dy); writes a PNG
// when `png` is not empty.
Raster render(const std::vector<RunOutline>& outlines, int width, int height, double scale, double dx, double dy,
              const std::filesystem::path& png = {});

}  // namespace text_layout::testing
