#pragma once
// The short lists of the sources sidebar (folders, keywords in use) and the
// row reader of the map view's query.

#include "photo_app/library/catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace photo_app::library {

struct Folder {
  std::int64_t id = 0;
  std::string path;
  std::string name;
  std::uint32_t count = 0;
};

struct KeywordCount {
  std::string name;
  std::uint32_t count = 0;
};

struct MapPointRow {
  std::int64_t id = 0;
  double lat = 0;
  double lon = 0;
};

inline constexpr std::string_view kMapQuery =
    "SELECT id, lat, lon FROM photos WHERE lat IS NOT NULL AND lon IS NOT NULL ORDER BY id";

Result<std::vector<Folder>> list_folders(Catalog& catalog);
Result<std::vector<KeywordCount>> keyword_counts(Catalog& catalog);
// The next row of a running kMapQuery statement, or none at its end.
sqlite::Result<std::optional<MapPointRow>> next_map_point(sqlite::Statement& rows);

}  // namespace photo_app::library
