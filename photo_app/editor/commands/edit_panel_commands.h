#pragma once
// The Edit workspace's panel controls that are not edits of the photo: the
// history and versions lists' deletions, the saved looks' delete button,
// choosing a mask, and the tool and panel settings kept with the shown photo.

#include <cstddef>
#include <cstdint>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// "clear-history": the shown photo's written history rows go (the pending
// step and the undo stack stay).
void clear_history(Editor& editor);
// "delete-snapshot-{}": the version goes.
void delete_snapshot(Editor& editor, std::int64_t snapshot);
// "delete-look-{}": the saved look at that place goes from photo.json.
void delete_saved_look(Editor& editor, std::size_t index);

// "mask-row-{}": the mask the panel shows (drawn again for its overlay).
void select_mask(Editor& editor, std::uint32_t mask);

// Settings of the tools and panels, kept with the shown photo.
void toggle_mask_area(Editor& editor);                  // "Show the area"
void set_brush_erase(Editor& editor, bool erase);        // "brush-mode": Paint, Erase
void set_brush_size(Editor& editor, double value);       // slider value / 100
void set_brush_feather(Editor& editor, double value);
void set_spot_size(Editor& editor, double value);        // slider value / 1000
void set_spot_copy(Editor& editor, bool copy_exactly);   // "spot-mode": Blend in, Copy exactly
void set_curve_channel(Editor& editor, std::uint8_t channel);
void set_grading_range(Editor& editor, std::uint8_t range);
void set_mixer_band(Editor& editor, std::uint64_t band);
// "edit-left": Looks, History, or Versions for any later segment.
void set_left_panel_tab(Editor& editor, std::size_t segment);

}  // namespace photo_app::editor::commands
