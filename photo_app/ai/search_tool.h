#pragma once
// search_photos: photos of the whole open library (whatever the view shows)
// by words, stars, flag, colour label, keyword, capture dates and edited
// state, newest first, as short records whose ids the other tools take.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "photo_app/ai/frame.h"
#include "photo_app/library/query.h"

namespace photo_app::ai {

inline constexpr std::size_t kSearchLimit = 100;
inline constexpr std::size_t kMaxSearchLimit = 500;
inline constexpr std::size_t kMaxQueryChars = 200;
inline constexpr std::size_t kMaxKeywordChars = 100;

ToolCallOutcome search_photos(editor::Editor& editor, const DispatchState& state, SearchArgs args);

// The hits of the query's entries in their order: unedited ones only when
// `edited` is false, taken on or after `taken_after` and on or before
// `taken_before` (compared on the taken text), at most `limit`.
json::Array collect_search_hits(const std::vector<library::PhotoEntry>& entries, std::optional<bool> edited,
                                const std::optional<std::string>& taken_after,
                                const std::optional<std::string>& taken_before, std::size_t limit);

// "none", "picked", "rejected" and "none", "red", … "purple".
std::string_view flag_word(library::Flag flag);
std::string_view label_word(library::Label label);

}  // namespace photo_app::ai
