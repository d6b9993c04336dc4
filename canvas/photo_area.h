#pragma once
// What the photo area shows besides the tiles, and where its pointer input
// goes. The main window fills the model from the shown photo and receives the
// presses, moves and releases; the photo area widget realises both.

#include <optional>
#include <string>

#include "canvas/overlays.h"
#include "canvas/types.h"

namespace canvas {

enum class AreaCursor : uint8_t { Arrow, ClosedHand, Crosshair, OpenHand };

// The arrow without a photo, the closed hand while panning, the crosshair in
// the Edit workspace with a tool, the open hand otherwise.
AreaCursor area_cursor(bool photo_shown, bool panning, bool edit_tool);

struct PhotoAreaModel {
  std::optional<std::string> message;  // centred over the area; plain text
  Overlays overlays;
  AreaCursor cursor = AreaCursor::Arrow;
  // The shown photo's extent once rendered, and its thumbnail (BGRA) for the
  // navigator; without both there is no navigator.
  std::optional<Size> photo;
  SharedImage thumbnail;
  friend bool operator==(const PhotoAreaModel&, const PhotoAreaModel&) = default;
};

struct PointerEvent {
  PointF position;  // window pixels
  int click_count = 1;
  Modifiers modifiers;
  bool left_held = false;
};

class PhotoAreaDelegate {
 public:
  virtual ~PhotoAreaDelegate() = default;
  // Read at every sync of the photo area; may queue deferred work.
  virtual PhotoAreaModel photo_area_model() = 0;
  // Left-button press on the area (click_count 2 for a double click).
  virtual void pointer_down(const PointerEvent& event) = 0;
  // Every pointer move while a press started on the area, inside or outside it.
  virtual void pointer_move(const PointerEvent& event) = 0;
  // The release of the left button, wherever it happens.
  virtual void pointer_up(const PointerEvent& event) = 0;
};

}  // namespace canvas
