/*
 * Turns a binding into display text in three steps: split off the key, collect the modifiers as
 * flags, then write both out. The flags make the output order independent of the binding's order,
 * so "shift-secondary-e" and "secondary-shift-e" both give "Ctrl+Shift+E".
 */
#include "shell/keystroke.h"

#include <unicode/ustring.h>

#include <cstdint>
#include <string>

namespace shell {
namespace {

// The full Unicode upper-case mapping ("ß" becomes "SS"); a text that is not
// valid UTF-8 stays as it is.
std::string upper_case(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // UTF-16 never needs more units than UTF-8 has bytes, so the text's size is enough.
  std::u16string wide(text.size(), u'\0');
  std::int32_t wide_length = 0;
  u_strFromUTF8(wide.data(), static_cast<std::int32_t>(wide.size()), &wide_length, text.data(),
                static_cast<std::int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Upper-casing can triple the units, and each unit takes at most three bytes of UTF-8 below. "ß"
  // is one unit, gets room for four, becomes two, and the six-byte output is cut to two.
  std::u16string upper(static_cast<std::size_t>(wide_length) * 3 + 1, u'\0');
  // The empty locale is ICU's root locale, so "i" becomes "I" even on a Turkish system.
  const std::int32_t upper_length = u_strToUpper(upper.data(), static_cast<std::int32_t>(upper.size()), wide.data(),
                                                 wide_length, "", &status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<std::size_t>(upper_length) * 3, '\0');
  std::int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &out_length, upper.data(), upper_length, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<std::size_t>(out_length));
  return out;
}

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
  return upper_case(key);
}

}  // namespace

std::string format_keystroke(std::string_view binding) {
  std::string_view mods, key;
  // The dash is both separator and key: "secondary--" must split into "secondary" and "-", where
  // the search for the last dash would leave an empty key.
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
  // Unknown words are dropped, and "cmd-secondary-a" still gives a single "Ctrl+".
  while (!mods.empty()) {
    const auto dash = mods.find('-');
    const std::string_view word = mods.substr(0, dash);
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

}  // namespace shell
