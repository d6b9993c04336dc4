#pragma once
// The key map of the window application: the six application keys, which
// work in every window, and the photo window's bindings in their two
// contexts. The menu bar shows beside each item the key its action is bound
// to here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell::app {

// An action by its registered name ("shell::Quit", "photo::Rate") and, for
// the three that carry one, its byte.
struct ActionRef {
  std::string_view name;
  std::optional<std::uint8_t> value;

  friend bool operator==(const ActionRef&, const ActionRef&) = default;
};

enum class KeyContext : std::uint8_t {
  None,         // the application keys
  PhotoWindow,  // anywhere in the main window
  Photos,       // only inside the workspace body and the map view
};

struct KeyBinding {
  std::string_view keystroke;  // "cmd-shift-e", in the binding words
  ActionRef action;
  KeyContext context = KeyContext::None;
};

// The five application keys, bound without a context.
std::span<const KeyBinding> application_bindings();

// The 60 bindings of the photo commands, in the order of the key map.
std::span<const KeyBinding> photo_window_bindings();

// The key shown beside a menu item: the first binding of the action in the
// key map (application keys first), as "Ctrl+Shift+E"; none when unbound.
std::optional<std::string> key_text(const ActionRef& action);

}  // namespace shell::app
