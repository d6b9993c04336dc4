#include "photo_app/library/backup.h"

#include "photo_app/library/clock.h"
#include "shell/file_moves.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

bool path_taken(const fs::path& p) {
  std::error_code ec;
  auto st = fs::symlink_status(p, ec);
  return !ec && st.type() != fs::file_type::not_found;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The ending of a backup's name while it is written. A name with it is no
// backup (list_backups passes it over) until the finished file is renamed.
constexpr std::string_view kUnfinished = ".part";

// A backup that a kill, a crash or a full disk stopped half-way, or the
// rollback journal that VACUUM INTO keeps beside it.
bool is_unfinished_backup_name(std::string_view name) {
  constexpr std::string_view journal = "-journal";
  if (name.ends_with(journal)) name.remove_suffix(journal.size());
  if (!name.ends_with(kUnfinished)) return false;
  name.remove_suffix(kUnfinished.size());
  return is_own_backup_name(name);
}

// Backups are written one at a time, on the window's thread: whatever is
// unfinished when the next one starts was stopped.
void remove_unfinished_backups(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code ignored;
    if (is_unfinished_backup_name(it->path().filename().native())) fs::remove(it->path(), ignored);
  }
}

void remove_unfinished(const fs::path& partial) {
  std::error_code ignored;
  fs::remove(partial, ignored);
  fs::remove(fs::path(partial) += "-journal", ignored);
}

// Copies a backup into place through a temporary name, synced before and after
// the rename, so that a crash never leaves half a catalog under its real name.
std::error_code restore_copy(const fs::path& backup, const fs::path& target) {
  fs::path temp = target;
  temp += ".restoring";
  std::error_code ec;
  fs::remove(temp, ec);
  fs::copy_file(backup, temp, fs::copy_options::none, ec);
  if (!ec) ec = shell::sync_file(temp);
  if (!ec) ec = shell::rename_no_replace(temp, target);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return ec;
  }
  shell::sync_folder(target.parent_path());
  return {};
}

}  // namespace

bool is_own_backup_name(std::string_view name) {
  constexpr std::string_view prefix = "catalog-", suffix = ".sqlite";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return false;
  std::string_view stem = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (stem.starts_with("0")) {  // the stamp of a moment without a local time
    stem.remove_prefix(1);
  } else {
    if (stem.size() < 15 || !all_digits(stem.substr(0, 8)) || stem[8] != '-' || !all_digits(stem.substr(9, 6)))
      return false;
    stem.remove_prefix(15);
  }
  if (stem.empty()) return true;
  if (stem[0] != '-') return false;
  std::string_view number = stem.substr(1);
  return all_digits(number) && number[0] != '0';
}

std::vector<fs::path> list_backups(const fs::path& package) {
  std::vector<fs::path> found;
  std::error_code ec;
  fs::directory_iterator it(package / kBackupsFolder, ec);
  if (ec) return found;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (p.extension() == ".sqlite") found.push_back(p);
  }
  std::sort(found.begin(), found.end());
  return found;
}

Result<fs::path> backup_catalog(Catalog& catalog) {
  const fs::path folder = catalog.package / kBackupsFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return base::fail(LibraryError::write(ec));
  remove_unfinished_backups(folder);

  int n = 2;
  auto free_name = [&](fs::path target) {
    while (path_taken(target)) {
      std::string name = "catalog-" + backup_stamp(std::chrono::system_clock::now());
      name.append("-").append(std::to_string(n++)).append(".sqlite");
      target = folder / name;
    }
    return target;
  };
  fs::path target = free_name(folder / ("catalog-" + backup_stamp(std::chrono::system_clock::now()) + ".sqlite"));

  // Written whole and on disk under a name that is no backup yet: a kill half
  // way must never leave a file that counts as the newest backup.
  fs::path partial = target;
  partial += kUnfinished;
  {
    auto stmt = catalog.db().prepare("VACUUM INTO ?1");
    if (!stmt) return base::fail(stmt.error());
    sqlite::Status ran = stmt->bind(1, partial.native());
    if (ran) ran = stmt->run();
    if (!ran) {
      remove_unfinished(partial);
      return base::fail(ran.error());
    }
  }
  if (const std::error_code synced = shell::sync_file(partial)) {
    remove_unfinished(partial);
    return base::fail(LibraryError::write(synced));
  }
  while (const std::error_code moved = shell::rename_no_replace(partial, target)) {
    if (moved != std::errc::file_exists) {
      remove_unfinished(partial);
      return base::fail(LibraryError::write(moved));
    }
    target = free_name(target);
  }
  // Older backups go only once this one is surely on disk under its name: a
  // crash must never leave fewer good copies than before.
  shell::sync_folder(folder);

  // Prune only backups of our own naming, and never the one just written.
  std::vector<fs::path> own;
  for (auto& p : list_backups(catalog.package))
    if (p != target && is_own_backup_name(p.filename().native())) own.push_back(p);
  if (own.size() + 1 > BACKUP_KEEP) {
    std::size_t drop = own.size() + 1 - BACKUP_KEEP;
    for (std::size_t i = 0; i < drop; ++i) {
      std::error_code ignored;
      fs::remove(own[i], ignored);
    }
  }
  return target;
}

Status daily_backup(Catalog& catalog) {
  auto backups = list_backups(catalog.package);
  if (!backups.empty()) {
    std::error_code ec;
    auto modified = fs::last_write_time(backups.back(), ec);
    if (!ec) {
      auto now = fs::file_time_type::clock::now();
      if (modified > now) return {};
      auto age = std::chrono::duration_cast<std::chrono::seconds>(now - modified).count();
      if (age <= kDailyBackupSeconds) return {};
    }
  }
  {
    // Finished before the backup: VACUUM refuses to run beside an active statement.
    auto stmt = catalog.db().prepare("SELECT COUNT(*) FROM photos WHERE removed = 0");
    if (!stmt) return base::fail(stmt.error());
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) return {};
    auto count = (*row)->integer(0);
    if (!count) return base::fail(count.error());
    if (*count == 0) return {};
  }
  auto saved = backup_catalog(catalog);
  if (!saved) return base::fail(saved.error());
  return {};
}

Result<Replacement> replace_damaged_catalog(const fs::path& package, const LibraryError& error) {
  Replacement result;
  if (!error.is_damage()) return result;
  const fs::path file = package / kCatalogFile;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || ec) return result;

  // A free name for the damaged copy and both its side files: an earlier
  // set-aside copy of the same second is never replaced.
  const std::string stamp = backup_stamp(std::chrono::system_clock::now());
  auto aside_for = [&](int n) {
    std::string name = "catalog.broken-";
    name += stamp;
    if (n > 1) name.append("-").append(std::to_string(n));
    name += ".sqlite";
    return package / name;
  };
  auto with_suffix = [](fs::path p, const char* suffix) { return p += suffix; };
  fs::path aside;
  std::error_code moved;
  for (int n = 1;; ++n) {
    aside = aside_for(n);
    if (path_taken(aside) || path_taken(with_suffix(aside, "-wal")) || path_taken(with_suffix(aside, "-shm")))
      continue;
    moved = shell::rename_no_replace(file, aside);
    if (moved != std::errc::file_exists) break;
  }
  if (moved) return base::fail(LibraryError::write(moved));
  result.applicable = true;
  result.set_aside = aside;

  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = with_suffix(file, suffix);
    if (path_taken(side)) (void)shell::rename_no_replace(side, with_suffix(aside, suffix));
  }
  // A write-ahead log left behind would be replayed onto the restored copy.
  if (path_taken(with_suffix(file, "-wal")))
    return base::fail(LibraryError::write("the damaged catalog's -wal file could not be moved aside"));

  auto backups = list_backups(package);
  if (!backups.empty()) {
    if (auto copied = restore_copy(backups.back(), file)) return base::fail(LibraryError::write(copied));
    result.backup_restored = true;
  }
  return result;
}

}  // namespace photo_app::library
