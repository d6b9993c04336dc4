#pragma once
// AI Connect for the running application: its one session, lent the AI
// tools' host and the main window to ask in, with the Settings page, the
// title chip and the menu reading it. The window opener makes it once when
// the main window opens; AI Connect is off until the user turns it on.

#include <functional>
#include <optional>

#include <QMetaObject>

#include "photo_app/editor/window/title_area_model.h"
#include "shell/ai/session/session.h"

class QObject;

namespace shell::ai {

// Made on the first call (with the application's tool host); later calls
// give the same session.
Session& open_application_session();

// The chip's state; none before the session exists.
std::optional<photo_app::editor::window::AiConnectStatus> ai_connect_chip_status();
// Runs `changed` after every change of the session while `context` lives.
QMetaObject::Connection observe_ai_session(QObject* context, std::function<void()> changed);
// shell::ToggleAiConnect.
void toggle_ai_connect();
// The menu's item: whether AI Connect is on, none without a session.
std::optional<bool> ai_connect_menu_state();

}  // namespace shell::ai
