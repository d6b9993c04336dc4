#pragma once
// Handing things to the desktop: showing a file in the file manager and
// opening a link (a "mailto:" address) in the user's program for it. No
// shell is ever involved.

#include <QDBusConnection>
#include <QUrl>
#include <filesystem>
#include <functional>

namespace photo_app::editor::window {

// Opens the link with the desktop's program for it.
void open_external_url(const QUrl& url);
// Tests put their own opener in place; an empty one puts the desktop's back.
void set_url_opener(std::function<void(const QUrl&)> opener);

// Asks the file manager to show the file selected in its folder
// (org.freedesktop.FileManager1.ShowItems on the session bus); when no file
// manager answers, the folder holding it is opened instead.
void reveal_in_file_manager(const std::filesystem::path& path, QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace photo_app::editor::window
