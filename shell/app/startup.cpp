#include <QApplication>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <memory>

#include "photo_app/editor/listeners/sheet_rows.h"
#include "photo_app/editor/main_editor.h"
#include "photo_app/settings_tabs/tabs.h"
#include "shell/app/home_provider.h"
#include "shell/app/learn_host.h"
#include "shell/app/main_window.h"
#include "shell/app/model_host.h"
#include "shell/app/photo_host.h"
#include "shell/app/quit_paths.h"
#include "shell/app/run.h"
#include "shell/app/shell_actions.h"
#include "shell/app/themes.h"
#include "shell/app/update_host.h"
#include "shell/app_info.h"
#include "shell/home/view/start_screen.h"
#include "shell/home/view/platform.h"
#include "shell/host/app_host.h"
#include "shell/log.h"
#include "shell/ml/manager.h"
#include "shell/settings/change.h"
#include "shell/settings/window/app_hooks.h"
#include "shell/settings/window/settings_window.h"
#include "shell/update/checker.h"
#include "ui/components/status.h"
#include "ui/components/theme.h"
#include "ui/logo/logo_svg.h"

namespace shell::app {
namespace {

// Quit requests may be sent from any thread; each one wakes the UI thread,
// which then runs the host's quit. No thread waits on the channel.
void watch_quit_requests(Receiver<QuitRequest> requests) {
  auto receiver = std::make_shared<Receiver<QuitRequest>>(std::move(requests));
  std::weak_ptr<Receiver<QuitRequest>> weak = receiver;
  auto drain = [weak] {
    auto live = weak.lock();
    if (!live) return;
    while (live->try_recv()) host::app_host().quit();
  };
  receiver->set_on_change([drain] {
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(application, drain, Qt::QueuedConnection);
  });
  // The application owns the watcher for the rest of its run.
  auto* keeper = new QObject(QCoreApplication::instance());
  QObject::connect(keeper, &QObject::destroyed, [receiver]() mutable { receiver.reset(); });
  drain();
}

// Every window shows the state again: the main window's views sync from its
// Editor (texts in the current language), and every widget repaints.
void redraw_windows() {
  if (photo_app::editor::Editor* main = photo_app::editor::main_editor()) main->notify();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    window->update();
    for (QWidget* child : window->findChildren<QWidget*>()) child->update();
  }
}

settings::PreferenceEffects preference_effects() {
  settings::PreferenceEffects effects;
  effects.apply_appearance = &apply_appearance;
  effects.set_advanced_mode = [](bool on) { ui::components::set_advanced_mode(on); };
  effects.refresh_reduce_motion = [] { home::view::refresh_reduce_motion(); };
  effects.redraw_windows = &redraw_windows;
  return effects;
}

// The one Settings window serves the menu, the start screen's link and the
// AI Connect items; the photo application adds its Library and Editing pages.
void install_settings_window(PhotoAppHost& host) {
  settings::install_app_hooks(std::make_shared<photo_app::settings_tabs::PhotoAppHooks>());
  set_settings_window_opener([](bool ai_connect_page) {
    if (ai_connect_page)
      settings::open_ai_connect_settings();
    else
      (void)settings::open_settings_window();
  });
  home::view::set_settings_opener([](QWidget&) { (void)settings::open_settings_window(); });
  host.set_page_rows([](std::string_view page_id, QWidget*) {
    return photo_app::settings_tabs::render_app_settings_tab(settings::SettingsPage::app(page_id),
                                                             photo_app::settings_tabs::main_window_actions());
  });
}

QtModelHost& model_host() {
  static QtModelHost* host = new QtModelHost();
  return *host;
}

}  // namespace

void run_startup(StartupInputs inputs) {
  if (inputs.loader.thread.joinable()) inputs.loader.thread.join();
  std::optional<LoadedState> loaded = inputs.loader.result.try_recv();
  if (!loaded) {
    log::error("shell::run", "startup failed");
    QCoreApplication::quit();
    return;
  }

  auto host = std::make_shared<PhotoAppHost>();
  host::install_app_host(host);
  home::set_shell_host(std::make_shared<PhotoHome>());
  set_quit_request_sender(inputs.quit_sender);
  inputs.quit_sender.release();
  // In place of a platform quit guard: the window system's close, the
  // session's end and the quit signals all quit through the host.
  install_quit_paths();
  watch_quit_requests(std::move(inputs.quit_requests));

  ui::components::install_control_support();
  ui::logo::set_brand_logo_svg(app_info().logo_svg);
  // The language, advanced mode, the record itself, the appearance and
  // reduced motion; the themes must be there before the appearance picks one.
  install_app_themes(app_info().display_name);
  settings::set_preference_effects(preference_effects());
  settings::apply_startup_preferences(loaded->preferences);

  (void)ShellActions::instance();  // the application keys
  MainWindowParts parts;
  parts.views.start_screen = [](photo_app::editor::Editor&, photo_app::editor::window::MainWindow&, QWidget* parent) {
    auto* screen = new home::view::StartScreen(parent);
    give_learn_page(*screen);
    return screen;
  };
  set_main_window_parts(std::move(parts));
  install_application_handlers();
  install_settings_window(*host);
  photo_app::editor::listeners::register_sheet_views();
  update::install_update_checker(qt_update_host());
  ml::install_model_manager(model_host());
  install_learn_services();

  QMainWindow* window = open_main_window(MainWindowInputs{std::move(loaded->files.recent), std::move(inputs.files),
                                                          loaded->preferences, std::move(inputs.open_files),
                                                          std::move(inputs.arguments), loaded->files.window});
  model_host().set_window(QtModelHost::Window{
      [](std::string text, bool keep) {
        ui::components::show_status(ui::components::StatusMessage{std::move(text), std::nullopt, keep});
      },
      &redraw_windows});
  (void)window;
}

}  // namespace shell::app
