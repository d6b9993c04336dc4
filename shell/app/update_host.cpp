#include "shell/app/update_host.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "shell/settings/texts.h"

namespace shell::app {
namespace {

QString from_utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QWidget* find_main_window() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "main-window") return widget;
  return nullptr;
}

// A main window that was open once and has gone is "closed"; before the
// first one opens there is none.
bool g_main_window_seen = false;

}  // namespace

shell::update::UpdateHost qt_update_host() {
  using shell::update::MainWindowState;
  shell::update::UpdateHost host;
  host.post = [](std::function<void()> task) {
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
  };
  host.after = [](std::chrono::milliseconds delay, std::function<void()> task) {
    QTimer::singleShot(delay, QCoreApplication::instance(), std::move(task));
  };
  // The check and the clean-up run on threads of their own that never touch
  // widgets; nothing waits for them when the application quits.
  host.background = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  host.now = [] { return shell::update::system_seconds_since_1970(); };
  host.main_window = [] {
    if (find_main_window() != nullptr) {
      g_main_window_seen = true;
      return MainWindowState::Open;
    }
    return g_main_window_seen ? MainWindowState::Closed : MainWindowState::None;
  };
  host.show_info_alert = [](const std::string& title, const std::optional<std::string>& detail) {
    QWidget* window = find_main_window();
    if (window == nullptr) return;
    auto* alert =
        new QMessageBox(QMessageBox::Information, from_utf8(title), from_utf8(title), QMessageBox::NoButton, window);
    alert->setObjectName("update-alert");
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    if (detail) alert->setInformativeText(from_utf8(*detail));
    alert->addButton(from_utf8(settings::shell_text(settings::ShellText::Ok)), QMessageBox::AcceptRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();  // the answer is not needed
  };
  return host;
}

}  // namespace shell::app
