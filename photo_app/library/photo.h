#pragma once
// One photo as the catalog holds it: the full record, its editable part, and
// the small row records of history, snapshots and the thumbnail job.

#include "photo_app/library/catalog.h"
#include "photo_app/library/photo_types.h"
#include "photo_app/settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace photo_app::library {

using settings::Settings;

struct PhotoMeta {
  std::string title;
  std::string caption;
  std::vector<std::string> keywords;  // by name, without regard to ASCII case
  Settings settings;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  Label label = Label::None;
};

PhotoMeta clone_photo_meta(const PhotoMeta& meta);

struct Position {
  double lat = 0;
  double lon = 0;
};

struct Photo {
  std::int64_t id = 0;
  std::int64_t folder = 0;
  std::string path;
  std::string file_name;
  std::uint64_t size = 0;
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
  std::int64_t imported = 0;
  std::optional<std::int64_t> copy_of;
  std::string copy_name;
  std::int64_t edited_at = 0;
  std::string thumb;
  PhotoMeta meta;
};

// One row of `history` or `snapshots`.
struct SettingsEntry {
  std::int64_t id = 0;
  std::string name;
  std::int64_t at = 0;
  Settings settings;
};

// One row of the thumbnail job's work query.
struct ThumbJobRow {
  std::int64_t id = 0;
  std::string path;
  std::string settings_text;  // exactly as stored: the guard of set_thumb
  Settings settings;
};

inline constexpr std::string_view kSnapshotRows =
    "SELECT id, name, at, settings FROM snapshots WHERE photo = ?1 ORDER BY id";
inline constexpr std::string_view kHistoryRows =
    "SELECT id, label, at, settings FROM history WHERE photo = ?1 ORDER BY id";
inline constexpr std::string_view kThumbJobRows =
    "SELECT id, path, settings FROM photos WHERE thumb = '' AND removed = 0 ORDER BY id DESC LIMIT ?1";

Result<Photo> load_photo_row(Catalog& catalog, std::int64_t id);
Result<PhotoMeta> load_photo_meta(Catalog& catalog, std::int64_t id);
// The photo's keyword names in the order records carry them.
sqlite::Result<std::vector<std::string>> load_photo_keywords(Catalog& catalog, std::int64_t id);
sqlite::Result<SettingsEntry> read_settings_entry(const sqlite::Row& row);
sqlite::Result<ThumbJobRow> read_thumb_job_row(const sqlite::Row& row);

}  // namespace photo_app::library
