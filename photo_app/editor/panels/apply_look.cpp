/*
 * Tries a built-in look on the shown photo, or takes it off again, with each result written
 * through record_photo_edit. Editor::applied_look links one click to the next: it remembers the
 * look, the photo and the settings from before the run. A click computes from those settings and
 * records the edit, and only then replaces or clears that memory.
 */
#include "photo_app/editor/panels/apply_look.h"

#include "photo_app/editor/commands/texts.h"
#include "shell/placeholders.h"
#include "ui/components/looks.h"

namespace photo_app::editor::panels {

EditOutcome record_photo_edit(Editor& editor, std::int64_t photo_id, const settings::Settings& settings,
                              std::string label, std::string merge_key) {
  // The lambda holds settings by reference, so it may run only while the caller's object is alive.
  EditRequest request = EditRequest::for_ids({photo_id}, std::move(label),
                                             [&settings](std::int64_t, library::PhotoMeta& meta) { meta.settings = settings; });
  request.merge_key = std::move(merge_key);
  return apply_edit(editor, std::move(request));
}

bool black_and_white_look(std::string_view id) {
  return (id.size() >= 2 && id.starts_with("bw")) || id == "sepia" || id == "selenium" || id == "black_white";
}

void apply_look_to_photo(Editor& editor, const settings::BuiltinLook& look) {
  if (!editor.shown) return;
  const std::int64_t photo = editor.shown->photo_id;
  const bool same_photo = editor.applied_look && editor.applied_look->photo_id == photo;
  // With look A on the photo, a click on B computes from the settings before A. For another photo,
  // the current settings are the base.
  const settings::Settings base = same_photo ? editor.applied_look->before : editor.shown->settings;
  const bool second_click = same_photo && editor.applied_look->name == look.id;
  const std::string label = shell::fill_placeholders(commands::command_text(commands::CommandText::LookName),
                                                     {{"name", ui::components::look_display_name(look.id)}});
  if (second_click) {
    record_photo_edit(editor, photo, base, label, "look");
    editor.applied_look.reset();
    return;
  }
  record_photo_edit(editor, photo, settings::apply_look(look, base, 1.0f), label, "look");
  editor.applied_look = AppliedLook{look.id, photo, base, look.groups, 1.0f};
  editor.host().record_skill("look");
  if (black_and_white_look(look.id)) editor.host().record_skill("bw");
  editor.notify();
}

}  // namespace photo_app::editor::panels
