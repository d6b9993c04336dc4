#pragma once
// What the title area shows, worked out from the Editor, the preferences and
// AI Connect's state as plain values: the window title, the document title
// and its photo count, the undo and redo tooltips, the selected workspace,
// the AI Connect chip, the mode and the help button's state. The widgets of
// title_area.h show it; nothing here needs a display.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor::window {

// AI Connect as the chip needs it: whether it is on, the client names of the
// connected assistants in connection order, and whether a tool call waits.
struct AiConnectStatus {
  bool on = false;
  std::vector<std::string> clients;
  bool call_pending = false;
};

enum class ChipState : std::uint8_t { On, Connected, Working };

struct AiChip {
  std::string text;
  ChipState state = ChipState::On;
  friend bool operator==(const AiChip&, const AiChip&) = default;
};

// The chip of an AI Connect that is on: the first client name (each name
// counted once) is "connected", or "is working" while a call waits; without
// a client "AI Connect on". None while AI Connect is off or has no session.
std::optional<AiChip> ai_chip(const std::optional<AiConnectStatus>& status);

struct TitleAreaModel {
  std::string window_title;
  bool library_open = false;
  std::filesystem::path library_path;
  std::uint32_t photo_count = 0;
  std::string undo_tip;
  bool can_undo = false;
  std::string redo_tip;
  bool can_redo = false;
  std::size_t workspace = 0;
  std::optional<AiChip> chip;
  bool advanced = false;
  bool learn_open = false;
  int language = 0;

  friend bool operator==(const TitleAreaModel&, const TitleAreaModel&) = default;
};

// "Trip" for a library folder "Trip.lumfold"; the application's name while
// no library is open.
std::string window_title(const Editor& editor);

TitleAreaModel title_area_model(const Editor& editor, bool advanced, const std::optional<AiConnectStatus>& ai);

// The workspace a segment of the switch stands for; an index above 3 means
// the Library.
Workspace workspace_for_segment(std::size_t index);

}  // namespace photo_app::editor::window
