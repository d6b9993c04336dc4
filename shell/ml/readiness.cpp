/*
 * Works out from the files on disk whether a model can be used, picks the prompt titles, and
 * passes on which models were found damaged. Readiness is computed anew on each call, not cached.
 * Damaged models go through a process-wide set behind a mutex: note_damaged_model adds the id
 * after trying to delete the folder, and take_damaged_model hands it out once, however often it
 * was noted before.
 */
#include "shell/ml/readiness.h"

#include <mutex>
#include <set>

#include "shell/data_dir.h"
#include "shell/log.h"
#include "shell/ml/files.h"
#include "shell/ml/texts.h"
#include "shell/settings/models.h"

namespace shell::ml {
namespace {

struct DamagedSet {
  std::mutex lock;
  std::set<std::string, std::less<>> ids;
};

DamagedSet& damaged_set() {
  static DamagedSet set;
  return set;
}

bool model_and_files_ready(const Model& model, std::span<const Model> models, const std::filesystem::path& folder) {
  if (!model_fits_this_computer(model, models)) return false;
  for (const ModelFile* file : files_for_this_platform(model))
    if (!model_file_present(folder, model, *file)) return false;
  return true;
}

}  // namespace

bool model_ready(std::string_view id, const ModelManifest& manifest, const std::optional<std::filesystem::path>& models) {
  if (!models) return false;
  const Model* model = find_model(manifest.model, id);
  if (model == nullptr || !model_and_files_ready(*model, manifest.model, *models)) return false;
  // One level is enough: manifest_rule_broken refuses a needed model that itself needs another.
  if (model->needs) {
    const Model* needed = find_model(manifest.model, *model->needs);
    if (needed == nullptr || !model_and_files_ready(*needed, manifest.model, *models)) return false;
  }
  return true;
}

bool model_ready(std::string_view id) { return model_ready(id, model_manifest(), models_dir()); }

std::string download_prompt_title(std::string_view id) {
  // Translation titles are tried first; an id without one goes on to the table below.
  if (auto title = settings::translation_model_title(id, ml_text(MlText::TranslationPromptTitle))) return *title;
  struct Entry {
    std::string_view id;
    MlText text;
  };
  static constexpr Entry kTitles[] = {
      {"people", MlText::PeoplePromptTitle},           {"subject", MlText::SubjectPromptTitle},
      {"assistant", MlText::AssistantPromptTitle},     {"speech-base", MlText::SpeechBasePromptTitle},
      {"speech-small", MlText::SpeechSmallPromptTitle}, {"speech-best", MlText::SpeechBestPromptTitle},
  };
  for (const Entry& entry : kTitles)
    if (entry.id == id) return std::string(ml_text(entry.text));
  return std::string(ml_text(MlText::RuntimePromptTitle));
}

void note_damaged_model(const ModelError& error, const Model& model, const std::filesystem::path& models) {
  if (error.kind != ModelError::Kind::Damaged) return;
  log::warn("shell::ml", model.id + ": " + fmt_model_error(error) + "; removed");
  (void)delete_model_folder(models, model.name);
  // The lock is taken after the logging and the deletion, so file work does not hold up other
  // threads. The id is recorded even when the deletion fails, because its result is ignored.
  DamagedSet& set = damaged_set();
  std::lock_guard guard(set.lock);
  set.ids.insert(model.id);
}

bool take_damaged_model(std::string_view id) {
  DamagedSet& set = damaged_set();
  std::lock_guard guard(set.lock);
  auto found = set.ids.find(id);
  if (found == set.ids.end()) return false;
  set.ids.erase(found);
  return true;
}

}  // namespace shell::ml
