#pragma once
// What the start-up loader reads from the data folder before the UI starts:
// recent.json and window.json (preferences.json is read beside them by the
// settings' own reader). Each missing, unreadable or malformed file gives its
// defaults, silently; nothing is rewritten.

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "shell/recent.h"

namespace shell {

// The last frame of the main window.
struct WindowState {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool maximized = false;

  friend bool operator==(const WindowState&, const WindowState&) = default;
};

struct StartupState {
  RecentList recent;
  std::optional<WindowState> window;
};

// Reads a window.json text; all five fields are required.
base::Result<WindowState> window_state_from_json(std::string_view text);

// A frame the window may take: finite, width 600..20000, height 440..20000.
bool usable_window_state(const WindowState& state);

// Reads the two files from the data folder; never fails.
StartupState load_startup_state();
StartupState load_startup_state_from(const std::optional<std::filesystem::path>& data_dir);

}  // namespace shell
