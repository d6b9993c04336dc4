#pragma once
// Listener rows of the Edit workspace's panels: the sliders (each a value
// listener holding what the panel captured when it built it), the develop
// panel's buttons and choices, the left panel (looks, history, versions),
// the tool options of crop, spots and red-eye, and the masks panel. Edits
// act on the shown photo as one history step with their control's label; a
// slider's quick successive values join one step. Rows that only set how a
// tool or panel shows change nothing without a shown photo.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/listeners/library_rows.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::listeners {

// --- Sliders --------------------------------------------------------------------------

// A develop slider by its setting key ("exposure", "contrast" …), with the
// label the panel shows and the setter of its value.
void develop_slider_changed(const EditorRef& editor, std::string_view key, const std::string& label,
                            const commands::SliderSetter& setter, double value);
// A colour-mixer slider "{list}-{band}": "hue-2", "sat-0", "lum-7", "bw-4".
struct MixerSlider {
  commands::MixerList list = commands::MixerList::Hue;
  int band = 0;
  friend bool operator==(const MixerSlider&, const MixerSlider&) = default;
};
std::optional<MixerSlider> mixer_slider(std::string_view id);
void mixer_slider_changed(const EditorRef& editor, MixerSlider slider, double value);
// "grade-lum-{wheel}": the luminance of the grading range shown.
void grading_luminance_changed(const EditorRef& editor, double value);
// "crop-angle": the straighten angle in degrees, "Straightened".
void crop_angle_changed(const EditorRef& editor, double degrees);
// "mask-{key}" ("mask-l-exposure" …), "mask-feather" and "mask-amount" of the
// mask the panel showed when it built the slider.
void mask_local_changed(const EditorRef& editor, std::uint32_t mask, std::string_view key, double value);
void mask_feather_changed(const EditorRef& editor, std::uint32_t mask, double value);
void mask_amount_changed(const EditorRef& editor, std::uint32_t mask, double value);
// "look-strength" (0..100): the look being tried again at that strength.
void look_strength_changed(const EditorRef& editor, double value);

// --- Develop panel -------------------------------------------------------------------------

void auto_clicked(const EditorRef& editor);    // "auto": automatic tone of the target photos
void reset_clicked(const EditorRef& editor);   // "reset": the target photos back to the original
void treatment_chosen(const EditorRef& editor, std::size_t segment);  // "treatment": colour, black and white
void white_balance_chosen(const EditorRef& editor, settings::WhiteBalance preset);  // "wb-{name}"
void auto_level_clicked(const EditorRef& editor);  // "auto-level", "crop-level"
void curve_channel_chosen(const EditorRef& editor, std::size_t segment);  // "curve-channel"
void grading_range_chosen(const EditorRef& editor, std::size_t segment);  // "grading-range"
void mixer_band_chosen(const EditorRef& editor, std::uint64_t band);       // a band chip of the mixer
// The tip of band 0..7 (reds … magentas); any other band is a programming error.
ui::components::Tip mixer_band_tip(std::uint64_t band);
// "fringes": the check box's new state.
void fringes_clicked(const EditorRef& editor, bool on);
ui::components::Tip fringes_tip();
// "quick-shadows", "quick-sky", "quick-straighten".
std::optional<commands::QuickButton> quick_button_of(std::string_view id);
void quick_button_clicked(const EditorRef& editor, commands::QuickButton button);

// --- Left panel -------------------------------------------------------------------------------

void left_tab_chosen(const EditorRef& editor, std::size_t tab);  // "edit-left": looks, history, versions
void look_clicked(const EditorRef& editor, std::string_view look_key);  // "look-{key}", a built-in look
void saved_look_clicked(const EditorRef& editor, std::size_t index);     // a "my-look" row
void delete_look_clicked(const EditorRef& editor, std::size_t index);    // "delete-look-{index}"
void save_look_clicked(const EditorRef& editor);                         // "save-look"
// A "history" row: the settings the entry kept, "Back to: {step}".
void history_row_clicked(const EditorRef& editor, const std::string& step_label, const settings::Settings& kept);
void history_original_clicked(const EditorRef& editor);  // "history-original"
void clear_history_clicked(const EditorRef& editor);     // "clear-history"
void take_snapshot_clicked(const EditorRef& editor);     // "take-snapshot" and the "no-snapshots" action
// "snapshot-{id}": the version's settings, "Version: {name}".
void snapshot_row_clicked(const EditorRef& editor, const std::string& name, const settings::Settings& kept);
void delete_snapshot_clicked(const EditorRef& editor, std::int64_t snapshot);  // "delete-snapshot-{id}"

// --- Crop, spots and red-eye ----------------------------------------------------------------------

void crop_turn_clicked(const EditorRef& editor, int direction);  // "crop-left" -1, "crop-right" +1
void crop_flip_clicked(const EditorRef& editor);                 // "crop-flip"
void crop_reset_clicked(const EditorRef& editor);                // "crop-reset"
// "aspect-{index}": the ratio (width over height) the button carries, or free.
void aspect_clicked(const EditorRef& editor, std::optional<float> ratio);
void tool_done_clicked(const EditorRef& editor);  // "crop-done", "spots-done", "masks-done"
void spot_size_changed(const EditorRef& editor, double value);     // "spot-size": value / 1000
void spot_mode_chosen(const EditorRef& editor, std::size_t segment);  // "spot-mode": blend in, copy exactly
void spot_feather_changed(const EditorRef& editor, double value);  // "spot-feather" of the chosen spot
void spot_opacity_changed(const EditorRef& editor, double value);  // "spot-opacity" of the chosen spot
void delete_spot_clicked(const EditorRef& editor);                 // "delete-spot"
void remove_spots_clicked(const EditorRef& editor);                // "remove-spots"
void find_red_eyes_clicked(const EditorRef& editor);               // "find-red-eyes"

// --- Masks panel -----------------------------------------------------------------------------------

void add_mask_clicked(const EditorRef& editor, commands::MaskKind kind);  // "add-mask-{kind}"
void mask_row_clicked(const EditorRef& editor, std::uint32_t mask);      // "mask-row-{id}"
void mask_eye_clicked(const EditorRef& editor, std::uint32_t mask);      // "mask-eye-{id}"
// "mask-overlay" ("Show the area"), "mask-invert" ("Everything else"),
// "mask-duplicate", "mask-delete": on the chosen mask.
void mask_area_clicked(const EditorRef& editor);
void mask_invert_clicked(const EditorRef& editor);
void mask_duplicate_clicked(const EditorRef& editor);
void mask_delete_clicked(const EditorRef& editor);
void brush_mode_chosen(const EditorRef& editor, std::size_t segment);  // "brush-mode": paint, erase
void brush_size_changed(const EditorRef& editor, double value);        // "brush-size": value / 100
void brush_feather_changed(const EditorRef& editor, double value);     // "brush-feather"

}  // namespace photo_app::editor::listeners
