#pragma once
// A library package (`.lumfold`): its catalog database, schema version and the
// upgrade steps, and the names of the files kept beside the catalog.

#include "base/check.h"
#include "photo_app/library/error.h"
#include "photo_app/library/sqlite.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace photo_app::library {

class PhotoIndex;

inline constexpr std::int64_t CATALOG_VERSION = 2;
inline constexpr std::string_view kCatalogFile = "catalog.sqlite";
inline constexpr std::string_view kPreviewsFolder = "previews";
inline constexpr std::string_view kBackupsFolder = "backups";
inline constexpr std::string_view kUnreadableThumb = "unreadable";

// An open catalog: the package folder and its connection. One thread at a time.
struct Catalog {
  std::filesystem::path package;
  std::unique_ptr<sqlite::Connection> conn;
  // The window's catalog keeps its photo list's columns in memory (photo_index.h).
  std::shared_ptr<PhotoIndex> index;

  sqlite::Connection& db() const {
    base::check(conn != nullptr, "a catalog without a connection was used");
    return *conn;
  }
};

// Whether a `thumb` value has the shape our thumbnail writer gives it (twelve
// lower-case hexadecimal digits). Any other text names no preview file: a
// package from elsewhere must not steer which files we delete.
bool is_preview_token(std::string_view token);

// previews/{bucket}/{id}-{thumb}.jpg, or none when the token is not a preview token.
std::optional<std::filesystem::path> preview_path(const std::filesystem::path& package, std::int64_t id,
                                                  std::string_view thumb);

sqlite::Result<std::int64_t> read_user_version(sqlite::Connection& conn);
// Runs the missing upgrade steps, each in its own transaction.
sqlite::Status upgrade_catalog(sqlite::Connection& conn);

// The script of one upgrade step (1 or 2).
std::string_view upgrade_step_script(int step);

}  // namespace photo_app::library
