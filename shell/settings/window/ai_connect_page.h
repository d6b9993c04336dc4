#pragma once
// The AI Connect page's place in the Settings window. AI Connect in the
// application fills it: while it has not, or its session is gone, the page
// is not listed, and when it is shown anyway (open_settings_page) it holds
// its heading alone.

#include <functional>
#include <vector>

#include "shell/observers.h"

class QWidget;

namespace shell::settings {

struct AiConnectPage {
  // The application's AI Connect session exists and is alive.
  std::function<bool()> session_alive;
  // Runs `changed` after every change of the session, while the window keeps
  // the subscription.
  std::function<Subscription(std::function<void()> changed)> observe;
  // The page's cards below its heading, made anew on every render; the
  // window takes them.
  std::function<std::vector<QWidget*>()> render;
};

void set_ai_connect_page(AiConnectPage page);
const AiConnectPage& ai_connect_page();
// The page is filled and its session alive.
bool ai_connect_listed();

}  // namespace shell::settings
