#pragma once
// The photo canvas's own texts, in the seven languages of shell/language.h.

#include <string_view>

namespace canvas {

enum class CanvasText {
  NoPhotoSelected,  // "No photo selected"
  OpeningPhoto,     // "Opening the photo…"
  FileMissing,      // the first load found no file
  CameraRaw,        // the first load found a camera raw file
  // History labels of the steps pointer gestures save.
  CropStep,         // "Crop"
  SpotStep,         // "Spot removed"
  MaskStep,         // "Mask"
  BrushStep,        // "Brush stroke"
  EditStep,         // "Edit"
};

std::string_view canvas_text(CanvasText id);
std::string_view canvas_text(CanvasText id, int language);

}  // namespace canvas
