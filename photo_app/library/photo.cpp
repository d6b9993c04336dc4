/*
 * Turns rows of the catalog into photo, settings and thumbnail job records. Loading a photo takes
 * two queries, one for its row and one for its keyword names, and the editable part alone is had
 * by loading the whole photo and moving that part out. The row readers fetch columns by position,
 * so a SELECT list and its reader must change together. Stored settings text is parsed on the way
 * in.
 */
#include "photo_app/library/photo.h"

#include "photo_app/library/settings_text.h"

namespace photo_app::library {

namespace {

// A column added in the middle shifts every later index in read_photo, where settings is column
// 27. Nothing here filters on `removed`, so a photo marked removed still loads.
constexpr std::string_view kPhotoRow =
    "SELECT id, folder, path, file_name, size, width, height, format, taken, camera, lens, iso,\n"
    "aperture, shutter, focal, lat, lon, imported, copy_of, copy_name, edited_at, thumb,\n"
    "rating, flag, label, title, caption, settings\n"
    "FROM photos WHERE id = ?1";

constexpr std::string_view kPhotoKeywords =
    "SELECT k.name FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword\n"
    "WHERE pk.photo = ?1 ORDER BY k.name COLLATE NOCASE";

// Leaves meta.keywords empty, since keywords live in their own table; load_photo_row fills them
// in.
sqlite::Result<Photo> read_photo(const sqlite::Row& row) {
  Photo p;
  std::int64_t size = 0, rating = 0, flag = 0, label = 0;
  std::optional<double> lat, lon;
  std::string settings_json;
  LF_READ(p.id, row.integer(0));
  LF_READ(p.folder, row.integer(1));
  LF_READ(p.path, row.text(2));
  LF_READ(p.file_name, row.text(3));
  LF_READ(size, row.integer(4));
  LF_READ(p.width, row.u32(5));
  LF_READ(p.height, row.u32(6));
  LF_READ(p.format, row.text(7));
  LF_READ(p.taken, row.text(8));
  LF_READ(p.camera, row.text(9));
  LF_READ(p.lens, row.text(10));
  LF_READ(p.iso, row.opt_u32(11));
  LF_READ(p.aperture, row.opt_real(12));
  LF_READ(p.shutter, row.text(13));
  LF_READ(p.focal, row.opt_real(14));
  LF_READ(lat, row.opt_real(15));
  LF_READ(lon, row.opt_real(16));
  LF_READ(p.imported, row.integer(17));
  LF_READ(p.copy_of, row.opt_integer(18));
  LF_READ(p.copy_name, row.text(19));
  LF_READ(p.edited_at, row.integer(20));
  LF_READ(p.thumb, row.text(21));
  LF_READ(rating, row.integer(22));
  LF_READ(flag, row.integer(23));
  LF_READ(label, row.integer(24));
  LF_READ(p.meta.title, row.text(25));
  LF_READ(p.meta.caption, row.text(26));
  LF_READ(settings_json, row.text(27));
  // A plain cast would wrap a negative size: -1 would become 18446744073709551615. It becomes 0
  // instead.
  p.size = size < 0 ? 0 : static_cast<std::uint64_t>(size);
  // A position needs both halves; a row with lat 48.1 and a NULL lon gets none.
  if (lat && lon) p.position = Position{*lat, *lon};
  p.meta.rating = rating_from_stored(rating);
  p.meta.flag = flag_from_stored(flag);
  p.meta.label = label_from_stored(label);
  p.meta.settings = settings_from_text(settings_json);
  return p;
}

}  // namespace

// Copies field by field, so a field added to PhotoMeta must be added here too, or the copy
// silently keeps its default.
PhotoMeta clone_photo_meta(const PhotoMeta& meta) {
  PhotoMeta copy;
  copy.title = meta.title;
  copy.caption = meta.caption;
  copy.keywords = meta.keywords;
  copy.settings = settings::clone_settings(meta.settings);
  copy.rating = meta.rating;
  copy.flag = meta.flag;
  copy.label = meta.label;
  return copy;
}

Result<Photo> load_photo_row(Catalog& catalog, std::int64_t id) {
  Photo photo;
  {
    auto stmt = catalog.db().cached(kPhotoRow);
    if (!stmt) return base::fail(stmt.error());
    if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    // An unknown id is an error here, not an empty photo.
    if (!*row) return base::fail(LibraryError::no_such_photo());
    auto read = read_photo(**row);
    if (!read) return base::fail(read.error());
    photo = std::move(*read);
  }
  auto keywords = load_photo_keywords(catalog, id);
  if (!keywords) return base::fail(keywords.error());
  photo.meta.keywords = std::move(*keywords);
  return photo;
}

// A photo without keywords and an id that does not exist both match no rows, so this query cannot
// tell them apart.
sqlite::Result<std::vector<std::string>> load_photo_keywords(Catalog& catalog, std::int64_t id) {
  auto stmt = catalog.db().cached(kPhotoKeywords);
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, id); !b) return base::fail(b.error());
  return sqlite::collect_rows<std::string>(*stmt, [](const sqlite::Row& row) { return row.text(0); });
}

Result<PhotoMeta> load_photo_meta(Catalog& catalog, std::int64_t id) {
  auto photo = load_photo_row(catalog, id);
  if (!photo) return base::fail(photo.error());
  return std::move(photo->meta);
}

// Serves both kSnapshotRows and kHistoryRows: column 1 is a snapshot's name in one and a history
// label in the other.
sqlite::Result<SettingsEntry> read_settings_entry(const sqlite::Row& row) {
  SettingsEntry e;
  std::string text;
  LF_READ(e.id, row.integer(0));
  LF_READ(e.name, row.text(1));
  LF_READ(e.at, row.integer(2));
  LF_READ(text, row.text(3));
  e.settings = settings_from_text(text);
  return e;
}

sqlite::Result<ThumbJobRow> read_thumb_job_row(const sqlite::Row& row) {
  ThumbJobRow r;
  LF_READ(r.settings_text, row.text(2));
  LF_READ(r.id, row.integer(0));
  LF_READ(r.path, row.text(1));
  // Parsed from the kept text, which stays in the record beside the result.
  r.settings = settings_from_text(r.settings_text);
  return r;
}


}  // namespace photo_app::library
