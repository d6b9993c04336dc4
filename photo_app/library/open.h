#pragma once
// Opening a library's catalog: the full procedure for the main window and the
// plain connection that background jobs take.

#include "photo_app/library/catalog.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace photo_app::library {

struct OpenOptions {
  // How long a connection waits for another connection's lock.
  std::chrono::milliseconds busy_timeout{10000};
};

// Creates, checks, backs up, upgrades and tidies the catalog. Main window only.
Result<Catalog> open_or_create_catalog(const std::filesystem::path& package, const OpenOptions& options = {});
// A connection to an already opened catalog, for a background job.
Result<Catalog> open_catalog(const std::filesystem::path& package, const OpenOptions& options = {});

sqlite::Result<std::string> quick_check(sqlite::Connection& conn);
// SQLITE_CORRUPT and SQLITE_NOTADB become `Damaged`; anything else stays `Read`.
LibraryError classify_open_error(const sqlite::Error& error);
sqlite::Status configure_connection(sqlite::Connection& conn, std::chrono::milliseconds busy_timeout);
Status purge_removed_photos(Catalog& catalog);
// Unreadable previews, and tokens of a shape this system never writes, are
// cleared so that the thumbnail job makes them again.
Status retry_unreadable_thumbs(Catalog& catalog);

}  // namespace photo_app::library
