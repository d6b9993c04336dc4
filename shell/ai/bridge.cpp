#include "shell/ai/bridge.h"

#include "shell/app_info.h"
#include "shell/write_fully.h"

namespace shell::ai {

ServerInfo ai_server_info() {
  const AppInfo& app = app_info();
  return ServerInfo{"orvek-" + std::string(app.short_name), std::string(app.display_name),
                    std::string(app.bundle_id), "1.2.1"};
}

int run_mcp_bridge(const ServerInfo& server, const std::optional<std::string>&) {
  // The bridge protocol is not part of this build yet: say so once and fail
  // its set-up, so an assistant sees a clear reason instead of silence.
  std::string line = server.name + ": the AI Connect bridge is not available in this build\n";
  write_fully(2, line);
  return 1;
}

}  // namespace shell::ai
