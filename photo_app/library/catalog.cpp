/*
 * Creates and upgrades the catalog's tables and works out where a photo's preview file lies.
 * upgrade_catalog reads the number SQLite keeps as user_version, then runs the script of each step
 * above it and stores the new number in the same transaction as the tables it describes. A
 * database at 0 goes through both steps, one at 1 only through the second. preview_path needs no
 * connection: it builds a path from an id and a thumb text and touches no file.
 */
#include "photo_app/library/catalog.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace photo_app::library {

namespace {

// Runs only on a catalog at version 0, so an edit here never reaches catalogs already at 1 or
// above; they need a further step. SQLite acts on the REFERENCES clauses only while foreign-key
// enforcement is on for the connection.
constexpr std::string_view kStep1 = R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE folders (
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL
);
CREATE TABLE imports (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);
CREATE TABLE photos (
  id INTEGER PRIMARY KEY,
  folder INTEGER NOT NULL REFERENCES folders(id),
  path TEXT NOT NULL,
  file_name TEXT NOT NULL,
  size INTEGER NOT NULL DEFAULT 0,
  modified INTEGER NOT NULL DEFAULT 0,
  hash TEXT NOT NULL DEFAULT '',
  width INTEGER NOT NULL DEFAULT 0,
  height INTEGER NOT NULL DEFAULT 0,
  format TEXT NOT NULL DEFAULT '',
  taken TEXT NOT NULL DEFAULT '',
  camera TEXT NOT NULL DEFAULT '',
  lens TEXT NOT NULL DEFAULT '',
  iso INTEGER,
  aperture REAL,
  shutter TEXT NOT NULL DEFAULT '',
  focal REAL,
  lat REAL,
  lon REAL,
  imported INTEGER NOT NULL DEFAULT 0,
  batch INTEGER NOT NULL DEFAULT 0,
  rating INTEGER NOT NULL DEFAULT 0,
  flag INTEGER NOT NULL DEFAULT 0,
  label INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL DEFAULT '',
  caption TEXT NOT NULL DEFAULT '',
  copy_of INTEGER REFERENCES photos(id) ON DELETE SET NULL,
  copy_name TEXT NOT NULL DEFAULT '',
  settings TEXT NOT NULL DEFAULT '{}',
  edited INTEGER NOT NULL DEFAULT 0,
  edited_at INTEGER NOT NULL DEFAULT 0,
  thumb TEXT NOT NULL DEFAULT ''
);
CREATE INDEX photos_folder ON photos(folder);
CREATE INDEX photos_taken ON photos(taken);
CREATE TABLE keywords (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE
);
CREATE TABLE photo_keywords (
  photo INTEGER NOT NULL REFERENCES photos(id) ON DELETE CASCADE,
  keyword INTEGER NOT NULL REFERENCES keywords(id) ON DELETE CASCADE,
  PRIMARY KEY (photo, keyword)
);
CREATE TABLE collections (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  smart INTEGER NOT NULL DEFAULT 0,
  rules TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE collection_photos (
  collection INTEGER NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
  photo INTEGER NOT NULL REFERENCES photos(id) ON DELETE CASCADE,
  PRIMARY KEY (collection, photo)
);
CREATE TABLE history (
  id INTEGER PRIMARY KEY,
  photo INTEGER NOT NULL REFERENCES photos(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  settings TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX history_photo ON history(photo);
CREATE TABLE snapshots (
  id INTEGER PRIMARY KEY,
  photo INTEGER NOT NULL REFERENCES photos(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  settings TEXT NOT NULL,
  at INTEGER NOT NULL
);
)sql";

// SQLite adds a NOT NULL column only with a non-null default; rows from step 1 therefore read as
// 0, not removed.
constexpr std::string_view kStep2 =
    "ALTER TABLE photos ADD COLUMN removed INTEGER NOT NULL DEFAULT 0;\n"
    "CREATE INDEX photos_hash ON photos(hash);\n"
    "CREATE INDEX photos_removed ON photos(removed);\n";

}  // namespace

// Any step but 1 gets the second script, so raising CATALOG_VERSION needs a new case here: step 3
// would otherwise add `removed` again and fail.
std::string_view upgrade_step_script(int step) { return step == 1 ? kStep1 : kStep2; }

// The column's empty default and kUnreadableThumb, ten characters long, both fail the length test,
// so neither leads to a path.
bool is_preview_token(std::string_view token) {
  if (token.size() != 12) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::filesystem::path> preview_path(const std::filesystem::path& package, std::int64_t id,
                                                  std::string_view thumb) {
  if (!is_preview_token(thumb)) return std::nullopt;
  // The remainder takes the sign of the id: -7 gives -7 and becomes 93, while 1207 gives 7 and
  // lands in folder "07".
  std::int64_t bucket = id % 100;
  if (bucket < 0) bucket += 100;
  // Two digits and the terminator; the bucket's range of 0 to 99 keeps this from being cut short.
  char folder[3];
  std::snprintf(folder, sizeof folder, "%02d", static_cast<int>(bucket));
  std::string name = std::to_string(id) + "-" + std::string(thumb) + ".jpg";
  return package / kPreviewsFolder / folder / name;
}

sqlite::Result<std::int64_t> read_user_version(sqlite::Connection& conn) {
  auto stmt = conn.prepare("PRAGMA user_version");
  if (!stmt) return base::fail(stmt.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::int64_t{0};
  return (*row)->integer(0);
}

sqlite::Status upgrade_catalog(sqlite::Connection& conn) {
  auto version = read_user_version(conn);
  if (!version) return base::fail(version.error());
  // No release writes a negative version: the file is not one of our catalogs.
  if (*version < 0)
    return base::fail(sqlite::Error{SQLITE_CORRUPT, "unknown catalog version " + std::to_string(*version)});
  // A version at or above CATALOG_VERSION skips the loop and counts as success, so a newer catalog
  // is not refused here.
  for (std::int64_t step = *version + 1; step <= CATALOG_VERSION; ++step) {
    auto done = sqlite::in_transaction(conn, [&]() -> sqlite::Status {
      if (auto ran = conn.exec(upgrade_step_script(static_cast<int>(step))); !ran) return ran;
      return conn.exec("PRAGMA user_version = " + std::to_string(step));
    });
    // Steps already committed stay, so the next call resumes at the one that failed.
    if (!done) return done;
  }
  return {};
}

}  // namespace photo_app::library
