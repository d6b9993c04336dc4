#pragma once
// Where AI Connect's files live: the "ai" folder of the application's data
// folder, with the socket "ai.sock" and the session's "secret".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell::ai {

struct AiPaths {
  std::filesystem::path folder;
  std::filesystem::path secret;
  std::filesystem::path socket;
};

// The paths for the bundle id's data folder; none without a home folder.
std::optional<AiPaths> ai_paths(std::string_view bundle_id);

// Makes the folder (and missing parents) and insists that the folder itself
// is a real directory, not a link, owned by this user; it is then set to mode
// 0700 so that no other user can reach the socket or the secret.
base::Status prepare_ai_folder(const std::filesystem::path& folder);

}  // namespace shell::ai
