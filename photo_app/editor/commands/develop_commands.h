#pragma once
// The commands behind the develop controls: the info panel's quick fixes,
// keyword chips and looks menu for the target photos, and the Edit
// workspace's sliders, curve, mixer, grading, looks, history and versions
// for the shown photo. Each is one edit request of the edit sequence: the
// target photos never merge; the shown photo's requests carry their
// control's merge key, so a drag is one step.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/edit.h"
#include "photo_app/settings/settings.h"

namespace photo_app::editor::commands {

// --- Shown-photo edits ---------------------------------------------------------

// The shown photo's edit with its control's merge key; it ends the pending
// look first (a key beginning with "look" keeps it). Nothing without a shown
// photo.
EditOutcome edit_shown(Editor& editor, std::string label, std::string merge_key, EditRequest::Change change);

// --- Quick fixes of the info panel --------------------------------------------------

enum class QuickFix : std::uint8_t { Auto, Brighter, Darker, Warmer, Cooler, MoreContrast, BlackWhite };

struct QuickFixButton {
  std::string_view id;  // "qf-auto" …
  CommandText label;    // the button's text, which is also the step's label
  QuickFix fix;
};
// The seven buttons in their order.
std::span<const QuickFixButton> quick_fix_buttons();

// What a fix (other than Auto) does to a photo's settings: exposure ±0.33,
// contrast +15, black and white toggled, or the white balance moved by 10 on
// the temperature scale (always custom afterwards).
void apply_quick_fix(settings::Settings& settings, QuickFix fix);
// A quick fix on the target photos, labelled with the button's text; Auto is
// the automatic tone.
void quick_fix(Editor& editor, QuickFix fix, const std::string& label);

// The remove button of a keyword chip: the keyword (ASCII case ignored) out of
// the target photos, "Keywords"; the sidebar's keyword counts are read again.
void remove_keyword(Editor& editor, std::string_view keyword);

// --- Looks ---------------------------------------------------------------------------

// A look of the info panel's looks menu on the target photos: a built-in
// look by its id at full strength, or "user:{index}" a saved look's groups.
void apply_look_to_selection(Editor& editor, std::string_view look_id, const std::string& display_name);
// The look-strength slider (0..100): the pending look again at this
// strength, measured from the photo before the look, "look-strength".
void look_strength(Editor& editor, double slider_value, const std::string& display_name);
// A row of the saved looks list: its groups onto the shown photo, "user-look".
void apply_saved_look(Editor& editor, std::size_t index);

// --- Develop panel -------------------------------------------------------------------

// Stores a slider's shown value into the settings.
using SliderSetter = std::function<void(settings::Settings& settings, float value)>;
// A develop slider: its id is the merge key, its shown name the label;
// "exposure" and "shadows" count as practising "brighten".
void develop_slider(Editor& editor, std::string_view id, const std::string& shown_name, float value,
                    const SliderSetter& setter);

enum class MixerList : std::uint8_t { Hue, Saturation, Luminance, BlackWhite };
// A colour-mixer band slider ("hue-2", "sat-2", "lum-2", "bw-2"): all bands of
// one list share the merge key "hue", "sat", "lum" or "bw".
void mixer_band(Editor& editor, MixerList list, int band, float value);

// The curve editor's new points for the channel the editor shows.
void tone_curve(Editor& editor, std::vector<settings::Point> points);
// The grading wheel (hue, saturation) and luminance of the range shown.
void grading_wheel(Editor& editor, float hue, float saturation);
void grading_luminance(Editor& editor, float luminance);
// Colour or black and white; black and white counts as practising "bw".
void treatment(Editor& editor, bool black_white);
void remove_fringes(Editor& editor, bool on);

enum class QuickButton : std::uint8_t { Shadows, Sky, Straighten };
// "quick-shadows" brightens the shadows ("Brighten shadows", "quick"),
// "quick-sky" applies the built-in look "bluer_sky", "quick-straighten"
// levels the photo.
void quick_button(Editor& editor, QuickButton button);

// --- History and versions -------------------------------------------------------------

// A history row: the settings it kept, "Back to: {step}".
void history_entry(Editor& editor, const std::string& step_label, const settings::Settings& kept);
// "history-original": the default settings.
void back_to_original(Editor& editor);
// A snapshot row: its settings, "Version: {name}".
void snapshot_row(Editor& editor, const std::string& name, const settings::Settings& kept);

}  // namespace photo_app::editor::commands
