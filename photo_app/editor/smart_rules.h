#pragma once
// The rules of the smart album shown in the info panel, changed as the user
// edits them; the photo list follows at once.

#include <cstdint>
#include <functional>
#include <string_view>

#include "photo_app/editor/editor.h"
#include "photo_app/library/albums.h"

namespace photo_app::editor {

enum class RuleText : std::uint8_t { Keyword, Camera };

inline constexpr std::size_t kMaxRuleTextChars = 100;

// Stores the typed text (trimmed, at most 100 characters) as the keyword or
// camera rule of the album the rule inputs show, when that album is smart
// and the rule changes; then reloads the list.
void set_smart_rule_text(Editor& editor, RuleText rule, std::string_view text);

// The other rule choices: loads the album, changes its rules, stores them (a
// failure is shown and kept on screen) and reloads the list. Nothing for a
// missing album.
void change_smart_rules(Editor& editor, std::int64_t album, const std::function<void(library::Rules&)>& change);

}  // namespace photo_app::editor
