#pragma once
// The tool overlays over the photo: the before/after split line, the crop box
// with its shade, thirds and grips, spot circles, mask outlines and handles.
// What to draw is an `Overlays` record in photo units, built from the shown
// photo; painting maps it through the canvas view onto a small painter
// interface that the photo area realises with Qt.

#include <optional>
#include <span>
#include <vector>

#include "canvas/camera.h"
#include "canvas/gestures.h"
#include "canvas/photo_frame.h"
#include "canvas/types.h"
#include "photo_app/settings/settings.h"

namespace canvas {

// Hue as a fraction of a turn; saturation, lightness and alpha 0..1.
struct Hsla {
  float h = 0, s = 0, l = 0, a = 0;
  friend bool operator==(const Hsla&, const Hsla&) = default;
};

struct OverlayColors {
  Hsla accent;
  Hsla light_stroke{0, 0, 1, 0.9f};
  Hsla grid{0, 0, 1, 0.45f};
  Hsla shade{0, 0, 0, 0.5f};
  Hsla grip_fill{0, 0, 1, 1};
};
OverlayColors overlay_colors(bool dark);

struct SpotMark {
  std::optional<Point> source;  // absent for red-eye marks
  Point centre;
  double radius = 0.0;  // photo units
  bool selected = false;
  friend bool operator==(const SpotMark&, const SpotMark&) = default;
};

struct Overlays {
  std::optional<Size> frame;     // the shown frame; absent without a render
  std::optional<double> split;   // x of the split line
  std::optional<Rect> crop_box;  // corners ordered
  std::vector<SpotMark> spot_marks;
  std::vector<Point> handles;
  std::vector<std::vector<Point>> outlines;
  friend bool operator==(const Overlays&, const Overlays&) = default;
};

// Window rectangles are 32-bit, corners as left, top, right, bottom.
struct QuadF {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const QuadF&, const QuadF&) = default;
};

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual void stroke_polyline(std::span<const PointF> points, bool closed, Hsla colour, float width) = 0;
  // A filled box with rounded corners and an optional border.
  virtual void fill_quad(QuadF quad, float corner_radius, Hsla fill, float border_width, Hsla border) = 0;
};

// Draws the overlays of one frame. `origin` is where the photo area's top-left
// corner lies in the painter's coordinates; `opacity` the window's.
void paint_overlays(const Overlays& overlays, const CanvasView& view, PointF origin, bool dark, float opacity,
                    OverlayPainter& painter);

// Strokes a polyline given relative to the origin; nothing without points.
// The colour's alpha is scaled by the opacity (clamped to 0..1).
void stroke_polyline(OverlayPainter& painter, std::span<const PointF> points, bool closed, Hsla colour, PointF origin,
                     float width, float opacity);

// An 8 x 8 grip centred on a point: white with a 1 px accent border.
void paint_grip(OverlayPainter& painter, PointF centre, const OverlayColors& colors);

// --- Building the overlays from the shown photo ------------------------------

// What the photo area knows when it builds the overlays.
struct OverlayInput {
  bool shown = false;    // a photo is shown
  PhotoFrame frame;      // its last render (geometry absent without one)
  bool split = false;
  bool edit_workspace = false;
  Tool tool = Tool::None;
  const photo_app::settings::Settings* settings = nullptr;
  std::optional<std::size_t> selected_spot;
  std::optional<uint32_t> selected_mask;
};

Overlays build_overlays(const OverlayInput& input);

// Every spot in list order (heal, clone and red-eye alike); spots whose centre
// does not map are left out.
std::vector<SpotMark> spot_marks(const std::vector<photo_app::settings::Spot>& spots, const PhotoFrame& frame,
                                 std::optional<std::size_t> selected);

// The grips of a mask in photo units, numbered as mask handle drags count
// them: linear (start, end); radial (centre, end of the horizontal radius, top
// end of the vertical radius); none for brush and detected areas.
std::vector<Point> mask_handles(const photo_app::settings::Mask& mask, const PhotoFrame& frame);

// The outline of a mask's area: three lines across a gradient, or the
// ellipse and the start of its feather.
std::vector<std::vector<Point>> mask_outlines(const photo_app::settings::Mask& mask, const PhotoFrame& frame);

// The 49 points of a radial outline at scale s (1 the ellipse), points that
// do not map skipped.
std::vector<Point> radial_outline_points(const photo_app::masks::Area::Radial& radial, double scale,
                                         const PhotoFrame& frame);

// --- Navigator -----------------------------------------------------------------

inline constexpr float kNavigatorWidth = 180.0f;
inline constexpr float kNavigatorInset = 16.0f;

struct NavigatorLayout {
  float width = kNavigatorWidth;
  float height = 0;
  QuadF visible;  // the visible part, in navigator pixels, at least 4 x 4
};

// The navigator while part of the photo (W x H) lies outside the view, with
// one photo unit of slack; none when it all shows.
std::optional<NavigatorLayout> navigator_layout(const CanvasCamera& camera, double W, double H);

}  // namespace canvas
