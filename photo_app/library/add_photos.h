#pragma once
// Catalog writes of the import and the preview side: new photo rows with their
// folder and keywords, duplicate lookup, recording previews, the removed mark.

#include "photo_app/library/photo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace photo_app::library {

struct NewPhoto {
  std::filesystem::path path;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::string hash;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string format;
  std::string taken;
  std::string camera;
  std::string lens;
  std::optional<std::uint32_t> iso;
  std::optional<double> aperture;
  std::string shutter;
  std::optional<double> focal;
  std::optional<Position> position;
  std::int64_t batch = 0;
  PhotoMeta meta;
};

// A path that is not valid UTF-8 is refused (`BadPath`): stored with
// replacement characters it would name no file.
Result<std::int64_t> insert_photo(Catalog& catalog, const NewPhoto& photo);
Result<std::int64_t> ensure_folder(Catalog& catalog, const std::filesystem::path& folder);
sqlite::Result<std::optional<std::int64_t>> find_duplicate(Catalog& catalog, std::string_view hash);
sqlite::Result<bool> set_thumb(Catalog& catalog, std::int64_t id, std::string_view token, std::string_view settings_text);
// All ids or none: one transaction.
sqlite::Status set_removed(Catalog& catalog, const std::vector<std::int64_t>& ids, bool removed);

}  // namespace photo_app::library
