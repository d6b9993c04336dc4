/*
 * Maps the number of a start screen task to its id, its steps and its guide, and starts the task.
 * Each public function passes the number through task_kind first or hands it to one that does, so
 * the tables are indexed within range. The step tables are constants that live as long as the
 * program, which keeps the spans and string views handed out valid. Starting a task puts up the
 * guide first and then sends the main editor to the task's screen.
 */
#include "photo_app/editor/listeners/task_guides.h"

#include <array>

#include "photo_app/editor/commands/app_hooks.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/update.h"
#include "shell/settings/change.h"

namespace photo_app::editor::listeners {

namespace {

using T = ListenerText;

// Indexed by kind. The order must match the cases of guide_steps and the list of
// commands::start_tasks(), or a guide would get another task's title or steps.
constexpr std::array<std::string_view, 7> kTaskIds{"import", "pop", "dark", "straighten", "black-white", "instagram",
                                                   "best"};

// The ids may recur in several guides with another text: "crop" is StepCrop for straightening and
// StepCropFourByFive for Instagram.
constexpr GuideStep kImport[] = {
    {"import", T::StepImportFolder}, {"rate", T::StepRate}, {"keywords", T::StepKeyword}, {"album", T::StepAlbum}};
constexpr GuideStep kPop[] = {{"open", T::StepOpen},
                              {"auto", T::StepAuto},
                              {"look", T::StepLook},
                              {"compare", T::StepCompare},
                              {"export", T::StepExport}};
constexpr GuideStep kDark[] = {
    {"open", T::StepOpen}, {"brighten", T::StepBrighten}, {"compare", T::StepCompare}, {"export", T::StepExport}};
constexpr GuideStep kStraighten[] = {
    {"open", T::StepOpen}, {"straighten", T::StepStraighten}, {"crop", T::StepCrop}, {"export", T::StepExport}};
constexpr GuideStep kBlackWhite[] = {
    {"open", T::StepOpen}, {"bw", T::StepBlackWhite}, {"look", T::StepLook}, {"export", T::StepExport}};
constexpr GuideStep kInstagram[] = {
    {"open", T::StepOpen}, {"crop", T::StepCropFourByFive}, {"export", T::StepExportInstagram}};
constexpr GuideStep kBest[] = {
    {"rate", T::StepRate}, {"pick", T::StepPick}, {"compare", T::StepCompareTwo}, {"album", T::StepAlbum}};

// Guides are on unless the preferences say otherwise.
bool guides_wanted() {
  const shell::settings::PreferencesHandle& installed = shell::settings::installed_preferences();
  // Two things can be missing, the installed handle and the preferences behind it; in either case
  // the guide is shown.
  const shell::settings::Preferences* preferences = installed ? installed->as_preferences() : nullptr;
  return !preferences || preferences->show_guides;
}

}  // namespace

// Numbers outside 1 to 6 become 0, so 7 and -1 both mean import.
int task_kind(int kind) { return kind >= 1 && kind <= 6 ? kind : 0; }

std::string_view task_id(int kind) { return kTaskIds[static_cast<std::size_t>(task_kind(kind))]; }

std::span<const GuideStep> guide_steps(int kind) {
  switch (task_kind(kind)) {
    case 1: return kPop;
    case 2: return kDark;
    case 3: return kStraighten;
    case 4: return kBlackWhite;
    case 5: return kInstagram;
    case 6: return kBest;
    default: return kImport;
  }
}

// Title and step texts are looked up on each call, so a guide built after a change of language is
// in the new one.
shell::learn::Guide task_guide(int kind) {
  kind = task_kind(kind);
  shell::learn::Guide guide;
  guide.id = std::string(task_id(kind));
  guide.title = commands::start_tasks()[static_cast<std::size_t>(kind)].title;
  for (const GuideStep& step : guide_steps(kind)) guide.skills.emplace_back(step.id, text_of(step.text));
  return guide;
}

// The guide is started outside update_editor, so it does not depend on a main window being open.
void start_task_guide(int kind) {
  kind = task_kind(kind);
  if (guides_wanted()) shell::learn::start_guide(task_guide(kind));
  update_editor(QPointer<Editor>(main_editor()), [kind](Editor& e) { commands::start_screen_task(e, kind); });
}

// The action holds only the kind. It ignores the window it is given, since start_task_guide finds
// the main editor itself.
std::shared_ptr<const std::function<void(QWidget& window)>> task_card_action(int kind) {
  return std::make_shared<const std::function<void(QWidget&)>>([kind](QWidget&) { start_task_guide(kind); });
}

}  // namespace photo_app::editor::listeners
