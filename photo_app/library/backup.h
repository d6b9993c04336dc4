#pragma once
// Catalog backups in the package's backups folder, the daily backup, and
// setting a damaged catalog aside in favour of the newest backup.

#include "photo_app/library/catalog.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace photo_app::library {

inline constexpr std::size_t BACKUP_KEEP = 5;
inline constexpr std::int64_t kDailyBackupSeconds = 86400;

// Backup paths, oldest first (byte order of the file names).
std::vector<std::filesystem::path> list_backups(const std::filesystem::path& package);
// Whether a file name has the shape of the backups we write.
bool is_own_backup_name(std::string_view file_name);

Result<std::filesystem::path> backup_catalog(Catalog& catalog);
Status daily_backup(Catalog& catalog);

struct Replacement {
  bool applicable = false;       // false: no damage, or no catalog file to set aside
  bool backup_restored = false;
  std::filesystem::path set_aside;  // where the damaged catalog went
};
Result<Replacement> replace_damaged_catalog(const std::filesystem::path& package, const LibraryError& error);

}  // namespace photo_app::library
