/*
 * Adds a mask to the shown photo, up to the limit of kMaxMasks. Subject and People masks are
 * handed to detection; the other kinds start from fixed default shapes, are written through
 * edit_shown and then become the selected mask.
 */
#include "photo_app/editor/panels/add_mask.h"

#include "photo_app/editor/commands/analysis_results.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/panels/masks_model.h"

namespace photo_app::editor::panels {

using commands::MaskKind;

settings::Mask new_mask(MaskKind kind, std::uint32_t id) {
  settings::Mask mask;
  mask.id = id;
  PanelText word = PanelText::Circle;
  switch (kind) {
    case MaskKind::Gradient:
      word = PanelText::Gradient;
      mask.area = masks::Area::Linear{0.5f, 0.0f, 0.5f, 0.45f};
      mask.adjust.exposure = -0.5f;
      break;
    case MaskKind::Brush:
      word = PanelText::Brush;
      mask.area = masks::Area::Brush{};
      break;
    // Circle ends up here, and so would Subject and People, which add_mask sends elsewhere before
    // calling this.
    default:
      // Radii are fractions of the long side, so equal radii make a circle.
      mask.area = masks::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f};
      break;
  }
  // The name is the kind's word and the id, so a brush with id 3 gets the word for a brush
  // followed by "3".
  mask.name = panel_string(word) + " " + std::to_string(id);
  return mask;
}

void add_mask(Editor& editor, MaskKind kind) {
  if (!editor.shown) return;
  if (editor.shown->settings.masks.size() >= settings::kMaxMasks) return;
  if (kind == MaskKind::Subject || kind == MaskKind::People) {
    commands::generate_detected_mask(editor, kind == MaskKind::People ? masks::DetectTarget::People
                                                                       : masks::DetectTarget::Subject);
    return;
  }
  // The new id has to be free in the working copy and in the stored record, as the two can differ.
  // A record that cannot be read counts as having no masks.
  const std::vector<settings::Mask> stored =
      editor.library
          ? library::load_photo_meta(editor.library->catalog, editor.shown->photo_id).value_or(library::PhotoMeta{}).settings.masks
          : std::vector<settings::Mask>{};
  const std::uint32_t id = commands::new_mask_id(editor.shown->settings.masks, stored);
  // The mask joins the record as stored, not the working copy.
  commands::edit_shown(editor, commands::text_of(commands::CommandText::MaskAdded), "mask-add",
                       [mask = new_mask(kind, id)](std::int64_t, library::PhotoMeta& meta) {
                         // The limit is checked again here because the stored record may hold more
                         // masks than the working copy.
                         if (meta.settings.masks.size() < settings::kMaxMasks) meta.settings.masks.push_back(mask);
                       });
  if (editor.shown) editor.shown->selected_mask = id;
  editor.notify();
}

}  // namespace photo_app::editor::panels
