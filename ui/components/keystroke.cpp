/*
 * Rewrites a binding such as "shift-cmd-z" as the text of a key cap, here "Ctrl+Shift+Z". The
 * binding is split into its last part, the key, and the modifier words before it, which are then
 * written in a fixed order.
 */
#include "ui/components/keystroke.h"

#include <QString>

namespace ui::components {
namespace {

std::string key_text(std::string_view key) {
  if (key == "up") return "\u2191";
  if (key == "down") return "\u2193";
  if (key == "left") return "\u2190";
  if (key == "right") return "\u2192";
  if (key == "enter") return "\u21a9";
  if (key == "tab") return "Tab";
  if (key == "space") return "Space";
  if (key == "escape") return "Esc";
  if (key == "delete") return "\u2326";
  if (key == "backspace") return "\u232b";
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toUpper().toStdString();
}

}  // namespace

std::string format_keystroke(std::string_view binding) {
  std::string_view mods, key;
  // A trailing "--" is a separator followed by the minus key: "cmd--" gives key "-" and mods
  // "cmd", hence "Ctrl+-". The rfind branch would leave the key empty here.
  if (binding.size() >= 2 && binding.substr(binding.size() - 2) == "--") {
    key = "-";
    mods = binding.substr(0, binding.size() - 2);
  } else if (binding == "-") {
    key = "-";
  } else if (const auto dash = binding.rfind('-'); dash != std::string_view::npos) {
    key = binding.substr(dash + 1);
    mods = binding.substr(0, dash);
  } else {
    key = binding;
  }

  // The binding words: cmd and secondary are the primary modifier, Ctrl on
  // Linux; ctrl is the other one, Super.
  bool primary = false, alt = false, shift = false, super = false;
  while (!mods.empty()) {
    const auto dash = mods.find('-');
    const std::string_view word = mods.substr(0, dash);
    // Without another dash this was the last word, and emptying mods ends the loop. Unknown words
    // are dropped.
    mods = dash == std::string_view::npos ? std::string_view{} : mods.substr(dash + 1);
    if (word == "ctrl") super = true;
    else if (word == "alt") alt = true;
    else if (word == "shift") shift = true;
    else if (word == "cmd" || word == "secondary") primary = true;
  }

  std::string out;
  if (primary) out += "Ctrl+";
  if (alt) out += "Alt+";
  if (shift) out += "Shift+";
  if (super) out += "Super+";
  out += key_text(key);
  return out;
}

}  // namespace ui::components
