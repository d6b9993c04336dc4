#pragma once
// Setting up assistants that start the application's bridge: where Claude
// Desktop and Codex keep their settings, in which state each one is, adding,
// replacing or removing our server entry without disturbing anything else in
// those files, and the text "Copy Settings" gives every other assistant.
// No window: the AI Connect page calls these on the UI thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/ai/session/assistant_status.h"

namespace shell::ai {

// What an assistant must be told: our server name and the executable.
struct ServerCommand {
  std::string name;  // "orvek-photo"
  std::filesystem::path path;
};
// None when the executable's path cannot be learned.
std::optional<ServerCommand> ai_server_command();

struct AssistantDirs {
  std::filesystem::path codex_home;  // $CODEX_HOME when absolute, else ~/.codex
  std::filesystem::path claude;      // $XDG_CONFIG_HOME/Claude when absolute, else ~/.config/Claude
};
// None without a home folder.
std::optional<AssistantDirs> assistant_config_dirs();
std::filesystem::path assistant_config_path(Assistant assistant, const AssistantDirs& dirs);
std::string_view assistant_slug(Assistant assistant);

inline constexpr std::size_t kMaxConfigBytes = 4 * 1024 * 1024;

// The file's text, none when it does not exist, or "{path}: {reason}".
base::Result<std::optional<std::string>> read_config_text(const std::filesystem::path& path);

// The new text, none when nothing changes, or the reason. With a command
// the entry is added or replaced whole; without one it is removed.
base::Result<std::optional<std::string>> edit_claude_config(std::optional<std::string_view> text,
                                                            std::string_view name, const ServerCommand* command);
base::Result<std::optional<std::string>> edit_codex_config(std::optional<std::string_view> text,
                                                           std::string_view name, const ServerCommand* command);

struct WrittenConfig {
  std::filesystem::path path;  // the real file, behind any link
  std::optional<std::filesystem::path> backup;
};
// Replaces the file through a private temporary file and a rename, after a
// private copy of the old file beside it; a link stays a link.
base::Result<WrittenConfig> write_config_text(const std::filesystem::path& path, std::string_view text,
                                              std::string_view name);

AssistantStatus assistant_status(Assistant assistant, const AssistantDirs& dirs, const ServerCommand& command);

// Set Up / Update (install) or Remove; the reason on failure.
base::Status set_up_assistant(Assistant assistant, bool install, const AssistantDirs& dirs,
                              const ServerCommand& command);

// The settings any other assistant can paste.
std::string assistant_settings_text(const ServerCommand& command);

}  // namespace shell::ai
