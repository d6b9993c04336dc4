/*
 * Opens the application's photo window and connects it to the rest of the shell. open_main_window
 * starts the AI Connect session, has window_setup collect the callbacks and views the window will
 * use, shows the window, and then attaches the actions, the menus, the start-up work and the queue
 * of paths sent by later starts. Three file-wide values tie this together: the parts lent
 * beforehand, a guarded pointer to the window, and a flag that stays set once a window was opened.
 * set_main_window_parts has to run before open_main_window, because the parts are read while the
 * window is being set up.
 */
#include "shell/app/main_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/panels/develop_column.h"
#include "photo_app/editor/panels/edit_commands_host.h"
#include "photo_app/editor/map/map_widget.h"
#include "photo_app/editor/panels/edit_page.h"
#include "photo_app/editor/commands/action_registry.h"
#include "photo_app/editor/library_view/workspace_body.h"
#include "photo_app/editor/listeners/sheet_rows.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/default_library.h"
#include "photo_app/editor/jobs.h"
#include "photo_app/editor/library_choice.h"
#include "photo_app/editor/print/finish_print.h"
#include "photo_app/editor/sheets/export_report.h"
#include "photo_app/editor/sheets/import_report.h"
#include "photo_app/editor/window/open_paths.h"
#include "photo_app/imaging/sidecars.h"
#include "shell/app/keys.h"
#include "shell/app/learn_host.h"
#include "photo_app/editor/update.h"
#include "shell/app/about.h"
#include "shell/app/menu_bar.h"
#include "shell/app/model_host.h"
#include "shell/app/shell_actions.h"
#include "shell/ai/page/app_session.h"
#include "shell/app_info.h"
#include "shell/home/models_cleanup.h"
#include "shell/learn/progress.h"
#include "shell/ml/manager.h"
#include "shell/ml/manifest.h"
#include "shell/settings/window/settings_window.h"
#include "shell/data_dir.h"
#include "shell/entry.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "ui/logo/brand_logo.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;
namespace commands = photo_app::editor::commands;

MainWindowParts g_parts;
// A QPointer turns null by itself when the window is destroyed, so main_window() needs no clearing
// on close.
QPointer<QMainWindow> g_window;
// Never set back to false, so after the window has closed main_window() is null while this still
// says that there was one.
bool g_opened = false;

// The length is passed along because a string_view need not end in a zero byte.
QString from_view(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The learn column's panel, made the first time the column is shown: most
// starts never open it, and its topics need not be read before the window
// is painted.
class LearnPanelOnShow : public QWidget {
 public:
  explicit LearnPanelOnShow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

 protected:
  // A widget gets a show event each time it is shown again, so the empty layout serves as the mark
  // that the panel is still to be made. From the second showing on, the count is 1 and the same
  // panel stays.
  void showEvent(QShowEvent* event) override {
    if (layout()->count() == 0) layout()->addWidget(make_side_learn_panel(this));
    QWidget::showEvent(event);
  }
};

// Fills in what the window asks of its surroundings: the host callbacks, the window services and
// the view factories. It runs before the window exists, so callbacks that need the window call
// main_window() when they are invoked instead of keeping a pointer from here.
editor::window::MainWindowSetup window_setup(RecentList recent) {
  editor::window::MainWindowSetup setup;
  setup.editor = editor::EditorSetup::for_application(std::move(recent));
  editor::window::WindowServices& host = setup.host;
  host.preferences = [] { return settings::current_preferences(); };
  host.rebuild_menus = [] { set_app_menus(); };
  // The result is the number of sidecars that could not be written, so 0 means no failure; without
  // an open library there is nothing to write and the answer is 0 as well.
  host.write_sidecars = [](editor::Editor& e, const std::vector<std::int64_t>& ids) -> std::uint32_t {
    if (!e.library) return 0;
    return static_cast<std::uint32_t>(photo_app::imaging::write_sidecars(&*e.library, ids).not_written);
  };
  host.ensure_library_open = [](editor::Editor& e) { return editor::ensure_library_open(e); };
  // The window's continuation takes only the Editor, while editor::import_then also hands over a
  // path; the wrapper drops that path and accepts an empty continuation.
  host.import_then = [](editor::Editor& e, const std::filesystem::path& path, std::function<void(editor::Editor&)> then) {
    editor::import_then(e, path, [then = std::move(then)](editor::Editor& done, const std::filesystem::path&) {
      if (then) then(done);
    });
  };
  host.start_import_job = [](editor::Editor& e, const std::vector<std::filesystem::path>& paths,
                             const std::optional<std::filesystem::path>& copy_folder) {
    return editor::start_import_job(e, paths, copy_folder);
  };
  // An assistant's export is answered through its reply slot.
  host.start_export_job = [](editor::Editor& e, const std::vector<std::int64_t>& ids,
                             const photo_app::store::Options& o, const editor::ExportReply& reply) {
    // An empty reply function becomes nullopt, so the job can tell an export that somebody waits
    // for from one started in the window.
    editor::start_export_job(e, ids, o, reply ? std::optional<editor::ExportReply>(reply) : std::nullopt);
  };

  host.start_print_job = [](editor::Editor& e, const std::vector<std::int64_t>& ids,
                            const photo_app::store::Layout& layout, const std::optional<std::filesystem::path>& pdf) {
    // The presence of a path doubles as the save-as-PDF flag: a print with a path passes true and
    // the path, a print without one passes false and nullopt.
    editor::start_print_job(e, ids, layout, pdf.has_value(), pdf);
  };
  host.edit_operations = std::make_shared<photo_app::editor::panels::EditCommandsHost>();
  // Evaluated at each call, so it follows the window as it is then, null included once it has
  // closed.
  host.model_window = [] { return model_window_for(main_window()); };
  host.record_skill = [](std::string_view skill) { learn::record_skill_for_active_guide(skill); };
  // The reports at the ends of the window's jobs; a print goes to the
  // system's printing when it was not saved as a file.
  host.finish_import = &photo_app::editor::sheets::finish_import;
  host.finish_export = &photo_app::editor::sheets::finish_export_job;
  host.finish_print = [](editor::Editor& e, std::uint64_t id, const std::optional<photo_app::transfer::PrintMessage>& m,
                         const std::filesystem::path& pdf, int, bool save_as_pdf) {
    // Made when the first print finishes and kept until the process ends, so later prints share
    // one backend.
    static const std::unique_ptr<photo_app::editor::print::PrintBackend> backend =
        photo_app::editor::print::system_print_backend();
    photo_app::editor::print::finish_print(
        e, id, m, pdf, save_as_pdf ? photo_app::editor::print::PrintMode::Save : photo_app::editor::print::PrintMode::Print,
        *backend, main_window());
  };

  editor::window::MainWindowServices& services = setup.services;
  // The first call of photo_actions() makes the registry and hands its lookup to the menu bar,
  // which must have happened before set_app_menus builds the menus.
  services.actions = photo_actions();
  services.ai_connect_status = &ai::ai_connect_chip_status;
  services.observe_ai_connect = &ai::observe_ai_session;
  services.show_about = [](QWidget* window) { show_about_dialog(window); };
  services.open_ai_connect_settings = &settings::open_ai_connect_settings;
  services.support_address = std::string(app_info().support_address);
  services.open_import_sheet = g_parts.open_import_sheet;
  services.library_folder_chosen = [](editor::Editor& e, const std::filesystem::path& folder, bool new_library) {
    editor::open_library_choice(e, folder, new_library ? editor::LibraryChoice::New : editor::LibraryChoice::Open);
  };
  // The lent views are copied first and the defaults below fill only the gaps, so a view supplied
  // through set_main_window_parts wins over the one made here.
  setup.views = g_parts.views;
  // The import chooser's files and sheet.
  photo_app::editor::listeners::lend_import_services(services);
  if (!setup.views.learn_panel)
    setup.views.learn_panel = [](editor::Editor&, editor::window::MainWindow&, QWidget* parent) -> QWidget* {
      return new LearnPanelOnShow(parent);
    };
  if (!setup.views.edit_page) setup.views.edit_page = &photo_app::editor::panels::make_edit_page;
  if (!setup.views.edit_panel)
    setup.views.edit_panel = [](editor::Editor& e, editor::window::MainWindow&, QWidget* parent) {
      return photo_app::editor::panels::make_develop_column(e, parent);
    };
  // The Library workspace's grid and sidebar; its Edit workspace is the Edit
  // page with its panels and toolbar.
  if (!setup.views.map)
    setup.views.map = [](editor::Editor& e, editor::window::MainWindow&, QWidget* parent) -> QWidget* {
      return new photo_app::editor::map::MapWorkspace(e, parent);
    };
  // Has to come after the edit page, the edit panel and the map are settled: the factory is handed
  // those three as they stand at this call, and earlier they could still be empty functions.
  if (!setup.views.workspace)
    setup.views.workspace = photo_app::editor::library_view::workspace_factory(
        setup.views.edit_page, setup.views.edit_panel, setup.views.map);
  return setup;
}

// The photo commands reach the window: the keys of the two contexts, the
// Editor the actions run on.
void attach_photo_actions(editor::window::MainWindow& window) {
  // The registry outlives a window, so the Editor, the window and its photo areas are set on it
  // anew for the window just opened.
  commands::PhotoActionRegistry* actions = photo_actions();
  actions->set_editor(window.editor_handle());
  actions->set_photo_window(window.root());
  // The Photos context: every "photos-area" of the workspace body (one a
  // workspace), else the body itself.
  if (QWidget* body = window.workspace_body()) {
    // The search runs once, through all levels below the body, so an area has to exist and carry
    // this object name by now to be found.
    const QList<QWidget*> areas = body->findChildren<QWidget*>(QStringLiteral("photos-area"));
    if (areas.isEmpty()) actions->add_photos_area(body);
    for (QWidget* area : areas) actions->add_photos_area(area);
  }
}

// The available geometry leaves out taskbars and docks. On a free area of 1920 × 1040 at the
// origin, the centre is (959, 519) and the frame's top left corner lands at (240, 70). Without a
// screen the frame stays at (0, 0).
QRect centred_frame() {
  QRect frame(0, 0, kMainWindowWidth, kMainWindowHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame.moveCenter(screen->availableGeometry().center());
  return frame;
}

// Every list of paths the system or a second start sends goes to the main
// window's Editor; an empty list only brings the window to the front.
void watch_open_files(Receiver<PathList> files, QPointer<QMainWindow> window) {
  auto receiver = std::make_shared<Receiver<PathList>>(std::move(files));
  // The callback is stored in the receiver itself, so a shared pointer in it would make the
  // receiver keep itself alive; the weak one lets it go when the window does.
  std::weak_ptr<Receiver<PathList>> weak = receiver;
  auto drain = [weak, window] {
    auto live = weak.lock();
    if (!live) return;
    // Empties the whole queue, since one queued call may stand for several lists. With a list of
    // one photo and then an empty list waiting, the first is opened and raises the window, and the
    // second only raises it.
    while (auto paths = live->try_recv()) {
      if (!window) return;
      if (!paths->empty()) {
        editor::Editor* main = editor::main_editor();
        if (main == nullptr) return;
        editor::update_editor(main, [&](editor::Editor& e) { editor::window::open_paths(e, *paths); });
      }
      if (window->isMinimized()) window->showNormal();
      window->raise();
      window->activateWindow();
    }
  };
  // The change may be reported from another thread, while the Editor and the widgets belong to the
  // application's thread; the queued call moves the work there and also keeps it out of the
  // sender's call.
  receiver->set_on_change([drain] {
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(application, drain, Qt::QueuedConnection);
  });
  // The task lasts as long as the window.
  QObject::connect(window.data(), &QObject::destroyed, [receiver]() mutable { receiver.reset(); });
  // Takes the lists that arrived before the callback was set. Done after set_on_change, so a list
  // that comes in between is not left waiting for the next one.
  drain();
}

// The main window's own shell actions act only while it is the active window.
void install_window_handlers(editor::window::MainWindow* window) {
  ShellActions& actions = ShellActions::instance();
  QPointer<editor::window::MainWindow> handle(window);
  // Turns a member function without arguments into a handler that ignores the action's value. The
  // guarded pointer makes a handler called after the window is gone do nothing.
  auto on_window = [handle](void (editor::window::MainWindow::*act)()) {
    return [handle, act](const ShellActionValue&) {
      if (handle) (handle.data()->*act)();
    };
  };
  actions.set_window_handler(window, ShellAction::About, on_window(&editor::window::MainWindow::show_about));
  actions.set_window_handler(window, ShellAction::ContactSupport,
                             on_window(&editor::window::MainWindow::contact_support));
  actions.set_window_handler(window, ShellAction::Minimize, on_window(&editor::window::MainWindow::minimize_window));
  actions.set_window_handler(window, ShellAction::ZoomWindow, on_window(&editor::window::MainWindow::zoom_window));
  actions.set_window_handler(window, ShellAction::SetAppearance, [handle](const ShellActionValue& value) {
    // The value is limited to 2, the highest mode the menu offers, before the cast: 1 stays 1, and
    // 7 would become 2.
    if (handle) handle->set_appearance(static_cast<settings::Appearance>(std::min<std::uint8_t>(value.appearance, 2)));
  });
}

// Says once, at info level, when the window was first painted.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      log::info("shell::run", "the main window is painted");
      // Taking the filter off is what makes the message appear once. The object is still inside
      // its own method here, so it is deleted later from the event loop, and the event itself goes
      // on to the window.
      watched->removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// Replaces the whole set, so members left empty drop what an earlier call supplied. A window that
// is already open keeps the views it was given.
void set_main_window_parts(MainWindowParts parts) { g_parts = std::move(parts); }

commands::PhotoActionRegistry* photo_actions() {
  static QPointer<commands::PhotoActionRegistry> registry;
  // The registry belongs to the application object; should it have been destroyed, the QPointer is
  // null and the next call builds and binds a new one.
  if (!registry) {
    registry = new commands::PhotoActionRegistry(QCoreApplication::instance());
    // Each key of the photo window is bound to an action and its value, a missing value counting
    // as 0. The key map must name only actions that action_from_name knows. A context other than
    // Photos is bound for the whole photo window.
    for (const KeyBinding& binding : photo_window_bindings()) {
      const auto action = commands::action_from_name(binding.action.name);
      const commands::ActionValue value{*action, binding.action.value.value_or(0)};
      registry->bind_key(binding.keystroke, value,
                         binding.context == KeyContext::Photos ? commands::KeyContext::Photos
                                                               : commands::KeyContext::PhotoWindow);
    }
    // The menu bar reaches the photo actions only through this function. An unknown name or a
    // destroyed registry gives null, which the menu shows as a disabled item.
    set_photo_action_lookup([](const ActionRef& ref) -> QAction* {
      const auto action = commands::action_from_name(ref.name);
      if (!action || !registry) return nullptr;
      return registry->action(commands::ActionValue{*action, ref.value.value_or(0)});
    });
  }
  return registry.data();
}

QMainWindow* main_window() { return g_window.data(); }
bool main_window_opened() { return g_opened; }

// The order matters in several places: the session comes before the menus that show its state, the
// window before the actions attached to it, and the pointers to the window before the start-up
// work, which may already ask for main_window().
QMainWindow* open_main_window(MainWindowInputs inputs) {
  // AI Connect's one session, off until the user turns it on; the menu item
  // follows it.
  ShellActions& actions = ShellActions::instance();
  (void)ai::open_application_session();
  actions.set_application_handler(ShellAction::ToggleAiConnect,
                                  [](const ShellActionValue&) { ai::toggle_ai_connect(); });
  // A function is passed instead of a value, so each rebuild of the menus reads the state of that
  // moment.
  set_ai_connect_state(&ai::ai_connect_menu_state);
  // Until set_menu_window has run, set_app_menus returns at once, so a change of the session
  // during start-up does no harm; the menus are built in full further down.
  ai::observe_ai_session(QCoreApplication::instance(), [] { set_app_menus(); });
  if (ml::ModelManager* models = ml::installed_model_manager()) {
    models->add_on_device_model("subject");
    models->add_on_device_model("people");
  }
  // This build's catalogue of model files and the tidying of the shared
  // models folder, away from the window.
  if (auto models = models_dir()) {
    // The names and versions are collected here, so the thread works on its own copies of the
    // folder, the bundle id and this list and shares nothing with the window.
    std::vector<home::ModelFolder> folders;
    for (const ml::Model& model : ml::model_manifest().model) folders.push_back({model.name, model.version});
    // Detached, so neither the opening nor the closing of the window waits for the tidying.
    std::thread([folder = *models, id = std::string(app_info().bundle_id), folders = std::move(folders)] {
      set_thread_name("models folder");
      home::clean_models_folder(folder, id, folders);
    }).detach();
  }
  editor::window::MainWindow* window = editor::window::show_main_window(window_setup(std::move(inputs.recent)));
  window->setObjectName("main-window");
  window->setWindowTitle(from_view(app_info().display_name));
  window->setWindowIcon(QIcon(ui::logo::brand_logo_pixmap(256, 1)));
  window->setMinimumSize(kMainWindowMinWidth, kMainWindowMinHeight);
  window->setGeometry(centred_frame());
  install_window_handlers(window);
  // The window owns the filter as its parent, so it also goes away if no paint ever comes.
  window->installEventFilter(new FirstPaint(window));
  actions.attach_application_keys(window);
  attach_photo_actions(*window);
  editor::Editor* main = &window->editor();

  g_window = window;
  g_opened = true;
  // Must precede set_app_menus, which does nothing without a window to carry the bar.
  set_menu_window(window);
  set_app_menus();

  if (main != nullptr) {
    // Any launch setting other than LastDocument starts without reopening a library; the files and
    // arguments of the command line are passed on in either case.
    const bool reopen = inputs.preferences.on_launch == settings::OnLaunch::LastDocument;
    editor::update_editor(main, [&](editor::Editor& e) {
      commands::window_start(e, commands::WindowStart{reopen, inputs.files, inputs.arguments});
    });
  }
  // Placed after the window's start, so lists already waiting are opened after the files named on
  // the command line.
  watch_open_files(std::move(inputs.open_files), window);
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace shell::app
