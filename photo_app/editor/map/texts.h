#pragma once
// The map workspace's own texts, in the seven languages of shell/language.h.
// Placeholders are left for shell::fill_placeholders.

#include <string_view>

namespace photo_app::editor::map {

enum class MapText {
  PinsHere,            // "{n} photos here. Click to look closer."
  PhotosWithPosition,  // "Photos with a position: {n}"
  EmptyTitle,
  EmptyMessage,
  Library,
  ZoomOut,
  ZoomIn,
  ShowAll,
  ShowAllDetail,
};

std::string_view map_text(MapText id);
std::string_view map_text(MapText id, int language);

}  // namespace photo_app::editor::map
