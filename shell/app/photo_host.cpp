/*
 * Answers the shell's questions about the photo application: which files it opens, which Settings
 * pages and rows it adds, whether there are recent libraries, and what happens on quitting. Work
 * on the editor goes through one helper that can join a running update, while the check for recent
 * libraries only reads and allows for there being no editor. Quitting asks for the preparation
 * first and then lets the base class quit.
 */
#include "shell/app/photo_host.h"

#include <array>
#include <string>

#include "photo_app/editor/main_editor.h"
#include "photo_app/editor/commands/window_tasks.h"
#include "photo_app/editor/window/open_paths.h"
#include "photo_app/editor/update.h"
#include "photo_app/settings_tabs/tabs.h"
#include "shell/ai/session/session.h"

namespace shell::app {
namespace {

namespace editor = photo_app::editor;

constexpr std::array<std::string_view, 12> kPhotoExtensions = {
    "jpg", "jpeg", "jpe", "png", "tif", "tiff", "webp", "heic", "heif", "hif", "gif", "bmp"};

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, whatever the locale: "JPG" equals "jpg", and bytes outside ASCII
    // must match exactly.
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Runs the body on the main window's Editor, joining an update that runs.
void with_main_editor(const std::function<void(editor::Editor&)>& body) {
  editor::update_or_join(editor::main_editor(), body);
}

}  // namespace

bool can_open_photo(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name == "..") return false;
  // For "a.b.JPG" the last dot is at 3 and "JPG" is looked up. ".jpg" has its dot at 0 and is
  // refused, and "photo." leaves an empty extension that matches no entry.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view extension = std::string_view(name).substr(dot + 1);
  for (std::string_view known : kPhotoExtensions)
    if (same_ignoring_ascii_case(extension, known)) return true;
  return false;
}

void PhotoAppHost::quit() {
  host::prepare_quit_once();
  AppHost::quit();
}

void PhotoAppHost::prepare_quit() {
  with_main_editor(photo_app::editor::commands::flush_before_quit);
  // AI Connect's socket and secret go with the program.
  ai::ai_connect_quit_hook();
}

bool PhotoAppHost::has_recent() const {
  const editor::Editor* main = editor::main_editor();
  return main != nullptr && !main->recent.empty();
}

void PhotoAppHost::clear_recent() {
  with_main_editor(photo_app::editor::commands::clear_recent_libraries);
}

std::vector<host::SettingsPage> PhotoAppHost::settings_pages() const {
  std::vector<host::SettingsPage> pages;
  for (const settings::SettingsTab& tab : photo_app::settings_tabs::settings_tabs())
    pages.push_back(host::SettingsPage{std::string(tab.id), tab.label, tab.icon});
  return pages;
}

std::vector<QWidget*> PhotoAppHost::settings_page_content(std::string_view page_id, QWidget* window) {
  // The ids are compared exactly, and a page other than these two gets an empty list even when a
  // row maker is set.
  if (!page_rows_ || (page_id != "Library" && page_id != "Editing")) return {};
  return page_rows_(page_id, window);
}

void PhotoAppHost::open_paths(const PathList& paths, QWidget*) {
  // The paths are captured by reference, so this relies on the body having run by the time the
  // call returns.
  with_main_editor([&](editor::Editor& e) { editor::window::open_paths(e, paths); });
}

}  // namespace shell::app
