#pragma once
// The state of one assistant's set-up, as the AI Connect page shows it.

#include <cstdint>
#include <optional>
#include <string>

namespace shell::ai {

enum class Assistant : std::uint8_t { ClaudeDesktop = 0, Codex = 1 };
enum class AssistantState : std::uint8_t { NotFound = 0, NotSetUp = 1, SetUp = 2, OtherFolder = 3, Unreadable = 4 };

struct AssistantStatus {
  Assistant assistant = Assistant::ClaudeDesktop;
  AssistantState state = AssistantState::NotFound;
  std::optional<std::string> detail;  // the other command, or why the file could not be read
  friend bool operator==(const AssistantStatus&, const AssistantStatus&) = default;
};

}  // namespace shell::ai
