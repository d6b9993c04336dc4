/*
 * Picks the pointer's shape by the first test that holds, so panning outranks the crosshair.
 */
#include "canvas/photo_area.h"

namespace canvas {

AreaCursor area_cursor(bool photo_shown, bool panning, bool edit_tool) {
  if (!photo_shown) return AreaCursor::Arrow;
  if (panning) return AreaCursor::ClosedHand;
  if (edit_tool) return AreaCursor::Crosshair;
  return AreaCursor::OpenHand;
}

}  // namespace canvas
