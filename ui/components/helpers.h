#pragma once
// Helpers the controls share: index stepping by navigation keys, key names
// and the modifiers a control refuses.

#include <cstddef>
#include <string_view>

class QKeyEvent;

namespace ui::components {

struct IndexStep {
  bool changed;
  std::size_t index;
  friend bool operator==(const IndexStep&, const IndexStep&) = default;
};

// Moves a selected index by "up"/"left", "down"/"right", "home" and "end".
// The result is always below count, also when current is already past it.
IndexStep step_index_by_key(std::string_view key, std::size_t current, std::size_t count);

// The framework's key name of a key event: "enter", "space", "escape",
// "left", "right", "up", "down", "home", "end", "tab", "backspace",
// "delete", or the lower-case text of the key.
std::string_view key_name(const QKeyEvent* event);
// Control, Alt, Shift or Super held.
bool has_modifiers(const QKeyEvent* event);
// Enter or Space with no modifier held: the activation keys of a button.
bool is_activation_key(const QKeyEvent* event);

}  // namespace ui::components

#include <functional>

class QWidget;

namespace ui::components {

// What a control reports to its owner; it receives the control's window.
using Handler = std::function<void(QWidget& window)>;

}  // namespace ui::components
