#pragma once
// The main window's switches: which workspace, Library view and Edit tool are
// shown. Stored as one byte each, with the numbers the commands and the AI
// tools use.

#include <cstdint>

namespace photo_app::editor {

enum class Workspace : std::uint8_t { Library = 0, Edit = 1, Map = 2, Slideshow = 3 };
enum class LibraryView : std::uint8_t { Grid = 0, Loupe = 1, Compare = 2, Survey = 3 };
enum class EditTool : std::uint8_t { None = 0, Crop = 1, Spots = 2, Masks = 3, RedEye = 4 };

// Tabs of the Edit workspace's left panel.
enum class LeftPanelTab : std::uint8_t { Looks = 0, History = 1, Versions = 2 };

// A mouse press on a photo tile. `command` is Ctrl on Linux and `control` the
// Super key, as the key bindings swap them.
struct MouseDown {
  enum class Button : std::uint8_t { Left, Right };
  Button button = Button::Left;
  bool command = false;
  bool control = false;
  bool shift = false;
  int click_count = 1;
};

}  // namespace photo_app::editor
