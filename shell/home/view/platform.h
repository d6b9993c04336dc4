#pragma once
// What the start screen asks of the desktop: the Open chooser, revealing a
// file in the file manager, files dropped on the screen, copying and
// opening a sample, and the reduce-motion setting.

#include <filesystem>
#include <functional>
#include <vector>

#include "shell/home/samples/sample_topics.h"

class QWidget;

namespace shell::home::view {

// Shows the Open chooser (photos, and library folders taken as files) over
// the window without blocking; `chosen` receives a non-empty choice only.
// The chooser's objectName is "open-chooser".
void show_open_chooser(QWidget* window, std::function<void(std::vector<std::filesystem::path>)> chosen);

// The file manager shows the file selected (its folder when it cannot).
void reveal_in_file_manager(const std::filesystem::path& path);

// The paths the host can open go to its open_files, in order; when none can
// be opened, the status line says so.
void accept_dropped_paths(const std::vector<std::filesystem::path>& paths, QWidget& window);

// Copies the sample's set into a new folder of the samples folder and hands
// the copied photo to the host; a failure goes to the log and the status line.
void open_sample(const SamplePhoto& sample, QWidget& window);

// The Settings window's opener, set by the window application.
void set_settings_opener(std::function<void(QWidget& window)> opener);
void open_settings_window(QWidget& window);

// Reduced motion is on when the preference says so, else when the desktop
// asks for it (read in the background through the settings portal, GNOME's
// enable-animations and KDE's AnimationDurationFactor). Controls redraw when
// it changes.
void refresh_reduce_motion();
// The desktop's last known answer, and setting it (the portal's answer, or a test).
bool desktop_reduce_motion();
void set_desktop_reduce_motion(bool reduce);

}  // namespace shell::home::view
