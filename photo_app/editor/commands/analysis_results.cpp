#include "photo_app/editor/commands/analysis_results.h"

#include <memory>

#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/mask_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/update.h"
#include "photo_app/masks/pack.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;

namespace {

void show(Editor& editor, CommandText text) {
  editor.host().show_status(StatusNote{text_of(text), false, {}, {}});
  editor.notify();
}

// Whether the answer belongs to the photo shown now; only then does it end
// the shown photo's analysis.
bool answer_for_shown(Editor& editor, std::int64_t photo_id) {
  if (!editor.shown || editor.shown->photo_id != photo_id) return false;
  editor.shown->detecting = false;
  return true;
}

}  // namespace

void find_red_eyes(Editor& editor) {
  if (!editor.shown || editor.shown->detecting || !editor.shown->preview || !editor.shown->preview->image) return;
  editor.shown->detecting = true;
  show(editor, CommandText::LookingAtPhoto);
  const std::int64_t photo_id = editor.shown->photo_id;
  // The search runs on a worker thread with its own references to the
  // preview and the host; only its answer comes back to the window thread.
  auto host = std::dynamic_pointer_cast<const CommandHost>(editor.shared_host());
  editor.host().run_in_background(
      [weak = QPointer<Editor>(&editor), preview = editor.shown->preview->image, host, photo_id] {
        std::vector<RedEye> eyes = host ? host->search_red_eyes(*preview) : std::vector<RedEye>{};
        post_to_editor(weak, [eyes = std::move(eyes), photo_id](Editor& e) { red_eye_result(e, photo_id, eyes); });
      });
}

void red_eye_result(Editor& editor, std::int64_t photo_id, const std::vector<RedEye>& eyes) {
  if (!answer_for_shown(editor, photo_id)) return;
  if (eyes.empty()) {
    show(editor, CommandText::NoRedEyes);
    return;
  }
  edit_shown(editor, text_of(CommandText::RedEyesFixedStep), "red-eyes", [eyes](std::int64_t, lib::PhotoMeta& meta) {
    auto& spots = meta.settings.spots;
    for (const RedEye& eye : eyes) {
      if (spots.size() >= settings::kMaxSpots) break;
      spots.push_back(settings::Spot{eye.x, eye.y, eye.radius, eye.x, eye.y, settings::SpotMode::RedEye, 50, 100});
    }
  });
  const std::string n = std::to_string(eyes.size());
  editor.host().show_status(
      StatusNote{shell::fill_placeholders(command_text(CommandText::RedEyesFixed), {{"n", n}}), false, {}, {}});
  editor.notify();
}

std::string_view model_id(DetectedKind kind) { return kind == DetectedKind::People ? "people" : "subject"; }

void detected_mask_result(Editor& editor, std::int64_t photo_id, DetectedKind kind,
                          std::optional<CoverageMap> found) {
  if (!answer_for_shown(editor, photo_id)) return;
  if (!found) {
    if (command_host(editor).cancel_model_download(model_id(kind))) return;
    show(editor, kind == DetectedKind::People ? CommandText::NoPeople : CommandText::NoSubject);
    return;
  }
  const std::vector<settings::Mask>& working = editor.shown->settings.masks;
  if (working.size() >= settings::kMaxMasks) return;
  const std::vector<settings::Mask> stored =
      editor.library
          ? lib::load_photo_meta(editor.library->catalog, photo_id).value_or(lib::PhotoMeta{}).settings.masks
          : std::vector<settings::Mask>{};
  settings::Mask mask;
  mask.id = new_mask_id(working, stored);
  mask.name = text_of(kind == DetectedKind::People ? CommandText::PeopleLabel : CommandText::SubjectLabel) + " " +
              std::to_string(mask.id);
  mask.area = settings::Area::Detected{
      kind == DetectedKind::People ? settings::DetectTarget::People : settings::DetectTarget::Subject, found->width,
      found->height, settings::pack_mask(found->coverage)};
  mask.invert = false;
  mask.visible = true;
  mask.amount = 100;
  const std::uint32_t id = mask.id;
  edit_shown(editor, text_of(CommandText::MaskAdded), "mask-add",
             [mask = std::move(mask)](std::int64_t, lib::PhotoMeta& meta) {
               if (meta.settings.masks.size() < settings::kMaxMasks) meta.settings.masks.push_back(mask);
             });
  if (editor.shown) editor.shown->selected_mask = id;
  show(editor, CommandText::FoundAutomatically);
}

void detected_mask_after_download(Editor& editor, std::string_view model, DetectedKind kind) {
  CommandHost& host = command_host(editor);
  if (host.model_ready(model)) {
    host.generate_detected_mask(editor, kind == DetectedKind::People ? MaskKind::People : MaskKind::Subject);
    return;
  }
  show(editor, CommandText::NoRecognition);
}

}  // namespace photo_app::editor::commands
