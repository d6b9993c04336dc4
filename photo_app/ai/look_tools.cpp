/*
 * Prepares two edits that wait for approval: a built-in look and a measured tone. apply_look needs
 * no measuring, so it hands pending_edit a function that changes one photo's settings. auto_tone
 * takes three stages: the start step reads rows in the window, a background task measures them,
 * and the apply step is posted back to the editor. The library path, the ids and the reply slot
 * travel through all of these stages, and the library is checked again because it may change in
 * between.
 */
#include "photo_app/ai/look_tools.h"

#include <utility>
#include <vector>

#include "photo_app/ai/edit_step.h"
#include "photo_app/ai/texts.h"
#include "photo_app/develop/auto_tone.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/library/photo.h"
#include "photo_app/previews/renders.h"
#include "photo_app/settings/look_names.h"
#include "shell/language.h"
#include "shell/placeholders.h"

namespace photo_app::ai {

namespace lib = photo_app::library;

// The vibrance test comes before take_auto_tone, so it sees the photo's own value and nothing that
// call may leave in onto. A photo at 0 gets kAutoToneVibrance; for one at 20 this function adds no
// value of its own.
void take_measured_tone(const settings::Settings& measured, settings::Settings& onto) {
  // The measured record holds the vibrance the photo had when it was read.
  const bool had_vibrance = onto.vibrance != 0;
  editor::take_auto_tone(measured, onto);
  if (!had_vibrance) onto.vibrance = develop::kAutoToneVibrance;
}

ToolCallOutcome apply_look(editor::Editor& editor, const DispatchState& state, LookArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  if (!targets) return targets.error();
  std::optional<settings::BuiltinLook> look = settings::find_look(args.look);
  if (!look) return invalid_arguments("Unknown look; see the list in the tool's description.");
  auto strength = check_range(args.strength, "strength", 0, 100);
  if (!strength) return strength.error();
  // The first dereference opens the result, the second the optional inside it. A strength of 50
  // gives 0.5, and no strength means the full look, 1.0.
  const float fraction = *strength ? **strength / 100.0f : 1.0f;

  // A look without a display name in the current language is shown by its id. The label is filled
  // in before look moves into the closure below, as name can be a view of look->id.
  const std::string_view name = settings::look_display_name(look->id, shell::language_index()).value_or(look->id);
  std::string label = shell::fill_placeholders(ai_text(AiText::LookStep), {{"name", name}});
  return pending_edit(state, std::move(*targets), std::move(label),
                      [look = std::move(*look), fraction](std::int64_t, lib::PhotoMeta& meta) {
                        meta.settings = settings::apply_look(look, meta.settings, fraction);
                      });
}

ToolCallOutcome auto_tone(editor::Editor& editor, const DispatchState& state, IdsArgs args) {
  auto targets = resolve_target_ids(editor, args.ids);
  if (!targets) return targets.error();
  // A tighter limit on top of the 1000 in resolve_target_ids, as each photo has to be measured: 51
  // ids pass there and are refused here.
  if (targets->size() > kMaxAutoToneTargets)
    return invalid_arguments("At most " + std::to_string(kMaxAutoToneTargets) + " photos at once.");
  const std::string label(editor::editor_text(editor::EditorText::Auto));
  ApprovalPreview preview = approval_preview(label, state.library_name, targets->size());
  WindowStep step(state.window.editor,
                  [change = AutoToneChange{state.library_path, std::move(*targets)}](
                      editor::Editor& e, const ResultSlot& reply) { auto_tone_start_step(e, reply, change); });
  return PendingChange{std::move(preview), std::move(step)};
}

void auto_tone_start_step(editor::Editor& editor, const ResultSlot& reply, AutoToneChange change) {
  if (!same_library(editor, change.library)) {
    finish_tool_call(reply, tool_failed(std::string(kLibraryGone)));
    return;
  }
  std::vector<previews::AutoToneItem> items;
  items.reserve(change.ids.size());
  // An id whose row is gone by now is left out of the measuring without failing the call. It stays
  // in change.ids and simply has no entry in the measured map.
  for (std::int64_t id : change.ids)
    if (auto row = lib::load_photo_row(editor.library->catalog, id))
      items.push_back(previews::AutoToneItem{row->path, id, std::move(row->meta.settings)});
  // The task works on copied paths and settings and does not touch the editor, which belongs to
  // the window's thread. The window is held as a QPointer because it may close while the photos
  // are measured. The lambda is mutable so that its captures can be moved on to the second step.
  editor.host().run_in_background([window = QPointer<editor::Editor>(&editor), items = std::move(items),
                                   change = std::move(change), reply]() mutable {
    std::map<std::int64_t, settings::Settings> measured = previews::auto_tone_map(items);
    editor::post_to_editor(std::move(window), [change = std::move(change), reply = std::move(reply),
                                               measured = std::move(measured)](editor::Editor& e) {
      auto_tone_apply_step(e, reply, change, measured);
    });
  });
}

void auto_tone_apply_step(editor::Editor& editor, const ResultSlot& reply, const AutoToneChange& change,
                          const std::map<std::int64_t, settings::Settings>& measured) {
  // The library is compared once more through change.library, this time with an answer that says
  // the measuring was cut short.
  run_ai_edit_step(editor, reply, change.library, change.ids, editor::editor_text(editor::EditorText::Auto),
                   kMeasuredLibraryGone, [&measured](std::int64_t id, lib::PhotoMeta& meta) {
                     // A photo without a measurement keeps its settings as they are.
                     if (auto found = measured.find(id); found != measured.end())
                       take_measured_tone(found->second, meta.settings);
                   });
}

}  // namespace photo_app::ai
