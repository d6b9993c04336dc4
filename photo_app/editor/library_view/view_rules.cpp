/*
 * Works out small answers about a library's photos and their layout from the arguments alone,
 * keeping no state, so the functions can be called in any order and a missing current photo gives
 * a plain result.
 */
#include "photo_app/editor/library_view/view_rules.h"

#include <algorithm>
#include <cmath>

namespace photo_app::editor::library_view {

std::optional<std::int64_t> compare_partner(const library::Library& library) {
  if (!library.current) return std::nullopt;
  const std::int64_t current = *library.current;
  for (std::int64_t id : library.selected)
    if (id != current) return id;
  const auto& entries = library.entries;
  const auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == current; });
  // The end test must come first, because stepping past end() is undefined; a current photo that
  // is last or unlisted has no partner.
  if (at == entries.end() || std::next(at) == entries.end()) return std::nullopt;
  return std::next(at)->id;
}

std::vector<std::vector<std::int64_t>> survey_rows(const std::vector<std::int64_t>& selected) {
  std::vector<std::vector<std::int64_t>> rows;
  if (selected.empty()) return rows;
  // Five photos give ceil(2.24) = 3 columns, so rows of 3 and 2.
  const auto columns =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(selected.size())))));
  for (std::size_t i = 0; i < selected.size(); i += columns)
    rows.emplace_back(selected.begin() + static_cast<std::ptrdiff_t>(i),
                      selected.begin() + static_cast<std::ptrdiff_t>(std::min(i + columns, selected.size())));
  return rows;
}

ZoomAxis zoom_axis(float frame, float centre) {
  const float size = 3 * frame;
  // For a frame of 300 the box is 900 and the offset stays within -600 and 0: centre 0.5 gives
  // -300, while centre 0.1 gives 60, clamped to 0. A negative frame would reverse the clamp's
  // bounds.
  return {std::clamp(frame / 2 - centre * size, frame - size, 0.0f), size};
}

bool nothing_chosen(const library::Library* library) {
  if (!library) return true;
  const library::Filter& f = library->filter;
  return std::holds_alternative<library::Source::AllPhotos>(library->source.kind) && f.search.empty() &&
         f.min_rating == 0 && f.flag == library::FlagFilter::any && !f.label && !f.edited_only;
}

std::size_t slide_position(const library::Library& library) {
  if (!library.current) return 1;
  for (std::size_t i = 0; i < library.entries.size(); ++i)
    if (library.entries[i].id == *library.current) return i + 1;
  return 1;
}

}  // namespace photo_app::editor::library_view
