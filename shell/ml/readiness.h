#pragma once
// Whether a model can be used now, the titles of its download prompt, and the
// models found damaged while a mask was being made. UI-free; the prompts
// themselves are the model manager's.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ml/error.h"
#include "shell/ml/manifest.h"

namespace shell::ml {

// The model is in the manifest, fits this computer and its files for this
// computer, and those of the model it needs, are present with their sizes.
// False without a models folder.
bool model_ready(std::string_view id, const ModelManifest& manifest, const std::optional<std::filesystem::path>& models);
// The same with the built-in manifest and the models folder.
bool model_ready(std::string_view id);

// "Download the people finder?", "Download the German → English translation
// model?", …; any id the table does not name asks about the runtime.
std::string download_prompt_title(std::string_view id);

// When a model run ended with a damaged file: logs it, removes the model's
// folder and remembers the id until report_damaged_model takes it. Any other
// error passes untouched. Safe on any thread.
void note_damaged_model(const ModelError& error, const Model& model, const std::filesystem::path& models);

// Takes the id out of the set of models found damaged; whether it was there.
bool take_damaged_model(std::string_view id);

}  // namespace shell::ml
