/*
 * Leads the different ways of ending the application to the host's quit, and supplies the
 * application-wide command handlers. An event filter on the application notices real windows being
 * hidden and queues a check of which ones are left; that check replaces Qt's own rule about the
 * last closed window. Signals arrive as bytes in a pipe that a notifier reads on the event loop,
 * so quitting runs as ordinary code and not inside a signal handler. Several paths can ask for the
 * preparation in one shutdown, which is why they go through prepare_quit_once.
 */
#include "shell/app/quit_paths.h"

#include <unistd.h>

#include <QApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include "shell/app/main_window.h"
#include "shell/app/shell_actions.h"
#include "shell/host/app_host.h"
#include "shell/log.h"
#include "shell/quit.h"
#include "shell/update/checker.h"

namespace shell::app {
namespace {

std::function<void(bool)> g_settings_opener;

bool is_real_window(const QWidget* widget) {
  // Menus and tooltips are windows to Qt as well, so the type is checked too. Otherwise an open
  // tooltip would count as a window left, and a closing menu would queue a check.
  if (widget == nullptr || !widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

std::vector<QWidget*> windows_shown() {
  std::vector<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (is_real_window(widget) && widget->isVisible()) shown.push_back(widget);
  return shown;
}

void check_windows_left() {
  const std::vector<QWidget*> shown = windows_shown();
  // Once the main window has been opened it alone decides: when it is hidden or gone the
  // application quits even if another window is still shown. A minimised window still counts as
  // visible in Qt, so minimising it does not end the program.
  if (main_window_opened()) {
    QWidget* main = main_window();
    if (main != nullptr && std::find(shown.begin(), shown.end(), main) != shown.end()) return;
    host::prepare_quit_once();
    host::ask_qt_to_quit();
  } else if (shown.empty()) {
    host::ask_qt_to_quit();
  }
}

// A window that closes is hidden by Qt before it goes; its hide is not one
// the window system sent (those come with minimising).
class WindowClosedRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
      // The filter sees events of objects that are not widgets too; the cast gives null for them
      // and is_real_window turns null away.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (is_real_window(widget)) {
        // The main window's Editor is still there now, not after the hide.
        if (widget == main_window()) host::prepare_quit_once();
        // Queued because the widget is still in the middle of hiding; the check should see the
        // state after that.
        QMetaObject::invokeMethod(this, &check_windows_left, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

void each_window(const std::function<void(QWidget*)>& act) {
  for (QWidget* window : windows_shown()) act(window);
}

}  // namespace

void set_settings_window_opener(std::function<void(bool)> opener) { g_settings_opener = std::move(opener); }

void install_application_handlers() {
  ShellActions& actions = ShellActions::instance();
  actions.set_application_handler(ShellAction::Quit, [](const ShellActionValue&) {
    // Not inside the dispatch: after the current event.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { host::app_host().quit(); }, Qt::QueuedConnection);
  });
  actions.set_application_handler(ShellAction::OpenSettings, [](const ShellActionValue&) {
    if (g_settings_opener) g_settings_opener(false);
  });
  actions.set_application_handler(ShellAction::AiConnectSettings, [](const ShellActionValue&) {
    if (g_settings_opener) g_settings_opener(true);
  });
  // The desktop has no hiding of whole applications: Hide minimises our
  // windows and Show All brings them back.
  actions.set_application_handler(ShellAction::Hide, [](const ShellActionValue&) {
    each_window([](QWidget* window) { window->showMinimized(); });
  });
  actions.set_application_handler(ShellAction::ShowAll, [](const ShellActionValue&) {
    each_window([](QWidget* window) {
      // Clears just the minimised bit, so a window that was maximised before comes back maximised.
      if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    });
  });
  actions.set_application_handler(ShellAction::CheckForUpdates,
                                  [](const ShellActionValue&) { update::on_check_for_updates(); });
}

void install_quit_paths() {
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(new WindowClosedRule(qApp));
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { quit_for_session_end(); });

  auto pipe = install_quit_signal_pipe();
  if (!pipe) {
    // The window and session-end paths are already connected at this point and keep working
    // without the pipe.
    log::warn("shell::run", "quit signals end the program at once: " + pipe.error().message);
    return;
  }
  const int fd = *pipe;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
    char bytes[64];
    // Empties the pipe so that several signals lead to one quit and old bytes do not wake the
    // notifier again. The loop ends when read returns 0 or -1, so the descriptor has to be
    // non-blocking, or the event loop would stall here.
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    host::app_host().quit();
  });
}

void quit_for_session_end() { host::app_host().quit(); }

}  // namespace shell::app
