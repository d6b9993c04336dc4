#pragma once
// The AI Connect page of the Settings window: the switch for this run, who
// is connected, taking back a permission given for the session, setting up
// Claude Desktop and Codex, and settings to copy for any other assistant.
// Its state lives in the session, so every drawing shares it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/ai/page/assistant_setup.h"
#include "shell/ai/session/session.h"

class QWidget;

namespace shell::ai {

// What the page reads of the computer; tests lend their own.
struct PageEnvironment {
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<bool()> location_problem;
  std::function<std::optional<AssistantDirs>()> dirs;
  std::function<std::optional<ServerCommand>()> command;
  std::function<void(const std::string&)> copy_text;  // to the clipboard
};
PageEnvironment system_page_environment();

inline constexpr std::chrono::seconds kAssistantCacheTime{3};

// The page's state line.
std::string ai_connect_state_text(const Session& session);
// Claude Desktop then Codex, worked out at most every three seconds.
std::vector<AssistantStatus> current_assistant_statuses(Session& session, const PageEnvironment& environment);

void set_up_from_page(Session& session, Assistant assistant, bool install, const PageEnvironment& environment);
void copy_settings_from_page(Session& session, const PageEnvironment& environment);

// The page's cards, made anew on every drawing.
std::vector<QWidget*> render_ai_connect_page(Session& session, const PageEnvironment& environment);

// Lends the page to the Settings window for this session.
void install_ai_connect_page(Session& session, PageEnvironment environment = system_page_environment());

}  // namespace shell::ai
