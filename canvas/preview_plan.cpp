/*
 * Turns the edit settings, the file's size and the canvas scale into pixel sizes, and a finished
 * render into a tile source with its bounds. Sizes are worked out as doubles and pass through
 * to_edge, which keeps them in the range of a 32-bit edge. The compare flags choose which picture
 * is the main one and how wide the content becomes.
 */
#include "canvas/preview_plan.h"

#include <algorithm>
#include <cmath>

#include "canvas/numeric.h"
#include "photo_app/develop/geometry.h"
#include "photo_app/settings/groups.h"

namespace canvas {

namespace ps = photo_app::settings;

namespace {

// Clamps before the cast, because converting a double outside the range of uint32_t is undefined.
// NaN and anything below 1 become 1, so an edge is never zero.
uint32_t to_edge(double v) {
  if (std::isnan(v)) return 1;
  return uint32_t(std::clamp(std::round(v), 1.0, 4294967295.0));
}

}  // namespace

double edited_long_edge(const ps::Settings& settings, uint32_t full_width, uint32_t full_height, bool uncropped) {
  const auto g = photo_app::develop::build_geometry(settings, full_width, full_height, uncropped);
  return max_num(g.output_width(), g.output_height());
}

CanvasScale canvas_scale(const TileCanvas& canvas) {
  return {canvas.has_bounds(), canvas.view().zoom, canvas.camera().scale_factor};
}

uint32_t wanted_preview_size(const ps::Settings& settings, uint32_t full_width, uint32_t full_height, bool uncropped,
                             CanvasScale canvas, bool view_placed) {
  const uint32_t L = to_edge(edited_long_edge(settings, full_width, full_height, uncropped));
  if (!canvas.bounds_known || !view_placed) return std::min(L, kUnplacedPreviewEdge);
  // With L = 6000, zoom 0.25 and scale factor 2 the photo shows at 3000 device pixels, which
  // rounds up to 6 * 512 = 3072.
  double z = std::ceil(double(L) * canvas.zoom * canvas.scale_factor / kPreviewStep) * kPreviewStep;
  if (std::isnan(z)) z = kPreviewStep;
  z = std::max(z, double(kPreviewStep));
  return z >= double(L) ? L : uint32_t(z);
}

bool needs_larger_source(uint32_t wanted, uint32_t current, uint32_t full_width, uint32_t full_height) {
  // Summed in 64 bits so the slack cannot wrap. A source of 2560 allows 128 more: 2688 is still
  // served by it, 2689 is not.
  return uint64_t(wanted) > uint64_t(current) + current / 20 && current < std::max(full_width, full_height);
}

uint32_t render_long_edge(uint32_t wanted, double frame_long_edge) {
  return std::max<uint32_t>(1, std::min(wanted, to_edge(frame_long_edge)));
}

ps::Settings before_settings(const ps::Settings& working) {
  const ps::SettingsGroup crop[] = {ps::SettingsGroup::Crop};
  return ps::copy_groups(working, ps::default_settings(), crop);
}

bool toggle_compare(CompareFlags& flags, CompareView view) {
  // Read before the flags are overwritten, since leaving the side-by-side pair changes the layout
  // as much as entering it.
  const bool was_side_by_side = flags.side_by_side;
  switch (view) {
    case CompareView::Before:
      flags = {!flags.show_before, false, false};
      return was_side_by_side;
    case CompareView::Split:
      flags = {false, !flags.split, false};
      return was_side_by_side;
    case CompareView::SideBySide:
      flags = {false, false, !flags.side_by_side};
      return true;
  }
  return false;
}

CanvasPicture canvas_picture(SharedImage image, SharedImage before, Size extent, CompareFlags flags,
                             Background background) {
  const double W = extent.width, H = extent.height;
  auto source = std::make_shared<PhotoTileSource>();
  if (!flags.show_before || flags.split) {
    source->images = PhotoImages{std::move(image), std::move(before)};
  } else {
    // Without a before picture the edited one is shown in its place.
    source->images = PhotoImages{before ? std::move(before) : std::move(image), nullptr};
  }
  if (flags.split) source->split = 0.5 * W;
  if (flags.side_by_side) source->side_by_side = kSideBySideOffset * W;
  source->size = extent;
  source->background = background;
  // A photo 1000 wide gets bounds from -1040 to 1000 when side by side.
  const double e = flags.side_by_side ? -kSideBySideOffset * W : -0.0;
  const Rect bounds{min_num(e, W), min_num(0.0, H), max_num(e, W), max_num(0.0, H)};
  return {std::move(source), bounds};
}

double fit_zoom(Size viewport, double width, double height) {
  return min_num((viewport.width - kFitMargin) / width, (viewport.height - kFitMargin) / height);
}

}  // namespace canvas
