// The Models page: one row per listed model with its state and button, and
// the graphics-card switch when a speech model is listed.

#include "shell/settings/window/models_page.h"

#include <string>

#include "shell/ml/files.h"
#include "shell/ml/texts.h"
#include "shell/placeholders.h"
#include "shell/settings/models.h"
#include "shell/settings/texts.h"
#include "shell/settings/window/pages.h"
#include "shell/settings/window/rows.h"
#include "ui/components/button.h"
#include "ui/components/switch.h"

namespace shell::settings {
namespace {

namespace button = ui::components::button;

std::string text(ModelText id) { return std::string(model_text(id)); }

// Not owned. Null means that the installed manager is used.
ml::ModelManager* g_manager = nullptr;

// A model that has no status entry counts as not downloading.
bool running(const ml::ModelsState& state, std::string_view id) {
  auto found = state.statuses.find(id);
  return found != state.statuses.end() && found->second.state == ml::ModelStatus::State::Downloading;
}

QWidget* row_widget(const ModelRow& row) {
  QWidget* control = nullptr;
  if (row.button) {
    // The id and the action are copied because the row they come from is a temporary in
    // models_sections, gone long before a click.
    const std::string id = row.id;
    const ModelAction action = row.button->action;
    control = button::into_widget(button::Button::make(row.button->id, row.button->label).on_click([id, action](QWidget&) {
      // Looked up at the click and not captured, since the manager may have been replaced or
      // removed after the row was drawn.
      ml::ModelManager* manager = settings_model_manager();
      if (manager == nullptr) return;
      switch (action) {
        case ModelAction::Cancel: manager->cancel_model_download(id); break;
        case ModelAction::Delete: manager->delete_model(id); break;
        // Nothing here reacts to the result; the row takes its state from the manager at the next
        // render.
        case ModelAction::Download: (void)manager->start_model_download(id); break;
      }
    }));
  }
  // Without a button the control is still null, and the row then shows its text alone.
  return setting_row(row.title, row.description, control);
}

}  // namespace

// Counts only the files chosen for this platform: two files of 300 and 20 bytes give 320, and no
// files give 0.
std::uint64_t model_page_size(const ml::Model& model) {
  std::uint64_t total = 0;
  for (const ml::ModelFile* file : ml::files_for_this_platform(model)) total += file->size;
  return total;
}

// The order of the checks decides the state. A running download comes first, whatever files are
// already there. A missing models folder or an unsuitable computer comes next, so files on disk do
// not make such a model available. After that a single absent file means not downloaded. A model
// with no files for this platform passes the loop and counts as on this computer.
ModelState model_state(const ml::Model& model, std::span<const ml::Model> manifest, const ml::ModelsState& state,
                       const std::optional<std::filesystem::path>& models) {
  if (running(state, model.id)) return ModelState::Downloading;
  if (!models || !ml::model_fits_this_computer(model, manifest)) return ModelState::NotAvailable;
  for (const ml::ModelFile* file : ml::files_for_this_platform(model))
    if (!ml::model_file_present(*models, model, *file)) return ModelState::NotDownloaded;
  return ModelState::OnThisComputer;
}

ModelRow model_row(const ml::Model& model, std::span<const ml::Model> manifest, const ml::ModelsState& state,
                   const std::optional<std::filesystem::path>& models) {
  const ModelTitle title = model_title(model.id);
  // The description is filled in at the end, and the button stays empty unless a state below sets
  // one.
  ModelRow row{model.id, model_state(model, manifest, state, models), title.title, {}, std::nullopt};
  const std::string size = format_download_size(model_page_size(model));
  std::string status;
  switch (row.state) {
    case ModelState::Downloading:
      // The lookup finds an entry because model_state reports a download only when running() found
      // one in this same state object.
      status = ml::model_status_text(state.statuses.find(model.id)->second);
      row.button = ModelButton{"model-cancel-" + model.id, std::string(ml::ml_text(ml::MlText::Cancel)),
                               ModelAction::Cancel};
      break;
    case ModelState::OnThisComputer:
      status = fill_placeholders(text(ModelText::Downloaded), {{"size", size}});
      row.button = ModelButton{"model-delete-" + model.id, text(ModelText::Delete), ModelAction::Delete};
      break;
    case ModelState::NotDownloaded:
      status = fill_placeholders(text(ModelText::NotDownloaded), {{"size", size}});
      row.button = ModelButton{"model-download-" + model.id, std::string(ml::ml_text(ml::MlText::Download)),
                               ModelAction::Download};
      break;
    // The one state without a button: there is nothing to download, cancel or delete from here.
    case ModelState::NotAvailable: status = text(ModelText::NotAvailable); break;
  }
  row.description = title.description + " " + status;
  return row;
}

ml::ModelManager* settings_model_manager() { return g_manager ? g_manager : ml::installed_model_manager(); }

// Passing null goes back to the installed manager. The caller keeps ownership and must clear the
// pointer before it destroys the manager.
void set_settings_model_manager(ml::ModelManager* manager) { g_manager = manager; }

// The pointers refer to models held by the manager's manifest, so they are meant for immediate use
// and not for keeping.
std::vector<const ml::Model*> page_models() {
  const ml::ModelManager* manager = settings_model_manager();
  if (manager == nullptr) return {};
  return listed_models<ml::Model>(manager->state().on_device_ids, manager->manifest().model);
}

bool lists_speech_model(std::span<const ml::Model* const> models) {
  for (const ml::Model* model : models)
    if (model->kind == ml::ModelKind::Speech) return true;
  return false;
}

std::vector<QWidget*> models_sections() {
  const ml::ModelManager* manager = settings_model_manager();
  // Without a manager the page still gets one card, with no rows in it.
  if (manager == nullptr) return {settings_card({})};
  const std::vector<const ml::Model*> models = page_models();
  std::vector<QWidget*> rows;
  // Each row is worked out from the manager's present state, folder and full manifest; the
  // manifest also serves the check whether the model fits this computer.
  for (const ml::Model* model : models)
    rows.push_back(row_widget(model_row(*model, manager->manifest().model, manager->state(), manager->models_folder())));
  std::vector<QWidget*> sections = {settings_card(rows)};
  // The switch reads gpu_enabled() when it is made and writes through set_gpu_enabled() directly,
  // without a preference setter.
  if (lists_speech_model(models))
    sections.push_back(settings_card({setting_row(
        text(ModelText::UseGraphicsCard), text(ModelText::UseGraphicsCardDescription),
        ui::components::toggle::into_widget(ui::components::toggle::Switch::make("models-gpu", gpu_enabled())
                                                .on_change([](bool on, QWidget&) { set_gpu_enabled(on); })))}));
  return sections;
}

}  // namespace shell::settings
