#include "shell/app/main_window.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/observations.h"
#include "photo_app/editor/open_library.h"
#include "photo_app/editor/open_paths.h"
#include "photo_app/editor/update.h"
#include "shell/app/about.h"
#include "shell/app/menu_bar.h"
#include "shell/app/shell_actions.h"
#include "shell/app_info.h"
#include "shell/data_dir.h"
#include "shell/entry.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "ui/logo/brand_logo.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;

MainWindowParts g_parts;
QPointer<QMainWindow> g_window;
bool g_opened = false;

std::vector<std::string>& uses() {
  static std::vector<std::string> list;
  return list;
}

QString from_view(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The plain window: the Editor it owns and an empty root element.
QMainWindow* make_plain_window(editor::EditorSetup setup, editor::window::WindowServices services) {
  auto host = std::make_shared<editor::window::WindowHost>(std::move(services));
  setup.host = host;
  auto* window = new QMainWindow();
  auto* root = new QWidget(window);
  root->setObjectName("photo");
  root->setFocusPolicy(Qt::StrongFocus);
  window->setCentralWidget(root);
  auto* owned = new editor::Editor(std::move(setup), window);
  host->attach(*owned);
  host->set_focus_targets(root, root);
  editor::window::observe_theme(*owned);
  editor::set_main_editor(owned);
  return window;
}

void start_plain(editor::Editor& e, bool reopen_last_library, const PathList& files) {
  if (reopen_last_library && e.store.library) {
    std::error_code error;
    if (std::filesystem::is_directory(*e.store.library, error)) editor::open_library(e, *e.store.library);
  }
  if (!files.empty()) editor::open_paths(e, files);
}

QRect centred_frame() {
  QRect frame(0, 0, kMainWindowWidth, kMainWindowHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame.moveCenter(screen->availableGeometry().center());
  return frame;
}

// Every list of paths the system or a second start sends goes to the main
// window's Editor; an empty list only brings the window to the front.
void watch_open_files(Receiver<PathList> files, QPointer<QMainWindow> window) {
  auto receiver = std::make_shared<Receiver<PathList>>(std::move(files));
  std::weak_ptr<Receiver<PathList>> weak = receiver;
  auto drain = [weak, window] {
    auto live = weak.lock();
    if (!live) return;
    while (auto paths = live->try_recv()) {
      if (!window) return;
      if (!paths->empty()) {
        editor::Editor* main = editor::main_editor();
        if (main == nullptr) return;
        editor::update_editor(main, [&](editor::Editor& e) { editor::open_paths(e, *paths); });
      }
      if (window->isMinimized()) window->showNormal();
      window->raise();
      window->activateWindow();
    }
  };
  receiver->set_on_change([drain] {
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(application, drain, Qt::QueuedConnection);
  });
  // The task lasts as long as the window.
  QObject::connect(window.data(), &QObject::destroyed, [receiver]() mutable { receiver.reset(); });
  drain();
}

void install_window_handlers(QMainWindow* window) {
  ShellActions& actions = ShellActions::instance();
  QPointer<QMainWindow> handle(window);
  actions.set_window_handler(window, ShellAction::About, [handle](const ShellActionValue&) {
    if (handle) show_about_dialog(handle);
  });
  actions.set_window_handler(window, ShellAction::ContactSupport, [](const ShellActionValue&) {
    const std::string_view address = app_info().support_address;
    if (address.empty()) return;
    QUrl mail;
    mail.setScheme("mailto");
    mail.setPath(from_view(address));
    QDesktopServices::openUrl(mail);
  });
  actions.set_window_handler(window, ShellAction::Minimize, [handle](const ShellActionValue&) {
    if (handle) handle->showMinimized();
  });
  actions.set_window_handler(window, ShellAction::ZoomWindow, [handle](const ShellActionValue&) {
    if (!handle) return;
    if (handle->isMaximized())
      handle->showNormal();
    else
      handle->showMaximized();
  });
  actions.set_window_handler(window, ShellAction::SetAppearance, [](const ShellActionValue& value) {
    settings::set_appearance(static_cast<settings::Appearance>(std::min<std::uint8_t>(value.appearance, 2)));
  });
}

// The menu bar and the shown photo follow every change of the preferences.
void observe_preferences_for(QMainWindow* window) {
  auto subscription = std::make_shared<Subscription>(settings::observe_preferences([] {
    set_app_menus();
    if (editor::Editor* main = editor::main_editor())
      editor::update_editor(main, [](editor::Editor& e) { editor::refresh_after_global_change(e); });
  }));
  QObject::connect(window, &QObject::destroyed, [subscription]() mutable { subscription.reset(); });
}

// Says once, at info level, when the window was first painted.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      log::info("shell::run", "the main window is painted");
      watched->removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void set_main_window_parts(MainWindowParts parts) { g_parts = std::move(parts); }

QMainWindow* main_window() { return g_window.data(); }
bool main_window_opened() { return g_opened; }

const std::vector<std::string>& model_uses() { return uses(); }

void add_model_use(std::string id) {
  if (std::find(uses().begin(), uses().end(), id) == uses().end()) uses().push_back(std::move(id));
}

QMainWindow* open_main_window(MainWindowInputs inputs) {
  // AI Connect has no session in this build: its switch does nothing and its
  // settings open the Settings window's page (when there is a Settings window).
  ShellActions& actions = ShellActions::instance();
  actions.set_application_handler(ShellAction::ToggleAiConnect, [](const ShellActionValue&) {});
  add_model_use("subject");
  add_model_use("people");
  if (auto models = models_dir(); models && g_parts.register_model_catalogue) {
    std::thread([task = g_parts.register_model_catalogue, folder = *models, id = std::string(app_info().bundle_id)] {
      set_thread_name("model catalogue");
      task(folder, id);
    }).detach();
  }

  editor::window::WindowServices services;
  services.preferences = [] { return settings::current_preferences(); };
  services.rebuild_menus = [] { set_app_menus(); };
  editor::EditorSetup setup = editor::EditorSetup::for_application(std::move(inputs.recent));
  QMainWindow* window = g_parts.make_window ? g_parts.make_window(std::move(setup), std::move(services))
                                            : make_plain_window(std::move(setup), std::move(services));
  window->setObjectName("main-window");
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(from_view(app_info().display_name));
  window->setWindowIcon(QIcon(ui::logo::brand_logo_pixmap(256, 1)));
  window->setMinimumSize(kMainWindowMinWidth, kMainWindowMinHeight);
  window->setGeometry(centred_frame());
  install_window_handlers(window);
  window->installEventFilter(new FirstPaint(window));
  actions.attach_application_keys(window);
  editor::Editor* main = editor::main_editor();
  if (g_parts.attach_photo_commands && main != nullptr) g_parts.attach_photo_commands(*window, *main);
  window->show();

  g_window = window;
  g_opened = true;
  set_menu_window(window);
  set_app_menus();
  observe_preferences_for(window);

  if (main != nullptr) {
    const bool reopen = inputs.preferences.on_launch == settings::OnLaunch::LastDocument;
    editor::update_editor(main, [&](editor::Editor& e) {
      if (g_parts.start_window)
        g_parts.start_window(e, reopen, inputs.files);
      else
        start_plain(e, reopen, inputs.files);
    });
  }
  watch_open_files(std::move(inputs.open_files), window);
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace shell::app
