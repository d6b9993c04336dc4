#pragma once
// The AI Connect bridge that an assistant starts with "--mcp".

#include <optional>
#include <string>

namespace shell::ai {

// The identity the bridge announces to the assistant.
struct ServerInfo {
  std::string name;          // "orvek-" + short_name
  std::string display_name;
  std::string bundle_id;
  std::string version;
};

// Built from the application record.
ServerInfo ai_server_info();

// Runs the bridge on standard input and output until the protocol session
// ends; returns the process exit status (1 when its set-up fails).
int run_mcp_bridge(const ServerInfo& server, const std::optional<std::string>& text);

}  // namespace shell::ai
