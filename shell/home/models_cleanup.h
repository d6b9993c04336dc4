#pragma once
// House-keeping of the models folder that applications of the same maker
// share: each application records the model subfolders it uses in its own
// catalogue in ".catalogues"; catalogues not rewritten for 120 days and
// partial downloads older than a day go, and so do the subfolders of this
// build's models that no recent catalogue lists.

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace shell::home {

// One model of this build's manifest: the name of its folder in the models
// folder and of the subfolder holding this build's files.
struct ModelFolder {
  std::string folder;
  std::string subfolder;
};

inline constexpr std::chrono::seconds kCatalogueLifetime{10'368'000};  // 120 days
inline constexpr std::chrono::seconds kPartialLifetime{86'400};        // one day
inline constexpr std::size_t kMaxCatalogueBytes = 65'536;
inline constexpr std::size_t kMaxCatalogueName = 96;

// "folder/subfolder\n" per model, in manifest order.
std::string catalogue_text(std::span<const ModelFolder> models);
// The bundle id with every character but ASCII letters, digits, "-" and "."
// replaced by one "_", cut after 96 characters.
std::string catalogue_name(std::string_view bundle_id);

// Runs the clean-up once; every failure is skipped. Runs in the background.
void clean_models_folder(const std::filesystem::path& models_folder, std::string_view bundle_id,
                         std::span<const ModelFolder> models, std::chrono::system_clock::time_point now);
void clean_models_folder(const std::filesystem::path& models_folder, std::string_view bundle_id,
                         std::span<const ModelFolder> models);

}  // namespace shell::home
