/*
 * Turns the crop and spot controls into edits of the shown photo. Each function packs its change
 * into a lambda and hands it to edit_shown with a label and a merge key, so without a shown photo
 * no settings change. Spots are addressed by their position in the photo's list, and that position
 * is checked only when the change runs.
 */
#include "photo_app/editor/commands/crop_spot_commands.h"

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/texts.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

void reset_crop(Editor& editor) {
  edit_shown(editor, std::string(editor_text(EditorText::Crop)), "crop-reset",
             [](std::int64_t, lib::PhotoMeta& meta) { meta.settings.crop = settings::Crop{}; });
}

namespace {

// A missing or outdated index leaves the settings as they are: with three spots, index 3 fails the
// size test and `change` is not called.
void change_spot(Editor& editor, std::optional<std::size_t> spot, std::string merge_key,
                 std::function<void(settings::Spot&)> change) {
  edit_shown(editor, text_of(CommandText::SpotChanged), std::move(merge_key),
             [spot, change = std::move(change)](std::int64_t, lib::PhotoMeta& meta) {
               if (spot && *spot < meta.settings.spots.size()) change(meta.settings.spots[*spot]);
             });
}

}  // namespace

void spot_feather(Editor& editor, std::optional<std::size_t> spot, double value) {
  change_spot(editor, spot, "spot-feather", [v = static_cast<float>(value)](settings::Spot& s) { s.feather = v; });
}

void spot_opacity(Editor& editor, std::optional<std::size_t> spot, double value) {
  change_spot(editor, spot, "spot-opacity", [v = static_cast<float>(value)](settings::Spot& s) { s.opacity = v; });
}

void delete_spot(Editor& editor, std::optional<std::size_t> spot) {
  edit_shown(editor, text_of(CommandText::SpotDeleted), "spot-delete", [spot](std::int64_t, lib::PhotoMeta& meta) {
    auto& spots = meta.settings.spots;
    // Later spots move down by one: after erasing index 1 of three, the former index 2 is index 1.
    if (spot && *spot < spots.size()) spots.erase(spots.begin() + static_cast<std::ptrdiff_t>(*spot));
  });
  // The selection is an index too, so keeping it would point at the spot that moved into the gap.
  if (editor.shown) editor.shown->selected_spot.reset();
}

void remove_spots(Editor& editor) {
  edit_shown(editor, text_of(CommandText::SpotsCleared), "spots-clear",
             [](std::int64_t, lib::PhotoMeta& meta) { meta.settings.spots.clear(); });
}

}  // namespace photo_app::editor::commands
