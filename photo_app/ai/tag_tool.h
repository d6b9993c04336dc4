#pragma once
// tag_photos: stars, pick or reject flag, colour label, title and caption of
// photos, and keywords added or taken off, as one undo step "Stars, flags,
// labels and keywords (AI)". The edit settings are never touched.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "photo_app/ai/frame.h"
#include "photo_app/library/photo.h"

namespace photo_app::ai {

inline constexpr std::size_t kMaxTagKeywords = 200;

struct TagChange {
  std::optional<std::uint8_t> rating;
  std::optional<library::Flag> flag;
  std::optional<library::Label> label;
  std::vector<std::string> add_keywords;     // cleaned as typed keyword text is
  std::vector<std::string> remove_keywords;  // as given
  std::optional<std::string> title;          // at most 10000 characters
  std::optional<std::string> caption;
};

// The change applied to one photo's record: marks, then the keywords added
// (none twice, ASCII letter case ignored) and taken off, then the texts.
void apply_tag_change(const TagChange& change, library::PhotoMeta& meta);

ToolCallOutcome tag_photos(editor::Editor& editor, const DispatchState& state, TagArgs args);

}  // namespace photo_app::ai
