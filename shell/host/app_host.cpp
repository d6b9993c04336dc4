/*
 * Keeps the process-wide host and the once-only quit preparation, and queues quits and redraws on
 * Qt's event loop.
 */
#include "shell/host/app_host.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

#include "shell/quit.h"

namespace shell::host {
namespace {

// A function-local static exists from its first use, so installing a host works even during static
// initialisation.
std::shared_ptr<AppHost>& installed() {
  static std::shared_ptr<AppHost> host;
  return host;
}

bool g_prepared = false;

}  // namespace

void AppHost::quit() {
  set_quit_in_progress();
  ask_qt_to_quit();
}

AppHost& app_host() {
  static AppHost fallback;
  const auto& host = installed();
  return host ? *host : fallback;
}

void install_app_host(std::shared_ptr<AppHost> host) { installed() = std::move(host); }

void prepare_quit_once() {
  if (g_prepared) return;
  // Set before the call, so a preparation that itself leads back here does not run twice.
  g_prepared = true;
  app_host().prepare_quit();
}

void ask_qt_to_quit() {
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
}

void post_session_event(const Sender<std::uint32_t>& events, const QPointer<QWidget>& window, std::uint32_t code) {
  if (events.send(code) != SendResult::Sent) return;
  if (!window) return;
  window->update();
  for (QWidget* child : window->findChildren<QWidget*>()) child->update();
}

}  // namespace shell::host
