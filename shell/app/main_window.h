#pragma once
// Opening the one main window: the keys of the photo window, the model uses,
// the window itself (1440 × 900 centred, at least 1000 × 640) with its
// Editor, the menu bar, the window's start (the last library, the files named
// on the command line, "--import" and "--notice") and the task that opens what
// the file manager or a second start sends later.

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/editor.h"
#include "photo_app/editor/window/main_window.h"
#include "shell/channel.h"
#include "shell/entry.h"
#include "shell/recent.h"
#include "shell/settings/preferences.h"
#include "shell/startup_state.h"


namespace shell::app {

inline constexpr int kMainWindowWidth = 1440;
inline constexpr int kMainWindowHeight = 900;
inline constexpr int kMainWindowMinWidth = 1000;
inline constexpr int kMainWindowMinHeight = 640;

struct MainWindowInputs {
  RecentList recent;
  PathList files;  // named on the command line
  settings::Preferences preferences;
  Receiver<PathList> open_files;
  // The process arguments after the program's name ("--import", "--notice").
  std::vector<std::string> arguments;
  // The frame window.json remembers. The window always opens with its own
  // frame; this is carried, not used.
  std::optional<WindowState> window_state;
};

// What other parts of the application add to the main window; an empty
// member does the least.
struct MainWindowParts {
  // The views of the window's body (start screen, learn panel, workspace
  // body) and the import sheet; none: the window's own stand-ins.
  photo_app::editor::window::WindowViews views;
  std::function<void(photo_app::editor::Editor&, photo_app::editor::window::MainWindow&,
                     photo_app::editor::window::ImportChoice)>
      open_import_sheet;
};
void set_main_window_parts(MainWindowParts parts);

QMainWindow* open_main_window(MainWindowInputs inputs);

// The main window while it exists; null before it opens and after it closed.
QMainWindow* main_window();
// The photo commands' actions, shared by the keys, the menu bar and the
// window's buttons; made with the first main window.
photo_app::editor::commands::PhotoActionRegistry* photo_actions();
// Whether a main window was ever opened in this process.
bool main_window_opened();

}  // namespace shell::app
