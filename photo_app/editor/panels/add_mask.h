#pragma once
// Adding a local adjustment to the shown photo from the masks panel: a
// gradient, circle or brush with its starting shape, numbered over all kinds
// and named by its kind word and number, as one step "Mask added" that then
// is the chosen mask; subject and people masks go to the detection, which
// adds them when it finds the area. At most 32 masks per photo.

#include <cstdint>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/editor.h"

namespace photo_app::editor::panels {

// A new mask of a basic kind (gradient, circle, brush) with its number:
// a gradient darkening half a stop from the top edge to 45 % of the height,
// a centred circle a fifth of the long side across in each direction with
// feather 50, or a brush without strokes.
settings::Mask new_mask(commands::MaskKind kind, std::uint32_t id);

void add_mask(Editor& editor, commands::MaskKind kind);

}  // namespace photo_app::editor::panels
