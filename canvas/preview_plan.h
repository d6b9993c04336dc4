#pragma once
// How the photo view decides what to render for the canvas: the preview size
// the current view needs, when the full-size decode is worth loading, the
// "before" settings of the compare views, and the tile source and content
// bounds a finished render becomes. The main window runs the loads and
// renders; these are the rules it follows.

#include <cstdint>
#include <memory>

#include "canvas/tile_canvas.h"
#include "canvas/tile_source.h"
#include "photo_app/settings/settings.h"

namespace canvas {

// The first load's long edge; renders before the view is placed stay at or
// under the fit size.
inline constexpr uint32_t kFirstPreviewEdge = 2560;
inline constexpr uint32_t kUnplacedPreviewEdge = 1600;
// Placed renders follow the displayed size rounded up to this step.
inline constexpr uint32_t kPreviewStep = 512;
// The side-by-side pair: the before picture sits 1.04 widths to the left.
inline constexpr double kSideBySideOffset = 1.04;

// The edited frame's long side in full-size pixels (64-bit, unrounded).
double edited_long_edge(const photo_app::settings::Settings& settings, uint32_t full_width, uint32_t full_height,
                        bool uncropped);

// What the canvas knows that the preview size follows.
struct CanvasScale {
  bool bounds_known = false;
  double zoom = 1.0;
  double scale_factor = 1.0;
};
CanvasScale canvas_scale(const TileCanvas& canvas);

// The long edge in pixels the photo should be rendered at for the view: the
// displayed device size rounded up to a multiple of 512 once the view is
// placed, else at most 1600; never above the edited frame's own size.
uint32_t wanted_preview_size(const photo_app::settings::Settings& settings, uint32_t full_width, uint32_t full_height,
                             bool uncropped, CanvasScale canvas, bool view_placed);

// More pixels are needed than the current source holds (with 5 % slack) and
// the file has them.
bool needs_larger_source(uint32_t wanted, uint32_t current, uint32_t full_width, uint32_t full_height);

// The render's long edge: the wanted size, never above the frame's long side.
uint32_t render_long_edge(uint32_t wanted, double frame_long_edge);

// The settings of the "before" picture: the defaults framed like the edit
// (the crop group, with the orientation, taken from the working settings).
photo_app::settings::Settings before_settings(const photo_app::settings::Settings& working);

struct CompareFlags {
  bool show_before = false;
  bool split = false;
  bool side_by_side = false;
  friend bool operator==(const CompareFlags&, const CompareFlags&) = default;
};
enum class CompareView { Before, Split, SideBySide };

// Turns one compare view over, clearing the other two; true when the layout
// changed so that the photo must be fitted again.
bool toggle_compare(CompareFlags& flags, CompareView view);
inline bool wants_before(const CompareFlags& f) { return f.show_before || f.split || f.side_by_side; }

// A finished render as the canvas shows it.
struct CanvasPicture {
  std::shared_ptr<const PhotoTileSource> source;
  Rect bounds;  // photo units: the photo, with the before picture beside it
};
CanvasPicture canvas_picture(SharedImage image, SharedImage before, Size extent, CompareFlags flags,
                             Background background);

// The zoom that fits W x H into the viewport with the 64 px margin.
double fit_zoom(Size viewport, double width, double height);

}  // namespace canvas
