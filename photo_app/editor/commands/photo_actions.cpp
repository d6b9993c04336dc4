/*
 * Names, lists and builds the photo actions from tables indexed by the enum's own values. A name
 * is found from an action by direct indexing, and an action from a name by searching the same
 * table, so one list serves both directions. The predicate for actions that carry a byte also
 * decides how two values compare and which actions a JSON description may build. Nothing here
 * changes state, so the calls may come in any order.
 */
#include "photo_app/editor/commands/photo_actions.h"

#include <array>
#include <string>

namespace photo_app::editor::commands {

namespace {

// Entry i names the action whose value is i: Undo is 5, so kNames[5] is "photo::Undo". A new
// action needs its name at the same position here as in the enum, or each action after it takes a
// neighbour's name.
constexpr std::array<std::string_view, kPhotoActionCount> kNames{
    "photo::WriteSidecars",   "photo::ShowLibrary",    "photo::ShowEdit",          "photo::ShowSlideshow",
    "photo::ShowMap",         "photo::Undo",           "photo::Redo",              "photo::SelectAll",
    "photo::SelectNone",      "photo::Print",          "photo::TogglePanels",      "photo::ToggleFilmstrip",
    "photo::ToggleBefore",    "photo::ToggleSplit",    "photo::GridView",          "photo::LoupeView",
    "photo::CompareView",     "photo::SurveyView",     "photo::ToggleSideBySide",  "photo::PreviousPhoto",
    "photo::Pick",            "photo::Reject",         "photo::ShowStart",         "photo::ToggleClipping",
    "photo::ZoomOneToOne",    "photo::FitPhoto",       "photo::NextPhoto",         "photo::Unflag",
    "photo::AutoTone",        "photo::RotateRight",    "photo::FlipPhoto",         "photo::VirtualCopy",
    "photo::AutoWhiteBalance", "photo::ResetPhoto",    "photo::BlackWhite",        "photo::RotateLeft",
    "photo::CopySettings",    "photo::PasteSettings",  "photo::SpotsTool",         "photo::MasksTool",
    "photo::RedEyeTool",      "photo::CloseTool",      "photo::PastePrevious",     "photo::SyncSettings",
    "photo::CropTool",        "photo::TakeSnapshot",   "photo::NewAlbum",          "photo::SaveLook",
    "photo::PlaySlideshow",   "photo::ShowShortcuts",  "photo::Rate",              "photo::NewSmartAlbum",
    "photo::AddToAlbum",      "photo::RemoveFromAlbum", "photo::SetLabel",         "photo::OpenLibrary",
    "photo::ShowInFinder",    "photo::RemoveFromLibrary", "photo::SyncFolder",     "photo::Import",
    "photo::Export",          "photo::ExportAgain",    "photo::NewLibrary",
};

// Casting each index to an action works because the enum sets no explicit values and so runs from
// 0 without gaps.
constexpr std::array<PhotoAction, kPhotoActionCount> make_order() {
  std::array<PhotoAction, kPhotoActionCount> order{};
  for (std::size_t i = 0; i < kPhotoActionCount; ++i) order[i] = static_cast<PhotoAction>(i);
  return order;
}

constexpr std::array<PhotoAction, kPhotoActionCount> kOrder = make_order();

}  // namespace

std::span<const PhotoAction> all_photo_actions() { return kOrder; }

std::string_view action_name(PhotoAction action) { return kNames[static_cast<std::size_t>(action)]; }

// The match is exact, prefix and case included: "Undo" finds nothing, "photo::Undo" finds the
// action.
std::optional<PhotoAction> action_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<PhotoAction>(i);
  return std::nullopt;
}

std::optional<std::string_view> action_documentation(PhotoAction action) {
  switch (action) {
    case PhotoAction::Rate:
      return "Sets the star rating of the selected photos.";
    case PhotoAction::SetLabel:
      return "Sets the colour label of the selected photos (0 removes it).";
    default:
      return std::nullopt;
  }
}

bool carries_byte(PhotoAction action) { return action == PhotoAction::Rate || action == PhotoAction::SetLabel; }

bool in_menu_bar(PhotoAction action) {
  return action != PhotoAction::CloseTool && action != PhotoAction::NextPhoto && action != PhotoAction::PreviousPhoto;
}

base::Result<ActionValue> build_action(PhotoAction action, const json::Value& argument) {
  (void)argument;
  // Refused before the plain value is made, since that would carry byte 0 and pass for a real
  // rating or label.
  if (carries_byte(action)) return base::fail(std::string(action_name(action)) + " cannot be built from JSON");
  return ActionValue::plain(action);
}

}  // namespace photo_app::editor::commands
