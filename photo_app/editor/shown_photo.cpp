/*
 * Builds the working record of the shown photo from its catalog row, turning the palette's hue,
 * saturation and lightness into one packed opaque colour on the way. Nothing is decoded or
 * rendered here.
 */
#include "photo_app/editor/shown_photo.h"

#include <algorithm>
#include <cmath>

namespace photo_app::editor {

std::uint32_t canvas_colour(Hsl colour) {
  const double h = colour.h, s = colour.s, l = colour.l;
  const double c = (1.0 - std::fabs(2.0 * l - 1.0)) * s;
  const double h6 = 6.0 * h;
  const double h6_mod2 = h6 - 2.0 * std::trunc(h6 / 2.0);
  const double x = c * (1.0 - std::fabs(h6_mod2 - 1.0));
  const double m = l - c / 2.0;
  // Hue 1.0 gives sector 6, which shares the branch of hue 0, so both ends of the range are the
  // same red.
  const double sector = std::isnan(h6) ? 0.0 : std::floor(h6);
  double r = 0, g = 0, b = 0;
  if (sector == 0.0 || sector == 6.0) {
    r = c, g = x;
  } else if (sector == 1.0) {
    r = x, g = c;
  } else if (sector == 2.0) {
    g = c, b = x;
  } else if (sector == 3.0) {
    g = x, b = c;
  } else if (sector == 4.0) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  auto byte = [m](double v) -> std::uint32_t {
    double unit = v + m;
    unit = std::isnan(unit) ? 0.0 : std::clamp(unit, 0.0, 1.0);
    // The cast cuts off the fraction: 0.5 gives 127.5 and so 127. NaN must be gone by here, since
    // clamp lets it through.
    return static_cast<std::uint32_t>(std::clamp(unit * 255.0, 0.0, 255.0));
  };
  return 0xff000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

ShownPhoto new_shown_photo(const library::Photo& row, Hsl canvas_background) {
  ShownPhoto shown;
  shown.photo_id = row.id;
  shown.path = row.path;
  shown.full_width = std::max<std::uint32_t>(row.width, 1);
  shown.full_height = std::max<std::uint32_t>(row.height, 1);
  shown.settings = row.meta.settings;
  shown.background = canvas_colour(canvas_background);
  return shown;
}

}  // namespace photo_app::editor
