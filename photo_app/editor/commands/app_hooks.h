#pragma once
// The photo application's answers to the shell's application hooks and its
// document kind: quitting with the flush, the recent libraries, what the
// application looks like on the start screen, which files it opens and how
// it opens them. `main_window` is the main window's Editor: null before the
// window opens and once it has closed, when every answer falls back to a
// harmless one.

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::commands {

// --- Application hooks ------------------------------------------------------------

// Writes the pending history step and photo.json when the main window is
// open, then sets the quit flag and asks the platform to quit (by default
// QCoreApplication::quit). Background jobs are not waited for.
void quit_from_editor(const QPointer<Editor>& main_window, const std::function<void()>& platform_quit = {});
// The main window is open and has recent libraries.
bool has_recent(const QPointer<Editor>& main_window);
// Empties the recent libraries and writes recent.json.
void clear_recent(const QPointer<Editor>& main_window);

// --- Document kind ------------------------------------------------------------------

inline constexpr std::string_view kKindIcon = "icons/aperture.svg";

// The accent colour: hue 45° (0.125 of a turn), saturation 1, lightness
// 112/255, opaque, which is red 224, green 168, blue 0.
struct AccentColour {
  float h = 0.125f, s = 1.0f, l = 0.4392157f, a = 1.0f;
  std::uint8_t red = 224, green = 168, blue = 0;
};
inline constexpr AccentColour kAccentColour{};

// "photo editing" in the current language.
std::string kind_description();

// A start task of the start screen: running task n starts the main window's
// guided steps for it.
struct PhotoStartTask {
  std::string id;
  std::string title;        // current language
  std::string description;  // current language
  std::string keywords;     // English in every language
  std::string_view icon;
  int task = 0;
};
// The seven start tasks, new each call, in the current language.
std::vector<PhotoStartTask> start_tasks();

// The twelve file extensions the application opens, in order, new each call.
std::vector<std::string> file_extensions();

// A copy of the main window's recent libraries; empty when it is not open.
std::vector<std::filesystem::path> recent_documents(const QPointer<Editor>& main_window);
// Forgets a recent library (recent.json is written even when it was not there).
void forget_recent(const QPointer<Editor>& main_window, const std::filesystem::path& path);
// Opens the paths in the main window, in order.
void open_documents(const QPointer<Editor>& main_window, const std::vector<std::filesystem::path>& paths);

// The bytes of the newest preview picture in a library package's previews
// folder: what the start screen shows for a recent library. It keeps no
// state and only reads the file system, so it may run on any thread.
using CoverFinder = std::optional<std::vector<std::uint8_t>> (*)(const std::filesystem::path& package);
CoverFinder cover_finder();

}  // namespace photo_app::editor::commands
