#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>

#include "shell/app/run.h"
#include "shell/app/update_host.h"
#include "shell/log.h"
#include "shell/settings/change.h"
#include "shell/update/checker.h"
#include "ui/logo/logo_svg.h"

namespace shell::app {
namespace {

// Quit requests may be sent from any thread; each one wakes the UI thread,
// which then runs the quit. No thread waits on the channel.
void watch_quit_requests(Receiver<QuitRequest> requests) {
  auto receiver = std::make_shared<Receiver<QuitRequest>>(std::move(requests));
  std::weak_ptr<Receiver<QuitRequest>> weak = receiver;
  auto drain = [weak] {
    auto live = weak.lock();
    if (!live) return;
    while (live->try_recv()) quit_application();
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

QString from_view(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void open_main_window(StartupInputs& inputs, const StartupState& state) {
  auto* window = new QMainWindow();
  window->setObjectName("main-window");
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(from_view(app_info().display_name));
  if (state.window) {
    window->setGeometry(static_cast<int>(state.window->x), static_cast<int>(state.window->y),
                        static_cast<int>(state.window->width), static_cast<int>(state.window->height));
  } else {
    window->resize(1200, 800);
  }

  auto* quit = new QAction(QObject::tr("Quit"), window);
  quit->setObjectName("shell-quit");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(quit, &QAction::triggered, [] { quit_application(); });
  window->addAction(quit);

  // Documents the system asks to open wait here until the window can take them.
  auto open_files = std::make_shared<Receiver<PathList>>(std::move(inputs.open_files));
  QObject::connect(window, &QObject::destroyed, [open_files]() mutable { open_files.reset(); });

  if (state.window && state.window->maximized)
    window->showMaximized();
  else
    window->show();
}

}  // namespace

void quit_application() {
  set_quit_in_progress();
  QCoreApplication::quit();
}

void run_startup(StartupInputs inputs) {
  if (inputs.loader.thread.joinable()) inputs.loader.thread.join();
  std::optional<LoadedState> loaded = inputs.loader.result.try_recv();
  if (!loaded) {
    log::error("shell::run", "startup failed");
    QCoreApplication::quit();
    return;
  }

  set_quit_request_sender(inputs.quit_sender);
  inputs.quit_sender.release();
  watch_quit_requests(std::move(inputs.quit_requests));
  settings::apply_startup_preferences(loaded->preferences);
  update::install_update_checker(qt_update_host());

  // The brand logo draws the record's logo from the first window on.
  ui::logo::set_brand_logo_svg(app_info().logo_svg);
  open_main_window(inputs, loaded->files);
}

}  // namespace shell::app
