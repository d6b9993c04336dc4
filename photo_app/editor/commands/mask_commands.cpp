/*
 * Edits the masks of the shown photo, each change going through edit_shown with a step name and a
 * merge key. Changes to a single mask use change_mask, which finds the mask by id within the
 * metadata handed to the edit, so no pointer to a mask is kept between steps. Duplicating and
 * deleting change the list itself and then update the selected mask. The slider table ties each
 * control's key to a field of the mask's local adjustments and to the scale between slider and
 * stored value.
 */
#include "photo_app/editor/commands/mask_commands.h"

#include <algorithm>
#include <array>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/masks/detect/detected_masks.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;
using settings::Local;
using settings::Mask;

// Both lists are joined before asking for an id, so one used only by a stored mask, or only by a
// mask in the working settings, counts as taken too.
std::uint32_t new_mask_id(std::span<const Mask> working, std::span<const Mask> stored) {
  std::vector<Mask> in_use(working.begin(), working.end());
  in_use.insert(in_use.end(), stored.begin(), stored.end());
  return masks::detect::next_mask_id(in_use);
}

namespace {

// The pointer refers into the vector and holds only until the vector grows or loses elements. It
// is null when no mask has the id.
Mask* first_match(std::vector<Mask>& masks, std::uint32_t id) {
  const auto found = std::find_if(masks.begin(), masks.end(), [id](const Mask& m) { return m.id == id; });
  return found == masks.end() ? nullptr : &*found;
}

// One change of the first mask with the id, as the step "Mask".
void change_mask(Editor& editor, std::uint32_t id, std::string merge_key, std::function<void(Mask&)> change) {
  edit_shown(editor, text_of(CommandText::Mask), std::move(merge_key),
             [id, change = std::move(change)](std::int64_t, lib::PhotoMeta& meta) {
               // The lookup happens inside the edit, on the metadata being changed; when the id is
               // not there, that metadata stays as it is.
               if (Mask* mask = first_match(meta.settings.masks, id)) change(*mask);
             });
}

}  // namespace

void toggle_mask_visible(Editor& editor, std::uint32_t mask) {
  change_mask(editor, mask, "mask-visible", [](Mask& m) { m.visible = !m.visible; });
}

void toggle_mask_invert(Editor& editor, std::uint32_t mask) {
  change_mask(editor, mask, "mask-invert", [](Mask& m) { m.invert = !m.invert; });
}

void duplicate_mask(Editor& editor, std::uint32_t mask) {
  if (!editor.shown) return;
  // Without a library, or when loading the metadata fails, the stored list is empty and the new id
  // is chosen against the working masks alone.
  const std::vector<Mask> stored = editor.library ? lib::load_photo_meta(editor.library->catalog, editor.shown->photo_id)
                                                        .value_or(lib::PhotoMeta{})
                                                        .settings.masks
                                                  : std::vector<Mask>{};
  // Chosen before the edit, so that the copy made in the callback and the selection set afterwards
  // carry the same id.
  const std::uint32_t copy_id = new_mask_id(editor.shown->settings.masks, stored);
  edit_shown(editor, text_of(CommandText::MaskDuplicated), "mask-dup",
             [mask, copy_id](std::int64_t, lib::PhotoMeta& meta) {
               auto& masks = meta.settings.masks;
               const Mask* original = first_match(masks, mask);
               // A mask that is gone or a list already at kMaxMasks adds no copy.
               if (!original || masks.size() >= settings::kMaxMasks) return;
               // Copied into a local first, because push_back may move the vector's storage and
               // leave the original pointer dangling. The area is cloned and the id replaced
               // before the copy joins the list.
               Mask copy = *original;
               copy.area = settings::clone_area(original->area);
               copy.id = copy_id;
               masks.push_back(std::move(copy));
             });
  if (editor.shown) editor.shown->selected_mask = copy_id;
}

void delete_mask(Editor& editor, std::uint32_t mask) {
  edit_shown(editor, text_of(CommandText::MaskDeleted), "mask-delete", [mask](std::int64_t, lib::PhotoMeta& meta) {
    // Removes every mask with the id, while change_mask touches only the first.
    std::erase_if(meta.settings.masks, [mask](const Mask& m) { return m.id == mask; });
  });
  // Cleared so that the panel does not go on naming a removed mask.
  if (editor.shown) editor.shown->selected_mask.reset();
}

void mask_feather(Editor& editor, std::uint32_t mask, double value) {
  change_mask(editor, mask, "mask-feather", [feather = static_cast<float>(value)](Mask& m) {
    // The pointer is null when the area is not radial, and the mask then keeps its values.
    if (auto* radial = m.area.get<settings::Area::Radial>()) radial->feather = feather;
  });
}

void mask_amount(Editor& editor, std::uint32_t mask, double value) {
  change_mask(editor, mask, "mask-amount", [amount = static_cast<float>(value)](Mask& m) { m.amount = amount; });
}

std::span<const LocalSlider> local_sliders() {
  // Static, because the returned span only points at the array and would dangle with an ordinary
  // local. The size is written out: a new row needs a higher count, and a count too high would
  // leave blank rows at the end.
  static constexpr std::array<LocalSlider, 13> kSliders{{
      {"l-exposure", &Local::exposure, -80, 80, 20},
      {"l-contrast", &Local::contrast, -100, 100, 1},
      {"l-highlights", &Local::highlights, -100, 100, 1},
      {"l-shadows", &Local::shadows, -100, 100, 1},
      {"l-whites", &Local::whites, -100, 100, 1},
      {"l-blacks", &Local::blacks, -100, 100, 1},
      {"l-temperature", &Local::temperature, -100, 100, 1},
      {"l-tint", &Local::tint, -100, 100, 1},
      {"l-saturation", &Local::saturation, -100, 100, 1},
      {"l-texture", &Local::texture, -100, 100, 1},
      {"l-clarity", &Local::clarity, -100, 100, 1},
      {"l-dehaze", &Local::dehaze, -100, 100, 1},
      {"l-sharpness", &Local::sharpness, -100, 100, 1},
  }};
  return kSliders;
}

void local_slider(Editor& editor, std::uint32_t mask, std::string_view key, double value) {
  const auto sliders = local_sliders();
  const auto slider = std::find_if(sliders.begin(), sliders.end(), [key](const LocalSlider& s) { return s.key == key; });
  // An unknown key makes no edit at all.
  if (slider == sliders.end()) return;
  // Exposure has scale 20, so a slider value of 40 is stored as 2.0 and the ends at 80 and -80 as
  // 4 and -4. The other rows have scale 1 and store the value unchanged.
  const float stored = static_cast<float>(value / slider->scale);
  // The key becomes part of the merge key, for example mask-l-exposure, so changes of different
  // sliders carry different merge keys.
  change_mask(editor, mask, "mask-" + std::string(key),
              [field = slider->field, stored](Mask& m) { m.adjust.*field = stored; });
}

}  // namespace photo_app::editor::commands
