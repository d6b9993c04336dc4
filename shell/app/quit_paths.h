#pragma once
// Every way the application ends runs the same preparation once (the main
// window's pending history step and photo.json reach the disk) and then
// quits: the Quit command, closing the main window, the desktop session
// ending, and SIGTERM, SIGINT or SIGHUP.

#include <functional>

namespace shell::app {

// The application-level handlers of shell::Quit, shell::OpenSettings,
// shell::Hide, shell::ShowAll and shell::CheckForUpdates.
void install_application_handlers();

// Opens the Settings window (or brings it forward), on the AI Connect page
// when asked; the Settings window's owner sets it. Unset: nothing opens.
void set_settings_window_opener(std::function<void(bool ai_connect_page)> opener);

// Closing windows, the session's end and the quit signals: after a window
// closed, the application quits when the main window has gone (or, before
// it ever opened, when no window is left); the signals are read on the event
// loop and quit as the Quit command does.
void install_quit_paths();

// The desktop session is ending (its request to save data): quits like the
// Quit command.
void quit_for_session_end();

}  // namespace shell::app
