/*
 * Builds the slider records and wording of the spot and red-eye options from the values passed in,
 * keeping nothing between calls. The three row builders share one helper and differ in id, label,
 * range and value. The chosen index and the count depend on the settings' spot list.
 */
#include "photo_app/editor/panels/spot_model.h"

#include "photo_app/editor/panels/panel_texts.h"
#include "shell/placeholders.h"

namespace photo_app::editor::panels {
namespace {

SliderRow plain_row(std::string id, std::string label, SliderRange range, double value) {
  SliderRow row;
  row.id = std::move(id);
  row.label = std::move(label);
  row.range = range;
  row.value = value;
  return row;
}

}  // namespace

SpotTexts spot_texts(EditTool tool) {
  if (tool == EditTool::RedEye) return {panel_string(PanelText::RedEyesTitle), panel_string(PanelText::RedEyesHint)};
  return {panel_string(PanelText::SpotsTitle), panel_string(PanelText::SpotsHint)};
}

SliderRow spot_size_row(float spot_size) {
  // A size of 0.025 shows as 25, so a value read back from this slider has to be divided by 1000.
  return plain_row("spot-size", panel_string(PanelText::SpotSize), {3, 150, 25, 1, 0, std::nullopt},
                   double(spot_size) * 1000);
}

SliderRow spot_feather_row(float feather) {
  return plain_row("spot-feather", std::string(develop_text(DevelopText::Softness)), {0, 100, 50, 1, 0, std::nullopt},
                   feather);
}

SliderRow spot_opacity_row(float opacity) {
  return plain_row("spot-opacity", panel_string(PanelText::Strength), {0, 100, 100, 1, 0, std::nullopt}, opacity);
}

std::optional<std::size_t> chosen_spot(const settings::Settings& settings, std::optional<std::size_t> selected) {
  // An index can outlive its spot: with two spots, 0 and 1 pass, while 2 counts as no choice.
  if (selected && *selected < settings.spots.size()) return selected;
  return std::nullopt;
}

std::string spots_fixed_text(const settings::Settings& settings) {
  return shell::fill_placeholders(panel_text(PanelText::SpotsFixed), {{"n", std::to_string(settings.spots.size())}});
}

}  // namespace photo_app::editor::panels
