#pragma once
// Pointer gestures on the photo: what a press grips (crop box corners, edges
// or inside, a spot or its source, a mask handle, a new spot or brush stroke,
// or nothing, which pans) and how each move carries the gesture on. Plain
// functions over the shown photo's values; the main window runs them inside
// its updates and saves the change as one history step at the release.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "canvas/photo_frame.h"
#include "canvas/types.h"
#include "photo_app/imaging/float_image.h"
#include "photo_app/settings/settings.h"

namespace canvas {

// The Edit workspace's tools, numbered as the main window's `tool`.
enum class Tool : uint8_t { None = 0, Crop = 1, Spots = 2, Masks = 3, RedEye = 4 };

enum class CropGrip : uint8_t { Corner, Edge, Move };

// Fractions of the shown frame.
struct CropBox {
  float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
  friend bool operator==(const CropBox&, const CropBox&) = default;
};

CropBox crop_box_of(const photo_app::settings::Crop& crop);

struct PanDrag {
  PointF last;  // pointer at the previous move, window pixels
};
// Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; edges
// 0 top, 1 right, 2 bottom, 3 left.
struct CropDrag {
  CropGrip grip = CropGrip::Move;
  uint8_t handle = 0;
  CropBox start_box;
  Point start_point;  // photo units at the press
};
struct SpotMoveDrag {
  std::size_t index = 0;
  bool on_source = false;
};
// Handle 0 the first point or the centre, 1 the second point or the
// horizontal radius, 2 the vertical radius.
struct MaskHandleDrag {
  uint8_t handle = 0;
  uint32_t mask_id = 0;
};
struct BrushDrag {
  uint32_t mask_id = 0;
};

// The shown photo's gesture under way.
using PointerDrag = std::variant<PanDrag, CropDrag, SpotMoveDrag, MaskHandleDrag, BrushDrag>;

// The history label of the step a finished gesture saves, in the current
// language.
std::string_view drag_history_label(const PointerDrag& drag);

inline constexpr std::size_t kMaxSpotsPerPhoto = 256;
inline constexpr std::size_t kMaxStrokesPerMask = 512;
inline constexpr std::size_t kMaxPointsPerStroke = 4096;
inline constexpr float kMinCropSide = 0.02f;
inline constexpr float kMinRadius = 0.005f;

// The tool options new spots and strokes take.
struct ToolOptions {
  float spot_size = 0.025f;
  photo_app::settings::SpotMode spot_mode = photo_app::settings::SpotMode::Heal;
  float brush_size = 0.06f;
  float brush_feather = 60.0f;
  bool brush_erase = false;
};

struct PressInput {
  Tool tool = Tool::None;  // the effective tool: none outside the Edit workspace
  PointF pointer;          // window pixels
  Point point;             // the pressed point in photo units
  double zoom = 1.0;       // the canvas view's zoom
  PhotoFrame frame;
  const photo_app::imaging::FloatImage* preview = nullptr;  // for a new spot's source
  std::optional<uint32_t> selected_mask;
  ToolOptions options;
  bool shift = false;
};

struct PressResult {
  PointerDrag drag;
  // The gesture can change the settings: keep the settings from before it.
  bool keeps_before = false;
  // The spot gripped or created.
  std::optional<std::size_t> selected_spot;
  // The press itself changed the settings (a new spot or stroke).
  bool changed = false;
};

// Decides what a left-button press grips, creating a spot or stroke where the
// tool does so. `settings` are the working settings.
PressResult press_on_photo(const PressInput& input, photo_app::settings::Settings& settings);

struct DragInput {
  PointF pointer;  // window pixels
  Point point;     // the pointer in photo units
  PhotoFrame frame;
  std::optional<float> crop_aspect;  // width over height
};

struct DragResult {
  std::optional<Point> pan;  // a pan drag's canvas delta
  bool changed = false;      // the settings may have changed: render again
};

// One pointer move of a gesture under way.
DragResult continue_drag(PointerDrag& drag, const DragInput& input, photo_app::settings::Settings& settings);

// The crop box after a move by (dx, dy) (fractions of the frame) from the
// gesture's start box; `aspect` is the lock's ratio over the frame's.
// Returns the current box unchanged when the locked box would leave 0..1.
CropBox drag_crop_box(const CropDrag& drag, float dx, float dy, std::optional<double> aspect, CropBox current);

}  // namespace canvas
