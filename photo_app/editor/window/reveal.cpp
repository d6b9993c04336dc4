/*
 * Asks the file manager over D-Bus to show a file, and opens the containing folder when the bus is
 * down or the call fails. Links and that folder fallback go through the same process-wide opener,
 * so a replacement catches both. The call is asynchronous, so a failure is handled after the
 * function has returned.
 */
#include "photo_app/editor/window/reveal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>

namespace photo_app::editor::window {

namespace {

// Created on first use; while it is empty, QDesktopServices does the opening.
std::function<void(const QUrl&)>& opener() {
  static std::function<void(const QUrl&)> installed;
  return installed;
}

QUrl folder_of(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.parent_path().string()));
}

}  // namespace

void open_external_url(const QUrl& url) {
  if (opener())
    opener()(url);
  else
    QDesktopServices::openUrl(url);
}

void set_url_opener(std::function<void(const QUrl&)> replacement) { opener() = std::move(replacement); }

void reveal_in_file_manager(const std::filesystem::path& path, QDBusConnection bus) {
  const QUrl folder = folder_of(path);
  if (!bus.isConnected()) {
    open_external_url(folder);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded)}
       << QString();
  // Parented to the application because the reply may come after the caller is gone; it deletes
  // itself once answered.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* done) {
    if (QDBusPendingReply<>(*done).isError()) open_external_url(folder);
    done->deleteLater();
  });
}

}  // namespace photo_app::editor::window
