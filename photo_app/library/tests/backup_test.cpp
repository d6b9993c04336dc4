/*
 * Checks that backups are written, named, listed and pruned correctly, and that a damaged catalog
 * is set aside and replaced. backup_catalog writes into the package's backups folder and prunes
 * there; replace_damaged_catalog moves the broken file away and puts the newest backup in its
 * place; a later open_or_create_catalog shows whether the result works. Tests that overwrite
 * catalog.sqlite drop their own connection first, because SQLite must not have the file open while
 * it is replaced.
 */
#include "photo_app/library/backup.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"
#include "shell/tests/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using testing::count;
using testing::exec;
using testing::scalar;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

constexpr OpenOptions kQuick = testing::kQuickOpen;

std::vector<std::string> file_names(const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (auto& p : paths) names.push_back(p.filename().string());
  return names;
}

class BackupTest : public ::testing::Test {
 protected:
  // An assertion that fails in SetUp makes the framework skip the test body, so the tests can use
  // catalog without checking it again.
  void SetUp() override {
    auto c = open_or_create_catalog(pkg(), kQuick);
    ASSERT_TRUE(c.ok()) << c.error().message();
    catalog = std::move(c).value();
  }
  fs::path pkg() const { return dir.path() / "L.lumfold"; }
  fs::path backups() const { return pkg() / "backups"; }
  // OR IGNORE lets this run after a test has already made folder 1, as the daily backup test does.
  // The photo row is added on each call.
  void add_photo() {
    exec(catalog.db(),
         "INSERT OR IGNORE INTO folders (id, path, name) VALUES (1, '/p', 'p');"
         "INSERT INTO photos (folder, path, file_name) VALUES (1, '/p/a', 'a');");
  }

  // Members are destroyed in reverse order, so the catalog goes before the folder its file lies
  // in. Swapping the two lines would turn that round.
  TempDir dir;
  Catalog catalog;
};

TEST(BackupNames, StampAndOwnShape) {
  // Eight digits, a dash and six digits, as in 20240309-170500, make the 15 characters.
  std::string stamp = backup_stamp(std::chrono::system_clock::now());
  ASSERT_EQ(stamp.size(), 15u);
  EXPECT_EQ(stamp[8], '-');
  // Guards which files pruning may treat as its own. A counter such as -2 or -12 belongs to the
  // pattern, but a counter with a leading zero, a time of four digits, a further ending such as
  // .bak or a word in front does not.
  struct Case {
    const char* name;
    bool own;
  } cases[] = {
      {"catalog-20240309-170500.sqlite", true}, {"catalog-20240309-170500-2.sqlite", true},
      {"catalog-20240309-170500-12.sqlite", true}, {"catalog-0.sqlite", true},
      {"catalog-0-3.sqlite", true},              {"x.sqlite", false},
      {"catalog-.sqlite", false},               {"catalog-20240309-170500-02.sqlite", false},
      {"catalog-20240309-1705.sqlite", false},  {"catalog-20240309-170500.sqlite.bak", false},
      {"mine-catalog-20240309-170500.sqlite", false}, {"catalog-20240309-170500-x.sqlite", false},
  };
  for (auto& c : cases) EXPECT_EQ(is_own_backup_name(c.name), c.own) << c.name;
}

TEST_F(BackupTest, BackupsOfOneSecondAreNumbered) {
  std::vector<fs::path> made;
  // Three in a row normally fall within one second, so their stamps clash and the numbering has to
  // tell them apart.
  for (int i = 0; i < 3; ++i) {
    auto p = backup_catalog(catalog);
    ASSERT_TRUE(p.ok()) << p.error().message();
    made.push_back(*p);
  }
  // The stem reads like catalog-20240309-170500. "catalog-" takes 8 characters, so substr(8, 15)
  // below cuts out exactly the stamp.
  std::string first = made[0].stem().string();
  // Unless a second boundary fell between them, the later names carry -2 and -3.
  if (made[1].filename().string().find(first.substr(8, 15)) != std::string::npos) {
    EXPECT_EQ(made[1].filename(), first + "-2.sqlite");
  }
  for (auto& p : made) {
    EXPECT_TRUE(fs::is_regular_file(p));
    // Opened directly as a database, since a file that merely exists could still be cut short.
    auto conn = testing::connect(p);
    EXPECT_EQ(*read_user_version(*conn), 2) << "a complete catalog";
  }
}

TEST_F(BackupTest, PruningKeepsFiveOfOursAndNothingElseIsTouched) {
  write_file(backups() / "notes.txt", "mine");
  write_file(backups() / "x.sqlite", "mine too");
  // Nine old backups, dated 1 to 9 January 2020, plus the new one make ten of ours, so five have
  // to go.
  for (int i = 1; i <= 9; ++i)
    write_file(backups() / ("catalog-2020010" + std::to_string(i) + "-120000.sqlite"), "old");
  auto p = backup_catalog(catalog);
  ASSERT_TRUE(p.ok());
  // The four latest old ones and the new one remain. x.sqlite is listed because of its ending but
  // is neither counted among the five nor deleted; notes.txt is not listed at all.
  auto listed = file_names(list_backups(pkg()));
  EXPECT_EQ(listed, (std::vector<std::string>{"catalog-20200106-120000.sqlite", "catalog-20200107-120000.sqlite",
                                              "catalog-20200108-120000.sqlite", "catalog-20200109-120000.sqlite",
                                              p->filename().string(), "x.sqlite"}));
  EXPECT_TRUE(fs::exists(backups() / "notes.txt"));
}

TEST_F(BackupTest, TheBackupJustWrittenIsNeverPruned) {
  // Names that sort after anything this second can give: the new one sorts first.
  for (int i = 1; i <= 6; ++i) write_file(backups() / ("catalog-9999010" + std::to_string(i) + "-000000.sqlite"), "future");
  // Seven files now fit the pattern and the new one sorts first, so pruning by name alone would
  // delete it before the others.
  auto p = backup_catalog(catalog);
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(fs::exists(*p));
  EXPECT_EQ(list_backups(pkg()).size(), BACKUP_KEEP);
}

TEST_F(BackupTest, ListingAndAMissingFolder) {
  fs::remove_all(backups());
  EXPECT_TRUE(list_backups(pkg()).empty());
  // A name that starts with its single dot has no extension in std::filesystem, so this file must
  // not be listed. Neither must the one with the ending in capitals.
  write_file(backups() / ".sqlite", "");
  write_file(backups() / "catalog-20200101-000000.SQLITE", "");
  write_file(backups() / "catalog-20200101-000000-2.sqlite", "");
  write_file(backups() / "catalog-20200101-000000.sqlite", "");
  // The order is by the bytes of the name, not by time: "-" comes before ".", so the numbered
  // backup stands ahead of the first one of the same second.
  EXPECT_EQ(file_names(list_backups(pkg())),
            (std::vector<std::string>{"catalog-20200101-000000-2.sqlite", "catalog-20200101-000000.sqlite"}));
  fs::remove_all(backups());
  ASSERT_TRUE(backup_catalog(catalog).ok()) << "the folder is made again";
}

TEST_F(BackupTest, DailyBackupIsDueAfterOneDay) {
  EXPECT_TRUE(daily_backup(catalog).ok());
  EXPECT_TRUE(list_backups(pkg()).empty()) << "no photos: no backup";
  // A removed photo alone does not make a library worth a backup, so the row is inserted with
  // removed set to 1.
  exec(catalog.db(),
       "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
       "INSERT INTO photos (folder, path, file_name, removed) VALUES (1, '/p/a', 'a', 1);");
  EXPECT_TRUE(daily_backup(catalog).ok());
  EXPECT_TRUE(list_backups(pkg()).empty()) << "only removed photos: no backup";
  add_photo();
  ASSERT_TRUE(daily_backup(catalog).ok());
  ASSERT_EQ(list_backups(pkg()).size(), 1u);

  auto newest = list_backups(pkg()).back();
  auto now = fs::file_time_type::clock::now();
  // One second short of the 86400 in a day, so nothing is due yet. The missing second is also the
  // room the test has to reach the call.
  fs::last_write_time(newest, now - std::chrono::seconds(86399));
  ASSERT_TRUE(daily_backup(catalog).ok());
  EXPECT_EQ(list_backups(pkg()).size(), 1u);
  // Gives the backup a negative age, as after the clock was set back, and that must not count as
  // more than a day.
  fs::last_write_time(newest, now + std::chrono::hours(48));
  ASSERT_TRUE(daily_backup(catalog).ok());
  EXPECT_EQ(list_backups(pkg()).size(), 1u) << "a time in the future is not old";
  // Two seconds past the day, so a second backup is due and the count rises to 2.
  fs::last_write_time(newest, now - std::chrono::seconds(86402));
  ASSERT_TRUE(daily_backup(catalog).ok());
  EXPECT_EQ(list_backups(pkg()).size(), 2u);
}

TEST_F(BackupTest, ABackupKilledHalfWayNeverCountsAndIsCleanedUp) {
  // With titles of 1,000 characters this makes about 8 MB of data, enough for a backup to take a
  // while and be caught half written.
  constexpr int kPhotos = 8000;
  exec(catalog.db(),
       "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kPhotos) +
           ") INSERT INTO photos (folder, path, file_name, title) SELECT 1, '/p/' || i, 'a', printf('%.1000c', 't') "
           "FROM n");
  ASSERT_TRUE(backup_catalog(catalog).ok());
  catalog.conn.reset();  // no connection is carried into the child
  int kills = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    // Backups one after another, killed once a new file has some bytes, a
    // little later each round.
    kills += shell::testing::kill_child_mid_write(
        [&] {
          // The child opens a connection of its own, because an SQLite connection must not be used
          // across a fork. The loop then writes backups until the kill or a failure ends it.
          auto writer = open_catalog(pkg(), kQuick);
          while (writer && backup_catalog(*writer)) {
          }
        },
        backups(), std::chrono::milliseconds(round));
    // Leftovers may lie in the folder after a kill, but a name that is listed must stand for a
    // whole catalog. Hence the count of all 8,000 photos in each listed file.
    for (const fs::path& listed : list_backups(pkg())) {
      auto conn = testing::connect(listed);
      EXPECT_EQ(scalar(*conn, "SELECT count(*) FROM photos"), std::to_string(kPhotos))
          << listed.filename() << " is a whole catalog";
    }
  }
  // The timing is not exact, so one of the six rounds may miss without failing the test.
  EXPECT_GE(kills, 5) << "the kills came while backups were written";

  auto reopened = open_catalog(pkg(), kQuick);
  ASSERT_TRUE(reopened.ok());
  catalog = std::move(*reopened);
  // One more complete backup is what triggers the cleaning. After it, the files on disk and the
  // list must be the same.
  ASSERT_TRUE(backup_catalog(catalog).ok());
  std::vector<fs::path> left = shell::testing::files_below(backups());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, list_backups(pkg())) << "what a killed backup left is gone";

  // The library damaged later comes back whole from the newest backup.
  catalog.conn.reset();
  write_file(pkg() / "catalog.sqlite", std::string(8192, 'x'));
  auto replaced = replace_damaged_catalog(pkg(), LibraryError::damaged("x"));
  ASSERT_TRUE(replaced.ok() && replaced->backup_restored);
  auto restored = open_or_create_catalog(pkg(), kQuick);
  ASSERT_TRUE(restored.ok()) << restored.error().message();
  EXPECT_EQ(count(restored->db(), "SELECT count(*) FROM photos"), kPhotos);
}

class RecoveryTest : public BackupTest {
 protected:
  fs::path file() const { return pkg() / "catalog.sqlite"; }
  LibraryError damage() const { return LibraryError::damaged("x"); }
};

TEST_F(RecoveryTest, OnlyDamageIsReplaced) {
  // A lock held by someone else passes by itself, so a sound library must not be set aside for it.
  // The call succeeds and reports that there was nothing for it to do.
  auto r = replace_damaged_catalog(pkg(), LibraryError::read(sqlite::Error{5, "database is locked"}));
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->applicable);
  TempDir empty;
  auto none = replace_damaged_catalog(empty.path(), damage());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->applicable) << "no catalog file to set aside";
}

TEST_F(RecoveryTest, TheDamagedCatalogAndSideFilesGoAsideAndTheNewestBackupComesBack) {
  add_photo();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(backup_catalog(catalog).ok());
  auto kept_backups = list_backups(pkg());
  // Assigning an empty Catalog drops the old one with its connection, before the file under it is
  // overwritten.
  catalog = Catalog{};
  write_file(file(), "garbage");
  // SQLite looks for its side files under these names. Left behind, they would be taken for those
  // of the restored catalog.
  write_file(pkg() / "catalog.sqlite-wal", "wal");
  write_file(pkg() / "catalog.sqlite-shm", "shm");

  auto r = replace_damaged_catalog(pkg(), damage());
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_TRUE(r->applicable);
  EXPECT_TRUE(r->backup_restored);
  const std::string aside = r->set_aside.filename().string();
  EXPECT_TRUE(aside.starts_with("catalog.broken-") && aside.ends_with(".sqlite")) << aside;
  EXPECT_TRUE(fs::exists(r->set_aside));
  // The ending comes after the whole new name, as SQLite expects it, so the files set aside still
  // belong together as one database.
  EXPECT_TRUE(fs::exists(pkg() / (aside + "-wal")));
  EXPECT_TRUE(fs::exists(pkg() / (aside + "-shm")));
  EXPECT_FALSE(fs::exists(pkg() / "catalog.sqlite-wal"));
  // The backup is copied and not moved: the list is the same as before the recovery.
  EXPECT_EQ(list_backups(pkg()), kept_backups);

  auto reopened = open_or_create_catalog(pkg(), kQuick);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message();
  EXPECT_EQ(count(reopened->db(), "SELECT COUNT(*) FROM photos"), 1);
}

TEST_F(RecoveryTest, SettingAsideTwiceInOneSecondKeepsBoth) {
  catalog = Catalog{};
  std::vector<fs::path> aside;
  for (int i = 0; i < 3; ++i) {
    // Different contents each time show whether a later file replaced an earlier one, which could
    // happen when two get the same name within a second.
    write_file(file(), "garbage " + std::to_string(i));
    auto r = replace_damaged_catalog(pkg(), damage());
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_FALSE(r->backup_restored);
    aside.push_back(r->set_aside);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_file(aside[i]), "garbage " + std::to_string(i)) << aside[i];
  }
}

TEST_F(RecoveryTest, WithoutABackupTheLibraryStartsEmpty) {
  catalog = Catalog{};
  write_file(file(), std::string(4096, '\x7f'));
  auto failed = open_or_create_catalog(pkg(), kQuick);
  ASSERT_FALSE(failed.ok());
  // Here the error comes from a real failed opening, so the test also covers that such a file is
  // recognised as damage.
  auto r = replace_damaged_catalog(pkg(), failed.error());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->applicable);
  EXPECT_FALSE(r->backup_restored);
  auto before = unix_now();
  auto reopened = open_or_create_catalog(pkg(), kQuick);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message();
  // The creation time in the new catalog is not older than the moment before opening, so it was
  // made just now and is not a remnant.
  EXPECT_GE(std::stoll(scalar(reopened->db(), "SELECT value FROM meta WHERE key = 'created'")), before);
}

TEST_F(RecoveryTest, ADamagedBackupFailsTheSecondOpening) {
  add_photo();
  auto b = backup_catalog(catalog);
  ASSERT_TRUE(b.ok());
  catalog = Catalog{};
  write_file(*b, std::string(4096, 'z'));
  write_file(file(), std::string(4096, 'y'));
  auto r = replace_damaged_catalog(pkg(), LibraryError::damaged("x"));
  // The backup is put in place although its content is broken, so backup_restored tells that a
  // file was copied, not that it can be opened.
  ASSERT_TRUE(r.ok() && r->backup_restored);
  auto reopened = open_or_create_catalog(pkg(), kQuick);
  ASSERT_FALSE(reopened.ok());
  // The second opening must report damage again and not some other kind of failure, so the caller
  // can tell that the backup was bad too.
  EXPECT_TRUE(reopened.error().is_damage());
}

}  // namespace
}  // namespace photo_app::library
