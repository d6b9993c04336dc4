/*
 * Holds the key map as two constant tables and finds the key to show for an action. Rows carry the
 * key, the action and the context it works in. Row order matters only to the lookup, which returns
 * the first match, so an action with several keys shows the one listed first.
 */
#include "shell/app/keys.h"

#include <array>

#include "shell/keystroke.h"

namespace shell::app {
namespace {

// Short names for the context column. Every key without cmd is in P, so that bare letters, digits
// and arrows act only inside the workspace body and the map view, not everywhere in the main
// window.
constexpr KeyContext W = KeyContext::PhotoWindow;
constexpr KeyContext P = KeyContext::Photos;

// An action without a value differs from the same name with one, even with 0: plain("photo::Rate")
// would equal none of the digit rows.
constexpr ActionRef plain(std::string_view name) { return ActionRef{name, std::nullopt}; }
constexpr ActionRef with(std::string_view name, std::uint8_t value) { return ActionRef{name, value}; }

constexpr std::array<KeyBinding, 5> kApplication{{
    {"cmd-,", plain("shell::OpenSettings"), KeyContext::None},
    {"cmd-w", plain("shell::CloseDocument"), KeyContext::None},
    {"cmd-q", plain("shell::Quit"), KeyContext::None},
    {"cmd-m", plain("shell::Minimize"), KeyContext::None},
    {"cmd-h", plain("shell::Hide"), KeyContext::None},
}};

// The size is part of the type: a row added without raising it does not compile, and a row removed
// without lowering it leaves an empty binding at the end. Where an action appears twice, put the
// key meant for the menu first: photo::ShowEdit shows cmd-alt-2 rather than d, and
// photo::CloseTool shows escape rather than enter.
constexpr std::array<KeyBinding, 60> kPhotoWindow{{
    {"cmd-shift-i", plain("photo::Import"), W},
    {"cmd-shift-e", plain("photo::Export"), W},
    {"cmd-alt-shift-e", plain("photo::ExportAgain"), W},
    {"cmd-z", plain("photo::Undo"), W},
    {"cmd-a", plain("photo::SelectAll"), P},
    {"cmd-shift-a", plain("photo::SelectNone"), P},
    {"cmd-alt-1", plain("photo::ShowLibrary"), W},
    {"cmd-alt-2", plain("photo::ShowEdit"), W},
    {"cmd-alt-3", plain("photo::ShowMap"), W},
    {"cmd-alt-5", plain("photo::ShowSlideshow"), W},
    {"cmd-p", plain("photo::Print"), W},
    {"cmd-'", plain("photo::VirtualCopy"), W},
    {"cmd-shift-c", plain("photo::CopySettings"), W},
    {"cmd-shift-v", plain("photo::PasteSettings"), W},
    {"cmd-alt-v", plain("photo::PastePrevious"), W},
    {"cmd-shift-s", plain("photo::SyncSettings"), W},
    {"cmd-shift-u", plain("photo::AutoTone"), W},
    {"cmd-shift-r", plain("photo::ResetPhoto"), W},
    {"cmd-[", plain("photo::RotateLeft"), W},
    {"cmd-]", plain("photo::RotateRight"), W},
    {"cmd-n", plain("photo::NewAlbum"), W},
    {"cmd-alt-n", plain("photo::NewSmartAlbum"), W},
    {"cmd-/", plain("photo::ShowShortcuts"), W},
    {"cmd-enter", plain("photo::PlaySlideshow"), W},
    {"backspace", plain("photo::RemoveFromLibrary"), P},
    {"delete", plain("photo::RemoveFromLibrary"), P},
    {"g", plain("photo::GridView"), P},
    {"e", plain("photo::LoupeView"), P},
    {"c", plain("photo::CompareView"), P},
    {"n", plain("photo::SurveyView"), P},
    {"d", plain("photo::ShowEdit"), P},
    {"tab", plain("photo::TogglePanels"), P},
    {"f", plain("photo::ToggleFilmstrip"), P},
    {"\\", plain("photo::ToggleBefore"), P},
    {"y", plain("photo::ToggleSplit"), P},
    {"j", plain("photo::ToggleClipping"), P},
    {"z", plain("photo::ZoomOneToOne"), P},
    {"right", plain("photo::NextPhoto"), P},
    {"left", plain("photo::PreviousPhoto"), P},
    {"p", plain("photo::Pick"), P},
    {"x", plain("photo::Reject"), P},
    {"u", plain("photo::Unflag"), P},
    {"v", plain("photo::BlackWhite"), P},
    {"r", plain("photo::CropTool"), P},
    {"q", plain("photo::SpotsTool"), P},
    {"m", plain("photo::MasksTool"), P},
    {"escape", plain("photo::CloseTool"), P},
    {"enter", plain("photo::CloseTool"), P},
    {"space", plain("photo::LoupeView"), P},
    // The digits rate 0 to 5 stars, then set the colour labels red to blue.
    {"0", with("photo::Rate", 0), P},
    {"1", with("photo::Rate", 1), P},
    {"2", with("photo::Rate", 2), P},
    {"3", with("photo::Rate", 3), P},
    {"4", with("photo::Rate", 4), P},
    {"5", with("photo::Rate", 5), P},
    {"6", with("photo::SetLabel", 1), P},
    {"7", with("photo::SetLabel", 2), P},
    {"8", with("photo::SetLabel", 3), P},
    {"9", with("photo::SetLabel", 4), P},
    {"cmd-shift-z", plain("photo::Redo"), W},
}};

}  // namespace

// The spans point into constants that last as long as the program, so callers may keep them.
std::span<const KeyBinding> application_bindings() { return kApplication; }
std::span<const KeyBinding> photo_window_bindings() { return kPhotoWindow; }

// Scans the application keys, then the photo window's, comparing name and value together:
// photo::SetLabel with 2 finds the row for 7, while a value with no row gives nullopt. The context
// is not looked at, so a key that works only in the photo views is still returned.
std::optional<std::string> key_text(const ActionRef& action) {
  for (std::span<const KeyBinding> bindings : {application_bindings(), photo_window_bindings()})
    for (const KeyBinding& binding : bindings)
      if (binding.action == action) return format_keystroke(binding.keystroke);
  return std::nullopt;
}

}  // namespace shell::app
