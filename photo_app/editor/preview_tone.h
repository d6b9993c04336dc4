#pragma once
// Automatic tone measured on the shown photo's preview, as the Edit workspace
// does it without loading the file.

#include "photo_app/editor/shown_photo.h"

namespace photo_app::editor {

// The settings with the automatic tone values worked out from the preview.
settings::Settings auto_tone_from_preview(const PreviewImage& preview, const settings::Settings& settings);

}  // namespace photo_app::editor
