#pragma once
// What the Models page shows of each listed model: its state on this
// computer, its status text and its one button. Worked out from the model
// manager's state on every render; no display needed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/ml/manager.h"
#include "shell/ml/manifest.h"

namespace shell::settings {

enum class ModelState : std::uint8_t { Downloading, OnThisComputer, NotDownloaded, NotAvailable };
enum class ModelAction : std::uint8_t { Cancel, Delete, Download };

struct ModelButton {
  std::string id;  // "model-cancel-…", "model-delete-…", "model-download-…"
  std::string label;
  ModelAction action = ModelAction::Download;
};

struct ModelRow {
  std::string id;
  ModelState state = ModelState::NotAvailable;
  std::string title;
  std::string description;  // the model's description, a space and the status text
  std::optional<ModelButton> button;
};

// The bytes of the model's own files for this computer.
std::uint64_t model_page_size(const ml::Model& model);

ModelState model_state(const ml::Model& model, std::span<const ml::Model> manifest, const ml::ModelsState& state,
                       const std::optional<std::filesystem::path>& models);

ModelRow model_row(const ml::Model& model, std::span<const ml::Model> manifest, const ml::ModelsState& state,
                   const std::optional<std::filesystem::path>& models);

// The model manager the pages read: the installed one, unless another was
// set (tests).
ml::ModelManager* settings_model_manager();
void set_settings_model_manager(ml::ModelManager* manager);

// The manager's on-device models with the models they need, in the page's
// order; none without a manager.
std::vector<const ml::Model*> page_models();

// The graphics-card card appears only for speech models.
bool lists_speech_model(std::span<const ml::Model* const> models);

}  // namespace shell::settings
