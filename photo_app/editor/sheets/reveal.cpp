/*
 * Asks the file manager over D-Bus to show the path and falls back to the desktop's default opener
 * when there is no session bus or no proper reply.
 */
#include "photo_app/editor/sheets/reveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QUrl>

namespace photo_app::editor::sheets {

void show_in_file_manager(const std::filesystem::path& path) {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{url.toString()} << QString();
    // Blocks the calling thread for at most 3000 ms. An error or a timeout is not a ReplyMessage,
    // so it goes on to the fallback.
    const QDBusMessage answer = bus.call(call, QDBus::Block, 3000);
    if (answer.type() == QDBusMessage::ReplyMessage) return;
  }
  QDesktopServices::openUrl(url);
}

}  // namespace photo_app::editor::sheets
