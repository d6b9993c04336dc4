#pragma once
// The program's entry for both modes, and the start-up step that the window
// application runs once it has launched.

#include <string>
#include <thread>
#include <vector>

#include "shell/app_info.h"
#include "shell/channel.h"
#include "shell/entry.h"
#include "shell/quit.h"
#include "shell/settings/preferences.h"
#include "shell/startup_state.h"

namespace shell::app {

// main(): the bridge when the first argument is exactly "--mcp" (chosen
// before any Qt object exists), else the window application.
int run(int argc, char** argv, const AppInfo& app);

// What the start-up loader reads before any window exists.
struct LoadedState {
  StartupState files;
  settings::Preferences preferences;
};

// The start-up loader: a joinable thread that sends one LoadedState.
struct StartupLoader {
  std::thread thread;
  Receiver<LoadedState> result;
};
StartupLoader start_startup_loader();

// What the entry hands to the start-up step.
struct StartupInputs {
  PathList files;
  StartupLoader loader;
  Sender<QuitRequest> quit_sender;
  Receiver<QuitRequest> quit_requests;
  Receiver<PathList> open_files;
  // The process arguments after the program's name.
  std::vector<std::string> arguments;
};

// Runs once on the UI thread after launch: joins the loader (quitting with
// "startup failed" when it gave nothing), installs the photo application as
// the host, the quit paths, the themes and the loaded preferences, the
// shell's actions and keys, the update checker and the model manager, and
// opens the main window.
void run_startup(StartupInputs inputs);

// The paths a later start hands to the running instance: the files named on
// the command line, then the existing "--import" paths.
PathList handover_paths(int argc, const char* const* argv);

}  // namespace shell::app
