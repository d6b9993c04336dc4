#pragma once
// The main window: one top-level window around the Editor, which it owns.
// Its root element "photo" (key context PhotoWindow, the target of dropped
// files) holds the title strip and the body; over them lie the guided
// tour's card and the status toast. The body is the start screen while no
// library is open (with the learn column beside it when that is open) and
// the workspace body otherwise. The views of other parts of the application
// (start screen, learn panel, workspace body) are handed in as factories;
// where none is given, an empty element with the view's element id holds
// its place. Every part of the window shows the Editor again after its
// changed() signal, once per turn of the event loop; the window title and
// the focus rule follow each such pass.

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/commands/photo_actions.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/editor.h"
#include "photo_app/editor/update.h"
#include "photo_app/editor/window/title_area_model.h"
#include "photo_app/editor/window/window_host.h"
#include "shell/observers.h"
#include "shell/settings/preferences.h"
#include "ui/tour/tour.h"

namespace photo_app::editor::window {

class MainWindow;
class TitleArea;
}  // namespace photo_app::editor::window

namespace photo_app::editor::commands {
class PhotoActionRegistry;
}

namespace photo_app::editor::window {

// The photo files found in chosen paths, and how many camera raw files were
// passed over.
struct ImportFiles {
  std::vector<std::filesystem::path> files;
  std::size_t raw_skipped = 0;
};

// What the import sheet opens with.
struct ImportChoice {
  std::vector<std::filesystem::path> chosen;
  ImportFiles found;
  bool copy = false;  // the preference's starting choice between copying and referencing
};

// What other parts of the application lend the window; an empty member does
// the least (nothing, or nothing shown).
struct MainWindowServices {
  // The application's photo actions: the window's buttons trigger their
  // QActions (so keys, menus and buttons share one road). Without them a
  // button runs its action's body itself.
  QPointer<commands::PhotoActionRegistry> actions;
  // AI Connect's state for the chip (none while there is no session) and a
  // way to hear of its changes; the connection ends with `context`.
  std::function<std::optional<AiConnectStatus>()> ai_connect_status;
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> changed)> observe_ai_connect;
  // Opens the settings window, or brings it forward, on its AI Connect page.
  std::function<void()> open_ai_connect_settings;
  std::function<void(QWidget* window)> show_about;
  // The address "Contact support" writes to (a setting); empty: no link.
  std::string support_address;
  // The import chooser's follow-up: the photo files of the chosen paths,
  // then the import sheet over the window.
  std::function<ImportFiles(const std::vector<std::filesystem::path>&)> collect_import_files;
  std::function<void(Editor&, MainWindow&, ImportChoice)> open_import_sheet;
  // A folder chosen to start (true) or open (false) a library: works out
  // the package and opens it.
  std::function<void(Editor&, const std::filesystem::path& folder, bool new_library)> library_folder_chosen;
};

struct WindowViews {
  using Factory = std::function<QWidget*(Editor&, MainWindow&, QWidget* parent)>;
  // The start screen ("start-screen").
  Factory start_screen;
  // The learn panel inside the learn column.
  Factory learn_panel;
  // The open library's workspace body for all four workspaces. It syncs
  // itself from the Editor, holds "photos-area" and, while
  // `editor.learn_open`, places `window.learn_column()` where its right-hand
  // panel would be.
  Factory workspace;
  // The Edit workspace's right-hand panel, which the window's own workspace
  // body places between the photo area and the learn column.
  Factory edit_panel;
  // The whole Edit page inside the window's own workspace body: its side
  // panels, toolbar and photo area. When given, it is shown in place of the
  // photo area and `edit_panel`.
  Factory edit_page;
  // The Map workspace's page; none: an empty "map-area".
  Factory map;
};

struct MainWindowSetup {
  EditorSetup editor;  // its host is the window's own, made from `host`
  WindowServices host;
  MainWindowServices services;
  WindowViews views;
};

// The width of the learn column.
inline constexpr int kLearnColumnWidth = 360;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  Editor& editor() const { return *editor_; }
  QPointer<Editor> editor_handle() const { return editor_.get(); }
  WindowHost& host() const { return *host_; }
  const MainWindowServices& services() const { return services_; }
  // The root element "photo": the window's actions and their shortcuts
  // (context PhotoWindow) belong on it.
  QWidget* root() const { return root_; }
  // The 360 px column of the learn panel: beside the start screen, or where
  // the workspace body places it.
  QWidget* learn_column() const { return learn_column_; }
  TitleArea& title_area() const { return *title_area_; }
  ui::components::tour::Tour& tour() const { return *tour_; }
  // The body's page while a library is open: the workspace view, or the
  // window's stand-in for it.
  QWidget* workspace_body() const { return workspace_body_; }

  // Shows the Editor's state now (it runs by itself after every change).
  void sync();
  // A guided-tour step handed over by the learn panel: the tour shows it
  // alone. An empty list changes nothing.
  void show_tour_step(std::vector<ui::components::tour::TourStep> steps);

  // Runs a photo action as its key or menu item would.
  void dispatch(commands::PhotoAction action);

  // The shell:: actions the window handles.
  void set_appearance(shell::settings::Appearance appearance);
  void show_about();
  void contact_support();
  void minimize_window();
  void zoom_window();

 private:
  void apply_focus_rule();
  void place_learn_column(bool library_open);
  void open_paths_dropped(std::vector<std::filesystem::path> paths);
  friend class RootElement;

  std::shared_ptr<WindowHost> host_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<ui::components::tour::Tour> tour_;
  MainWindowServices services_;
  QWidget* root_ = nullptr;
  TitleArea* title_area_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* start_page_ = nullptr;
  QWidget* start_screen_ = nullptr;
  QWidget* workspace_body_ = nullptr;
  QWidget* learn_column_ = nullptr;
  bool own_workspace_body_ = false;
  shell::Subscription preferences_;
  std::string shown_title_;
};

// The main window while it exists, else null.
MainWindow* main_window();

// Makes the main window, shows it and, when given, runs its start-up step
// once: the last library reopened when asked, the paths handed over at
// launch, then the "--import" and "--notice" arguments.
MainWindow* show_main_window(MainWindowSetup setup, std::optional<commands::WindowStart> start = std::nullopt);

// Runs the body on the window's Editor when the window still exists; false
// (and nothing runs) once it is gone. For window tasks and the assistant's
// tools, which hold the window only weakly.
bool update_main_window(const QPointer<MainWindow>& window, const std::function<void(Editor&, MainWindow&)>& body);

// Runs `show`, which makes `widget`'s hidden contents visible, and repaints
// the widget once afterwards. Each widget that shows asks for a repaint of its
// own, and each such repaint is compared with every widget beside it: for a
// panel of thousands of rows, that alone took over a second.
void show_in_one_repaint(QWidget* widget, const std::function<void()>& show);

}  // namespace photo_app::editor::window
