/*
 * Keeps one AiConnectPage in a function-local static, which set_ai_connect_page() replaces as a
 * whole.
 */
#include "shell/settings/window/ai_connect_page.h"

#include <utility>

namespace shell::settings {
namespace {

AiConnectPage& installed() {
  static AiConnectPage page;
  return page;
}

}  // namespace

void set_ai_connect_page(AiConnectPage page) { installed() = std::move(page); }

const AiConnectPage& ai_connect_page() { return installed(); }

// The function is tested first because calling an empty std::function throws.
bool ai_connect_listed() { return installed().session_alive && installed().session_alive(); }

}  // namespace shell::settings
