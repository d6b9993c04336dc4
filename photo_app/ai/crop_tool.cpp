/*
 * Checks the crop edges and angle of a call and packs them into a pending edit for a single photo.
 * Each value is optional, and one left out keeps what the photo already has.
 */
#include "photo_app/ai/crop_tool.h"

#include "photo_app/ai/edit_step.h"
#include "photo_app/editor/texts.h"

namespace photo_app::ai {

// Edges are replaced one by one: giving only left 0.2 to a photo cropped at right 0.9 leaves right
// at 0.9.
void apply_crop_change(const CropChange& change, settings::Settings& s) {
  if (change.left) s.crop.left = *change.left;
  if (change.top) s.crop.top = *change.top;
  if (change.right) s.crop.right = *change.right;
  if (change.bottom) s.crop.bottom = *change.bottom;
  if (change.angle) s.crop.angle = *change.angle;
}

ToolCallOutcome crop_straighten(editor::Editor& editor, const DispatchState& state, CropArgs args) {
  auto targets = resolve_target_ids(editor, PhotoIds{args.id});
  if (!targets) return targets.error();
  const CropChange change{args.left, args.top, args.right, args.bottom, args.angle};
  struct Bound {
    const char* name;
    std::optional<float> value;
    float low, high;
  };
  // The edges may cross: a box too narrow becomes the whole photo when stored.
  for (const Bound& b : {Bound{"left", change.left, 0, 1}, Bound{"top", change.top, 0, 1},
                         Bound{"right", change.right, 0, 1}, Bound{"bottom", change.bottom, 0, 1},
                         Bound{"angle", change.angle, -45, 45}}) {
    // Each bound is checked on its own, and the first one refused ends the call before a pending
    // change exists.
    auto checked = check_range(b.value, b.name, b.low, b.high);
    if (!checked) return checked.error();
  }
  return pending_edit(state, std::move(*targets), std::string(editor::editor_text(editor::EditorText::Crop)),
                      [change](std::int64_t, library::PhotoMeta& meta) { apply_crop_change(change, meta.settings); });
}

}  // namespace photo_app::ai
