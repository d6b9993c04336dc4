/*
 * Copies the strings of the application record into a new, self-contained identity on each call.
 */
#include "shell/ai/identity.h"

#include "shell/app_info.h"

namespace shell::ai {

ServerIdentity ai_server_info() {
  const AppInfo& app = app_info();
  return ServerIdentity{"orvek-" + std::string(app.short_name), std::string(app.display_name),
                        std::string(app.bundle_id), "1.2.1"};
}

}  // namespace shell::ai
