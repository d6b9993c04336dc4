/*
 * Runs the red-eye search and the people or subject detection on background threads and turns
 * their answers into edits of the shown photo. Starting one sets the photo's detecting flag, which
 * blocks a second start, and stamps the photo with a fresh serial. The answer returns through
 * post_to_editor with that ticket, and the result function acts on it only if the ticket still
 * matches; it then clears the flag and stores what was found through edit_shown. A mask request
 * may first take a detour through a model download, after which it is planned again from the
 * start.
 */
#include "photo_app/editor/commands/analysis_results.h"

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/commands/develop_commands.h"
#include "photo_app/editor/commands/texts.h"
#include "photo_app/editor/update.h"
#include "shell/placeholders.h"

namespace photo_app::editor::commands {

namespace lib = photo_app::library;
namespace detect = photo_app::masks::detect;

namespace {

// Also notifies, so callers set their state first and need no notify of their own afterwards.
void show(Editor& editor, std::string text) {
  editor.host().show_status(StatusNote{std::move(text), false, {}, {}});
  editor.notify();
}

// Empty without a shown photo. An empty optional never equals a ticket, so comparing the two also
// rejects answers that arrive after the photo was closed.
std::optional<detect::DetectionTicket> shown_ticket(const Editor& editor) {
  if (!editor.shown) return std::nullopt;
  return detect::DetectionTicket{editor.shown->photo_id, editor.shown->detection_serial};
}

// Marks the shown photo busy under a new ticket and says so.
detect::DetectionTicket start_analysis(Editor& editor) {
  // The caller must have checked editor.shown. The counter belongs to the Editor and not to the
  // photo, so a repeat analysis gets a new number: if photo 12 was analysed under serial 4 and is
  // analysed again under 5, a late answer carrying 4 no longer matches.
  editor.shown->detecting = true;
  editor.shown->detection_serial = ++editor.detection_serials;
  show(editor, std::string(detect::detect_text(detect::DetectText::LookingAtPhoto)));
  return *shown_ticket(editor);
}

// The host's background threads; the starters hand their work over at once.
detect::BackgroundRunner runner(Editor& editor) {
  // The lambda holds the host by reference, so it must not be kept longer than the host lives.
  return [&host = editor.host()](std::function<void()> work) { host.run_in_background(std::move(work)); };
}

}  // namespace

void find_red_eyes(Editor& editor) {
  // editor.shown is tested first because the other tests dereference it. The image must exist as
  // it is handed to the search below.
  if (!editor.shown || editor.shown->detecting || !editor.shown->preview || !editor.shown->preview->image) return;
  const detect::DetectionTicket ticket = start_analysis(editor);
  // The search runs on a worker thread with its own reference to the
  // preview; only the answer comes back to the window thread.
  detect::start_red_eye_search(editor.shown->preview->image, ticket, runner(editor),
                               [weak = QPointer<Editor>(&editor)](RedEyeAnswer answer) {
                                 // The Editor may be gone by the time the search ends, so the
                                 // callback holds a QPointer and not a reference. The answer is
                                 // moved into the posted function, which outlives this callback.
                                 post_to_editor(weak, [answer = std::move(answer)](Editor& e) {
                                   red_eye_result(e, answer);
                                 });
                               });
}

void red_eye_result(Editor& editor, const RedEyeAnswer& answer) {
  if (shown_ticket(editor) != answer.ticket) return;
  // Cleared only after the ticket matched; an outdated answer would otherwise end the analysis
  // that replaced it.
  editor.shown->detecting = false;
  if (answer.marks.empty()) {
    show(editor, text_of(CommandText::NoRedEyes));
    return;
  }
  edit_shown(editor, text_of(CommandText::RedEyesFixedStep), "red-eyes",
             [marks = answer.marks](std::int64_t, lib::PhotoMeta& meta) {
               auto& spots = meta.settings.spots;
               for (const detect::RedEyeMark& eye : marks) {
                 // Tested before each insertion, so a nearly full list takes as many as fit: with
                 // 254 spots and a limit of 256, four marks add two, while the message below still
                 // says 4.
                 if (spots.size() >= settings::kMaxSpots) break;
                 // The eye's position fills both coordinate pairs of the spot, so the two
                 // coincide.
                 spots.push_back(
                     settings::Spot{eye.x, eye.y, eye.radius, eye.x, eye.y, settings::SpotMode::RedEye, 50, 100});
               }
             });
  const std::string n = std::to_string(answer.marks.size());
  show(editor, shell::fill_placeholders(command_text(CommandText::RedEyesFixed), {{"n", n}}));
}

// Collects the facts, lets plan_detected_mask choose the step and then carries it out. What can be
// recognised comes from the model manager when the host has one, otherwise from the system's own
// recognition for the given target.
void generate_detected_mask(Editor& editor, DetectTarget target) {
  CommandHost& host = command_host(editor);
  shell::ml::ModelManager* models = host.model_manager();
  detect::RecognitionMeans means;
  if (models) {
    means = detect::recognition_means(target, *models);
  } else {
    const detect::SystemRecognition& system = detect::system_recognition();
    means.built_in = target == DetectTarget::People ? system.people_available() : system.subject_available();
  }
  const bool shown = editor.shown.has_value();
  // Each later test is guarded by shown, so nothing is dereferenced when no photo is open.
  const detect::DetectStep step = detect::plan_detected_mask(
      {shown, shown && editor.shown->detecting, shown && editor.shown->preview && editor.shown->preview->image},
      means);
  switch (step) {
    case detect::DetectStep::Nothing:
      return;
    case detect::DetectStep::NoRecognition:
      show(editor, std::string(detect::detect_text(detect::DetectText::NoRecognition)));
      return;
    case detect::DetectStep::AskForModel:
      // No ticket is taken yet, so once the download ends the detection runs on whichever photo is
      // shown by then. Only the target is remembered. When the model did not become ready, the
      // callback does nothing. This step uses models without a test, so the plan may choose it
      // only when there is a manager.
      models->request_model(
          detect::model_id_for(target),
          shell::ml::ModelWaiter{host.model_window(), [weak = QPointer<Editor>(&editor), target](
                                                          bool ready, shell::ml::ModelWindow&) {
                                   if (ready)
                                     defer_editor_update(weak, [target](Editor& e) {
                                       detected_mask_after_download(e, target);
                                     });
                                 }});
      return;
    case detect::DetectStep::StartJob: {
      const detect::DetectionTicket ticket = start_analysis(editor);
      detect::start_mask_detection(editor.shown->preview->image, target, ticket, runner(editor),
                                   [weak = QPointer<Editor>(&editor)](DetectionAnswer answer) {
                                     post_to_editor(weak, [answer = std::move(answer)](Editor& e) {
                                       detected_mask_result(e, answer);
                                     });
                                   });
      return;
    }
  }
}

namespace {

// A running download of the model is cancelled: true when there was one.
bool cancel_running_download(shell::ml::ModelManager* models, std::string_view id) {
  if (!models) return false;
  const auto& statuses = models->state().statuses;
  const auto status = statuses.find(id);
  // Only a download in progress counts. A model with no status entry, or in another state, gives
  // false, and the caller goes on to its own message.
  if (status == statuses.end() || status->second.state != shell::ml::ModelStatus::State::Downloading) return false;
  models->cancel_model_download(id);
  return true;
}

}  // namespace

void detected_mask_result(Editor& editor, const DetectionAnswer& answer) {
  const detect::AnswerStep step = detect::plan_detected_answer(
      shown_ticket(editor), answer, editor.shown ? editor.shown->settings.masks.size() : 0);
  // Dropping must come before anything touches editor.shown, which may be empty here, and before
  // the busy flag, which may belong to a newer analysis.
  if (step == detect::AnswerStep::Drop) return;
  editor.shown->detecting = false;
  if (step == detect::AnswerStep::TooMany) return;
  const std::string_view model = detect::model_id_for(answer.target);
  if (step == detect::AnswerStep::NothingFound) {
    // Tried in order, and the first that applies ends the handling: reporting a damaged model,
    // cancelling its download, then the plain message. Without a model manager only the message
    // remains.
    shell::ml::ModelManager* models = command_host(editor).model_manager();
    if (models && models->report_damaged_model(model)) return;
    if (cancel_running_download(models, model)) return;
    show(editor, std::string(detect::nothing_found_text(answer.target)));
    return;
  }
  // The id is one past every id in use, in the working settings and the
  // stored record alike, so the new mask never repeats a stored one.
  std::vector<settings::Mask> in_use = editor.shown->settings.masks;
  // If the stored record cannot be loaded, the working masks alone decide the id. With working ids
  // 1 and 2 and stored ids 1 to 3, the new mask gets 4.
  if (editor.library)
    if (auto stored = lib::load_photo_meta(editor.library->catalog, answer.ticket.photo_id))
      in_use.insert(in_use.end(), stored->settings.masks.begin(), stored->settings.masks.end());
  settings::Mask mask = detect::new_detected_mask(in_use, *answer.mask, answer.target);
  // Read now, because the mask is moved into the lambda below.
  const std::uint32_t id = mask.id;
  edit_shown(editor, text_of(CommandText::MaskAdded), "mask-add",
             [mask = std::move(mask)](std::int64_t, lib::PhotoMeta& meta) {
               // The limit is tested again on the record being edited, since the earlier count
               // came from the working settings in editor.shown.
               if (meta.settings.masks.size() < settings::kMaxMasks) meta.settings.masks.push_back(mask);
             });
  if (editor.shown) editor.shown->selected_mask = id;
  show(editor, std::string(detect::detect_text(detect::DetectText::MaskAdded)));
}

void detected_mask_after_download(Editor& editor, DetectTarget target) {
  shell::ml::ModelManager* models = command_host(editor).model_manager();
  // Asked again at this point because the call was deferred after the download reported ready.
  // generate_detected_mask then repeats its checks, so it does nothing if the photo was closed or
  // became busy meanwhile.
  if (models && models->model_ready(detect::model_id_for(target))) {
    generate_detected_mask(editor, target);
    return;
  }
  show(editor, std::string(detect::detect_text(detect::DetectText::NoRecognition)));
}

}  // namespace photo_app::editor::commands
