#pragma once
// What the masks panel shows, as plain records: its five add buttons with
// the recognition test of the two detected kinds, the kind word of each
// mask row, and every slider of the selected mask (softness, brush, amount
// and the thirteen local sliders) with its label, range and the value it
// shows for the stored one.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/panels/develop_sliders.h"
#include "photo_app/editor/panels/panel_texts.h"
#include "photo_app/masks/area.h"
#include "photo_app/settings/settings.h"

namespace shell::ml {
class ModelManager;
}

namespace photo_app::editor::panels {

using commands::MaskKind;

struct AddMaskChoice {
  MaskKind kind;
  PanelText label;  // the detected kinds are labelled like their masks ("Subject", "People")
  std::string_view icon;
  std::optional<masks::DetectTarget> finder;
};
// Gradient, Circle, Brush, Subject, People.
std::span<const AddMaskChoice> add_mask_choices();

struct AddMaskButton {
  std::string id;     // "add-mask-{kind}"
  std::string label;
  std::string icon;
  std::optional<std::string> tip;  // the detected kinds' tooltip text, titled with the label
  bool enabled = true;
};
// `recognisable`: this computer has a means to find the choice's target;
// `detecting`: a recognition job runs for the shown photo.
AddMaskButton add_mask_button(const AddMaskChoice& choice, bool recognisable, bool detecting);

// Whether this computer can find the target: its built-in recognition, or a
// model of the manifest that fits it (downloaded or not).
bool can_recognise(masks::DetectTarget target, const shell::ml::ModelManager* models);

// The word of a mask row for its area: "Gradient", "Circle", "Brush",
// "Subject" or "People".
std::string area_kind_word(const masks::Area& area);

// --- Sliders of the selected mask -----------------------------------------------------

struct LocalSliderRow {
  const commands::LocalSlider* slider;  // key, field and scale of the commands
  SliderRow row;
};
// The thirteen local sliders in their order, showing `adjust` (exposure in
// twentieths of a stop).
std::vector<LocalSliderRow> local_slider_rows(const settings::Local& adjust, bool pro_names);
// The value a local slider shows for a stored value, and the other way round.
double local_slider_value(const commands::LocalSlider& slider, float stored);
float local_stored_value(const commands::LocalSlider& slider, double shown);

SliderRow mask_feather_row(float feather, bool pro_names);  // "mask-feather", 0..100, reset 50
SliderRow mask_amount_row(float amount, bool pro_names);    // "mask-amount", 0..100, reset 100
SliderRow brush_size_row(float brush_size);                 // "brush-size", size × 100, 0.5..40, one decimal
SliderRow brush_feather_row(float brush_feather);           // "brush-feather", 0..100, reset 60

}  // namespace photo_app::editor::panels
