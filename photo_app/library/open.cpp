#include "photo_app/library/open.h"

#include "photo_app/library/backup.h"
#include "photo_app/library/clock.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>
#include <vector>

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPragmas =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;";
constexpr std::string_view kNewCatalogPageSize = "PRAGMA page_size = 16384";
// The check and the tidying read every page of the file: mapped, the pages
// are read where the system keeps them rather than copied out one by one.
// Only for the opening: a mapped file that another program cuts short ends
// the process where a read would have failed.
constexpr std::string_view kMapWholeFile = "PRAGMA mmap_size = 68719476736";
constexpr std::string_view kUnmapFile = "PRAGMA mmap_size = 0";

int timeout_ms(std::chrono::milliseconds t) { return static_cast<int>(t.count()); }

Status create_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return base::fail(LibraryError::write(ec));
  return {};
}

// While off, closing the last connection leaves the catalog file and its
// write-ahead log as they are instead of merging the log into the file.
void checkpoint_on_close(sqlite::Connection& conn, bool on) {
  (void)sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

sqlite::Result<bool> holds_no_schema(sqlite::Connection& conn) {
  auto stmt = conn.prepare("SELECT COUNT(*) FROM sqlite_master");
  if (!stmt) return base::fail(stmt.error());
  auto objects = sqlite::first_integer(*stmt);
  if (!objects) return base::fail(objects.error());
  return objects->value_or(0) == 0;
}

}  // namespace

sqlite::Result<std::string> quick_check(sqlite::Connection& conn) {
  auto stmt = conn.prepare("PRAGMA quick_check");
  if (!stmt) return base::fail(stmt.error());
  auto row = stmt->step();
  if (!row) return base::fail(row.error());
  if (!*row) return std::string();
  if ((*row)->is_null(0)) return std::string();
  return (*row)->text(0);
}

LibraryError classify_open_error(const sqlite::Error& error) {
  int primary = error.primary();
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return LibraryError::damaged(error.message);
  return LibraryError::read(error);
}

sqlite::Status configure_connection(sqlite::Connection& conn, std::chrono::milliseconds busy_timeout) {
  if (auto set = conn.set_busy_timeout(timeout_ms(busy_timeout)); !set) return set;
  return conn.exec(kPragmas);
}

Status purge_removed_photos(Catalog& catalog) {
  std::vector<std::pair<std::int64_t, std::string>> removed;
  {
    auto stmt = catalog.db().prepare("SELECT id, thumb FROM photos WHERE removed = 1");
    if (!stmt) return base::fail(stmt.error());
    auto rows = sqlite::collect_rows<std::pair<std::int64_t, std::string>>(
        *stmt, [](const sqlite::Row& row) -> sqlite::Result<std::pair<std::int64_t, std::string>> {
          auto id = row.integer(0);
          if (!id) return base::fail(id.error());
          auto thumb = row.text(1);
          if (!thumb) return base::fail(thumb.error());
          return std::pair{*id, std::move(*thumb)};
        });
    if (!rows) return base::fail(rows.error());
    removed = std::move(*rows);
  }
  for (const auto& [id, thumb] : removed) {
    if (auto file = preview_path(catalog.package, id, thumb)) {
      std::error_code ignored;
      fs::remove(*file, ignored);
    }
  }
  // With no photo marked removed the first two statements change nothing,
  // and the first reads every photo (copy_of has no index).
  constexpr std::string_view kPurgePhotos =
      "UPDATE photos SET copy_of = NULL WHERE copy_of IN (SELECT id FROM photos WHERE removed = 1);"
      "DELETE FROM photos WHERE removed = 1;";
  constexpr std::string_view kPurgeKeywords = "DELETE FROM keywords WHERE id NOT IN (SELECT keyword FROM photo_keywords);";
  if (!removed.empty()) {
    if (auto purged = catalog.db().exec(kPurgePhotos); !purged) return base::fail(purged.error());
  }
  if (auto purged = catalog.db().exec(kPurgeKeywords); !purged) return base::fail(purged.error());
  return {};
}

Status retry_unreadable_thumbs(Catalog& catalog) {
  // A token of another shape (from a package made elsewhere) names no preview
  // this system would touch; clearing it lets the thumbnail job make one.
  auto stmt = catalog.db().prepare(
      "UPDATE photos SET thumb = '' WHERE thumb = ?1 OR (thumb <> '' AND NOT (length(thumb) = 12 AND "
      "thumb NOT GLOB '*[^0-9a-f]*'))");
  if (!stmt) return base::fail(stmt.error());
  if (auto b = stmt->bind(1, kUnreadableThumb); !b) return base::fail(b.error());
  if (auto r = stmt->run(); !r) return base::fail(r.error());
  return {};
}

Result<Catalog> open_or_create_catalog(const fs::path& package, const OpenOptions& options) {
  if (auto made = create_folder(package / kPreviewsFolder); !made) return base::fail(made.error());
  if (auto made = create_folder(package / kBackupsFolder); !made) return base::fail(made.error());

  const fs::path file = package / kCatalogFile;
  std::error_code ec;
  const bool existed = fs::is_regular_file(file, ec) && !ec;

  auto conn = sqlite::Connection::open(file);
  if (!conn) return base::fail(LibraryError::read(conn.error()));
  Catalog catalog{package, std::move(*conn)};
  // A catalog that fails on the way is closed as it was found: a damaged one
  // is set aside with the last transactions still in its -wal.
  checkpoint_on_close(catalog.db(), false);

  if (auto set = catalog.db().set_busy_timeout(timeout_ms(options.busy_timeout)); !set)
    return base::fail(LibraryError::read(set.error()));

  auto version = read_user_version(catalog.db());
  if (!version) return base::fail(classify_open_error(version.error()));
  const std::int64_t v = *version;
  if (v > CATALOG_VERSION) return base::fail(LibraryError::too_new(v));
  if (v < 0) return base::fail(LibraryError::damaged("unknown catalog version " + std::to_string(v)));

  (void)catalog.db().exec(kMapWholeFile);  // without it the same pages are read
  auto check = quick_check(catalog.db());
  if (!check) return base::fail(classify_open_error(check.error()));
  if (*check != "ok") return base::fail(LibraryError::damaged(*check));

  if (v == 0) {
    auto empty = holds_no_schema(catalog.db());
    if (!empty) return base::fail(classify_open_error(empty.error()));
    // A catalog file that exists but lost its content (truncated, or replaced
    // by an empty file) while backups exist: starting it afresh would drop the
    // library, taking the newest backup keeps it.
    if (*empty && existed && !list_backups(package).empty())
      return base::fail(LibraryError::damaged("the catalog file is empty"));
    // Rows carry their settings text, so a photo list reads every page of
    // `photos`: larger pages make that pass much cheaper. Only a database
    // without pages yet takes it, before WAL mode fixes the size.
    if (*empty) {
      if (auto sized = catalog.db().exec(kNewCatalogPageSize); !sized)
        return base::fail(LibraryError::read(sized.error()));
    }
  }

  if (auto configured = configure_connection(catalog.db(), options.busy_timeout); !configured)
    return base::fail(LibraryError::read(configured.error()));

  if (existed && v != CATALOG_VERSION) {
    auto saved = backup_catalog(catalog);
    if (!saved) return base::fail(saved.error());
  }

  if (auto upgraded = upgrade_catalog(catalog.db()); !upgraded) return base::fail(LibraryError::read(upgraded.error()));

  if (v == 0) {
    auto stmt = catalog.db().prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('created', ?1)");
    if (!stmt) return base::fail(stmt.error());
    if (auto b = stmt->bind(1, std::to_string(unix_now())); !b) return base::fail(b.error());
    if (auto r = stmt->run(); !r) return base::fail(r.error());
  }

  if (auto purged = purge_removed_photos(catalog); !purged) return base::fail(purged.error());
  if (auto retried = retry_unreadable_thumbs(catalog); !retried) return base::fail(retried.error());
  (void)catalog.db().exec(kUnmapFile);
  if (auto daily = daily_backup(catalog); !daily) return base::fail(daily.error());
  checkpoint_on_close(catalog.db(), true);
  return catalog;
}

Result<Catalog> open_catalog(const fs::path& package, const OpenOptions& options) {
  auto conn = sqlite::Connection::open(package / kCatalogFile);
  if (!conn) return base::fail(LibraryError::read(conn.error()));
  Catalog catalog{package, std::move(*conn)};
  if (auto set = catalog.db().set_busy_timeout(timeout_ms(options.busy_timeout)); !set)
    return base::fail(LibraryError::read(set.error()));
  // The version first: a catalog of another release keeps its journal mode.
  auto version = read_user_version(catalog.db());
  if (!version) return base::fail(LibraryError::read(version.error()));
  if (*version != CATALOG_VERSION) return base::fail(LibraryError::too_new(*version));
  if (auto configured = configure_connection(catalog.db(), options.busy_timeout); !configured)
    return base::fail(LibraryError::read(configured.error()));
  return catalog;
}

}  // namespace photo_app::library
