#pragma once
// The small pictures of the Looks tab: every built-in look applied to the
// shown photo as it was before the look being tried, rendered at most 160
// pixels long in the background. Each build of the Looks tab asks whether the
// stored pictures still belong to the shown photo and its settings; when not,
// and no batch of this photo is under way, one batch of all looks starts, and
// its pictures come back to the main thread through the Editor's update path.

#include <cstdint>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::panels {

// The key of a base: SipHash-1-3 (all-zero key) of its compact JSON text
// followed by one byte 0xFF.
std::uint64_t look_settings_hash(const settings::Settings& base);

// What the previews start from: the active look's base when that look was
// tried on the shown photo, else the shown photo's working settings. A photo
// must be shown.
const settings::Settings& look_preview_base(const Editor& editor);

// Starts a batch when a photo with a preview is shown, no batch of its
// record is under way and the stored pictures were made for another photo
// or base. The pictures arrive later, also when the Editor has shown other
// photos since (they are then dropped).
void refresh_look_previews(Editor& editor);

}  // namespace photo_app::editor::panels
