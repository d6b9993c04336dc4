#pragma once
// What the Settings pages show of the downloadable models: their localised
// titles, download sizes, the list in the order the application registered
// them, and the graphics-card choice kept in the models folder's
// settings.json. The model manifest and the running downloads belong to the
// model manager; the list takes them as arguments.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::settings {

// "{n} MB" up to 999,999,999 bytes (whole megabytes, halves away from zero,
// at least 1), else "{n} GB" with one decimal correctly rounded from the
// exact value, halves to even; a decimal comma in every language but English.
std::string format_download_size(std::uint64_t bytes);
std::string format_download_size(std::uint64_t bytes, int language);

struct ModelTitle {
  std::string title;
  std::string description;
};

// The localised title of a translation model ("translate-" followed by two
// language codes joined by "-"), with `title_template` holding "{from}" and
// "{to}"; none for any other id.
std::optional<std::string> translation_model_title(std::string_view id, std::string_view title_template);

// A model's title and description in the current language, chosen by its id.
ModelTitle model_title(std::string_view id);

// The manifest models for the application's on-device model ids, in their
// order, each followed by the model it needs unless that one is already
// listed. Ids the manifest does not know are left out. `Model` has the
// fields `id` (text) and `needs` (optional text).
template <class Model>
std::vector<const Model*> listed_models(std::span<const std::string> on_device_ids, std::span<const Model> manifest) {
  auto find = [&](std::string_view id) -> const Model* {
    for (const Model& model : manifest)
      if (model.id == id) return &model;
    return nullptr;
  };
  std::vector<const Model*> listed;
  for (const std::string& id : on_device_ids) {
    const Model* model = find(id);
    if (model == nullptr) continue;
    listed.push_back(model);
    if (!model->needs) continue;
    const Model* needed = find(*model->needs);
    if (needed == nullptr) continue;
    bool present = false;
    for (const Model* entry : listed) present = present || entry->id == needed->id;
    if (!present) listed.push_back(needed);
  }
  return listed;
}

// Whether the models run on the graphics card: the choice made in this run,
// else the `gpu` flag of the models folder's settings.json, else true.
bool gpu_enabled();
bool gpu_enabled(const std::optional<std::filesystem::path>& models_folder);
// The `gpu` flag of settings.json in the folder: true when there is no folder
// or file, or the file is not an object whose `gpu` is a boolean.
bool gpu_setting_in(const std::optional<std::filesystem::path>& models_folder);
// Keeps the choice for the rest of the run, writes settings.json as
// {"gpu":true} or {"gpu":false} (failures ignored) and redraws every window.
void set_gpu_enabled(bool on);
void set_gpu_enabled(bool on, const std::optional<std::filesystem::path>& models_folder);
// The choice made in this run, if any.
std::optional<bool> gpu_choice_of_this_run();

}  // namespace shell::settings
