/*
 * Builds the records behind the masks controls: the add buttons, the word for an area's kind and
 * the slider rows. Add buttons come from a fixed table and are enabled according to what
 * can_recognise and the caller report. Local sliders pair the commands' list with a name table by
 * position, and their values pass through a scale between the stored and the shown form. Rows come
 * from slider_row when develop texts name them, or from own_row when the label or tooltip is the
 * panel's own. Nothing here keeps state.
 */
#include "photo_app/editor/panels/masks_model.h"

#include <array>

#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/masks/detect/detected_masks.h"
#include "photo_app/masks/detect/recognition.h"
#include "shell/ml/manager.h"

namespace photo_app::editor::panels {

namespace {

using T = DevelopText;

// The last two entries have a finder, so add_mask_button takes their label from target_label and
// never reads their PanelText; Count only fills the field. A new entry without a finder needs a
// real label.
constexpr std::array<AddMaskChoice, 5> kChoices{{
    {MaskKind::Gradient, PanelText::Gradient, "icons/spline.svg", std::nullopt},
    {MaskKind::Circle, PanelText::Circle, "icons/circle-dot.svg", std::nullopt},
    {MaskKind::Brush, PanelText::Brush, "icons/paintbrush.svg", std::nullopt},
    {MaskKind::Subject, PanelText::Count, "icons/focus.svg", masks::DetectTarget::Subject},
    {MaskKind::People, PanelText::Count, "icons/users.svg", masks::DetectTarget::People},
}};

std::string target_label(masks::DetectTarget target) {
  using masks::detect::DetectText;
  return std::string(masks::detect::detect_text(target == masks::DetectTarget::People ? DetectText::PeopleLabel
                                                                                      : DetectText::SubjectLabel));
}

// Holds the texts and the optional track style for one local slider. `key` repeats the command's
// key, but local_slider_rows tests it only to pick out the sharpness row.
struct LocalNames {
  std::string_view key;
  SliderNames names;
  std::optional<TrackStyle> track;
};

// Names by the commands' keys, in their order.
constexpr std::array<LocalNames, 13> kLocalNames{{
    {"l-exposure", {T::Brightness, T::Exposure, T::TipExposure}, std::nullopt},
    {"l-contrast", {T::Contrast, T::Contrast, T::TipContrast}, std::nullopt},
    {"l-highlights", {T::Highlights, T::Highlights, T::TipHighlights}, std::nullopt},
    {"l-shadows", {T::Shadows, T::Shadows, T::TipShadows}, std::nullopt},
    {"l-whites", {T::BrightestTones, T::Whites, T::TipWhites}, std::nullopt},
    {"l-blacks", {T::DarkestTones, T::Blacks, T::TipBlacks}, std::nullopt},
    {"l-temperature", {T::Warmth, T::Temperature, T::TipTemperature}, TrackStyle::Temperature},
    {"l-tint", {T::Tint, T::Tint, T::TipTint}, TrackStyle::Tint},
    {"l-saturation", {T::Saturation, T::Saturation, T::TipSaturation}, std::nullopt},
    {"l-texture", {T::FineDetail, T::Texture, T::TipTexture}, std::nullopt},
    {"l-clarity", {T::LocalContrast, T::Clarity, T::TipClarity}, std::nullopt},
    {"l-dehaze", {T::ClearHaze, T::Dehaze, T::TipDehaze}, std::nullopt},
    {"l-sharpness", {}, std::nullopt},  // the panel's own names
}};

// A row whose names come from the panel's own texts.
SliderRow own_row(std::string id, std::string plain, std::string industry, std::optional<std::string> tooltip,
                  SliderRange range, double value, bool pro_names) {
  // `other_name` is set only when there is a tooltip and the two names differ. With T::Softness as
  // plain and T::Feather as industry, the plain mode labels the row Softness and keeps Feather as
  // the other name; pro_names swaps them.
  SliderRow row;
  row.id = std::move(id);
  row.label = pro_names ? industry : plain;
  if (tooltip) {
    row.tooltip = std::move(*tooltip);
    if (plain != industry) row.other_name = pro_names ? plain : industry;
  }
  row.range = range;
  row.value = value;
  return row;
}

}  // namespace

std::span<const AddMaskChoice> add_mask_choices() { return kChoices; }

AddMaskButton add_mask_button(const AddMaskChoice& choice, bool recognisable, bool detecting) {
  AddMaskButton button;
  // The id comes from the numeric value of MaskKind, so reordering that enum changes the element
  // ids.
  button.id = "add-mask-" + std::to_string(static_cast<int>(choice.kind));
  button.icon = std::string(choice.icon);
  // Drawn shapes need no recognition, so they return here and ignore both flags.
  if (!choice.finder) {
    button.label = panel_string(choice.label);
    return button;
  }
  button.label = target_label(*choice.finder);
  // Missing recognition takes precedence over the target's own tip. A running detection disables
  // the button too but leaves that tip in place.
  const PanelText tip = !recognisable ? PanelText::NoRecognitionTip
                        : *choice.finder == masks::DetectTarget::People ? PanelText::PeopleTip
                                                                         : PanelText::SubjectTip;
  button.tip = panel_string(tip);
  button.enabled = recognisable && !detecting;
  return button;
}

bool can_recognise(masks::DetectTarget target, const shell::ml::ModelManager* models) {
  const bool built_in = target == masks::DetectTarget::People ? masks::detect::people_recognition_available()
                                                               : masks::detect::subject_recognition_available();
  // Built-in recognition settles the matter without the manager. Otherwise the answer depends on
  // the models, and a null manager counts as having none.
  if (built_in) return true;
  return models && masks::detect::recognition_means(target, *models).any();
}

std::string area_kind_word(const masks::Area& area) {
  if (area.is<masks::Area::Linear>()) return panel_string(PanelText::Gradient);
  if (area.is<masks::Area::Radial>()) return panel_string(PanelText::Circle);
  if (area.is<masks::Area::Brush>()) return panel_string(PanelText::Brush);
  // What is left is taken to be a Detected area, and the result of get is dereferenced without a
  // test. A new kind of area needs its own branch above.
  return target_label(area.get<masks::Area::Detected>()->what);
}

// This and local_stored_value are inverses: with a scale of 100, a stored 0.25 shows as 25, and 25
// goes back to 0.25. The scale must not be 0, as the way back divides by it.
double local_slider_value(const commands::LocalSlider& slider, float stored) { return double(stored) * slider.scale; }
float local_stored_value(const commands::LocalSlider& slider, double shown) {
  return static_cast<float>(shown / slider.scale);
}

std::vector<LocalSliderRow> local_slider_rows(const settings::Local& adjust, bool pro_names) {
  std::vector<LocalSliderRow> rows;
  const auto sliders = commands::local_sliders();
  // Sliders and names are matched by index alone, so a slider added or moved in the commands needs
  // the same change in kLocalNames, or later rows get wrong names. The loop ends with the shorter
  // list.
  for (std::size_t i = 0; i < sliders.size() && i < kLocalNames.size(); ++i) {
    const commands::LocalSlider& slider = sliders[i];
    const LocalNames& names = kLocalNames[i];
    SliderRange range{slider.min, slider.max, 0, 1, 0, names.track};
    // slider.field is a pointer to a member, which lets one loop read a different field of
    // `adjust` for each slider.
    const double value = local_slider_value(slider, adjust.*slider.field);
    // The sharpness entry has empty names in the table, so its texts must come from the panel.
    SliderRow row = names.key == "l-sharpness"
                        ? own_row(std::string(slider.key), panel_string(PanelText::Sharpness),
                                  panel_string(PanelText::Sharpness), panel_string(PanelText::SharpnessTip), range,
                                  value, pro_names)
                        : slider_row(std::string(slider.key), names.names, range, value, pro_names);
    // The row stores the slider's address, not a copy, so the commands' list must outlive the
    // rows.
    rows.push_back({&slider, std::move(row)});
  }
  return rows;
}

// The feather is shown as stored, without a scale, so the caller passes it in the row's own 0 to
// 100 range.
SliderRow mask_feather_row(float feather, bool pro_names) {
  return own_row("mask-feather", std::string(develop_text(T::Softness)), std::string(develop_text(T::Feather)),
                 panel_string(PanelText::MaskFeatherTip), {0, 100, 50, 1, 0, std::nullopt}, feather, pro_names);
}

SliderRow mask_amount_row(float amount, bool pro_names) {
  const std::string label = panel_string(PanelText::Amount);
  // The same label serves as both names, so pro_names changes nothing here and no other name is
  // set.
  return own_row("mask-amount", label, label, panel_string(PanelText::AmountTip), {0, 100, 100, 1, 0, std::nullopt},
                 amount, pro_names);
}

SliderRow brush_size_row(float brush_size) {
  const std::string label = panel_string(PanelText::BrushSize);
  // The size is stored as a fraction and shown times 100: 0.06 shows as 6, and the range of 0.5 to
  // 40 stands for 0.005 to 0.4. Code that writes a shown value back must divide by 100.
  return own_row("brush-size", label, label, std::nullopt, {0.5, 40, 6, 1, 1, std::nullopt}, double(brush_size) * 100,
                 false);
}

SliderRow brush_feather_row(float brush_feather) {
  const std::string label(develop_text(T::Softness));
  // Unlike the brush size, the feather is not multiplied. Without a tooltip the row gets no other
  // name, and with equal labels the final false has no effect.
  return own_row("brush-feather", label, label, std::nullopt, {0, 100, 60, 1, 0, std::nullopt}, brush_feather, false);
}

}  // namespace photo_app::editor::panels
