#pragma once
// The 63 photo actions of the main window: what each one is called, whether
// it carries a byte, how a key map or menu description builds it, and how
// two values compare. The values are plain data; the QActions that key
// bindings and menus share are in action_registry.h, the bodies that run when
// one fires in dispatch.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/result.h"
#include "json/value.h"

namespace photo_app::editor::commands {

// In the order the actions are registered (the catalogue's order).
enum class PhotoAction : std::uint8_t {
  WriteSidecars,
  ShowLibrary,
  ShowEdit,
  ShowSlideshow,
  ShowMap,
  Undo,
  Redo,
  SelectAll,
  SelectNone,
  Print,
  TogglePanels,
  ToggleFilmstrip,
  ToggleBefore,
  ToggleSplit,
  GridView,
  LoupeView,
  CompareView,
  SurveyView,
  ToggleSideBySide,
  PreviousPhoto,
  Pick,
  Reject,
  ShowStart,
  ToggleClipping,
  ZoomOneToOne,
  FitPhoto,
  NextPhoto,
  Unflag,
  AutoTone,
  RotateRight,
  FlipPhoto,
  VirtualCopy,
  AutoWhiteBalance,
  ResetPhoto,
  BlackWhite,
  RotateLeft,
  CopySettings,
  PasteSettings,
  SpotsTool,
  MasksTool,
  RedEyeTool,
  CloseTool,
  PastePrevious,
  SyncSettings,
  CropTool,
  TakeSnapshot,
  NewAlbum,
  SaveLook,
  PlaySlideshow,
  ShowShortcuts,
  Rate,
  NewSmartAlbum,
  AddToAlbum,
  RemoveFromAlbum,
  SetLabel,
  OpenLibrary,
  ShowInFinder,
  RemoveFromLibrary,
  SyncFolder,
  Import,
  Export,
  ExportAgain,
  NewLibrary,
};

inline constexpr std::size_t kPhotoActionCount = 63;

// Every action, in registration order.
std::span<const PhotoAction> all_photo_actions();

// The registered name ("photo::WriteSidecars"); it never changes.
std::string_view action_name(PhotoAction action);
// The action of a registered name; none for any other text.
std::optional<PhotoAction> action_from_name(std::string_view name);
// Only photo::Rate and photo::SetLabel are documented.
std::optional<std::string_view> action_documentation(PhotoAction action);
// photo::Rate (stars) and photo::SetLabel (colour label) carry one byte.
bool carries_byte(PhotoAction action);
// The menu bar offers every action but photo::CloseTool, photo::NextPhoto and
// photo::PreviousPhoto, which have keys only.
bool in_menu_bar(PhotoAction action);

// One action value: the action and, for the two that carry one, its byte.
// A plain action's values are all equal; Rate and SetLabel values are equal
// when their bytes are.
struct ActionValue {
  PhotoAction action = PhotoAction::WriteSidecars;
  std::uint8_t byte = 0;

  static ActionValue plain(PhotoAction action) { return ActionValue{action, 0}; }
  static ActionValue rate(std::uint8_t stars) { return ActionValue{PhotoAction::Rate, stars}; }
  static ActionValue set_label(std::uint8_t label) { return ActionValue{PhotoAction::SetLabel, label}; }

  friend bool operator==(const ActionValue& a, const ActionValue& b) {
    return a.action == b.action && (!carries_byte(a.action) || a.byte == b.byte);
  }
};

// Builds an action from a key map or menu description's argument. Plain
// actions take any value and ignore it; photo::Rate and photo::SetLabel are
// made by code only and fail with "photo::Rate cannot be built from JSON"
// (or photo::SetLabel).
base::Result<ActionValue> build_action(PhotoAction action, const json::Value& argument);

}  // namespace photo_app::editor::commands
