/*
 * Covers opening a library package: creating it, upgrading an older catalog after a backup,
 * refusing newer or damaged ones, purging removed photos and surviving a killed writer. Most tests
 * first bring the package into some state, by hand with make_catalog or through an earlier
 * opening, then open it and look at the database and the files. Connections used for the
 * preparation are closed by their scope before the step that depends on it. open_or_create_catalog
 * does the creating, upgrading and purging, while open_catalog accepts only a catalog that is
 * already current.
 */
#include "photo_app/library/open.h"

#include "photo_app/library/backup.h"
#include "photo_app/library/clock.h"
#include "photo_app/library/tests/fixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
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

class OpenTest : public ::testing::Test {
 protected:
  fs::path pkg() const { return dir.path() / "Trip.lumfold"; }
  fs::path file() const { return pkg() / "catalog.sqlite"; }

  // A catalog at an older version, made by hand, with one photo.
  void make_catalog(int version) {
    fs::create_directories(pkg());
    auto conn = testing::connect(file());
    // The steps add up: version 2 runs both scripts, and version 0 runs neither. The photo goes in
    // between them, so step 2 meets an existing row.
    if (version >= 1) {
      exec(*conn, std::string(upgrade_step_script(1)));
      exec(*conn,
           "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
           "INSERT INTO photos (id, folder, path, file_name) VALUES (1, 1, '/p/a.jpg', 'a.jpg');");
    }
    if (version >= 2) exec(*conn, std::string(upgrade_step_script(2)));
    exec(*conn, "PRAGMA user_version = " + std::to_string(version));
  }

  // The catalog stays open as long as the caller keeps the returned object, so tests that need it
  // closed put the call in a block of its own.
  Catalog open_ok() {
    auto c = open_or_create_catalog(pkg(), kQuick);
    EXPECT_TRUE(c.ok()) << c.error().message();
    return std::move(c).value();
  }

  TempDir dir;
};

TEST_F(OpenTest, ANewPackageGetsFoldersAndAVersion2Catalog) {
  // Taken before the opening, so the creation time stored in meta cannot be earlier.
  auto before = unix_now();
  Catalog c = open_ok();
  EXPECT_TRUE(fs::is_directory(pkg() / "previews"));
  EXPECT_TRUE(fs::is_directory(pkg() / "backups"));
  EXPECT_EQ(*read_user_version(c.db()), 2);
  EXPECT_GE(std::stoll(scalar(c.db(), "SELECT value FROM meta WHERE key = 'created'")), before);
  EXPECT_EQ(scalar(c.db(), "PRAGMA journal_mode"), "wal");
  // SQLite reports synchronous NORMAL as 1.
  EXPECT_EQ(scalar(c.db(), "PRAGMA synchronous"), "1");
  EXPECT_EQ(scalar(c.db(), "PRAGMA foreign_keys"), "1");
  EXPECT_TRUE(list_backups(pkg()).empty()) << "nothing to back up yet";
  // The page size has to be chosen before the first content is written, so this also checks the
  // order of the setup.
  EXPECT_EQ(scalar(c.db(), "PRAGMA page_size"), "16384");
}

TEST_F(OpenTest, AnOlderCatalogIsBackedUpBeforeTheUpgrade) {
  make_catalog(1);
  Catalog c = open_ok();
  EXPECT_EQ(*read_user_version(c.db()), 2);
  auto backups = list_backups(pkg());
  ASSERT_EQ(backups.size(), 1u) << "the daily rule sees the fresh backup and adds none";
  // The backup still has version 1 and its one photo, so it was taken before the upgrade changed
  // anything.
  auto old = testing::connect(backups[0]);
  EXPECT_EQ(*read_user_version(*old), 1) << "the backup is the catalog as it was";
  EXPECT_EQ(count(*old, "SELECT COUNT(*) FROM photos"), 1);
  // SQLite's default of 4096 came from the plain connection in make_catalog, and a file that
  // already has pages does not change size without being rebuilt.
  EXPECT_EQ(scalar(c.db(), "PRAGMA page_size"), "4096") << "a catalog with content keeps its pages";
}

TEST_F(OpenTest, AnEmptyVersion0FileIsUpgraded) {
  make_catalog(0);
  Catalog c = open_ok();
  EXPECT_EQ(*read_user_version(c.db()), 2);
  EXPECT_EQ(scalar(c.db(), "SELECT COUNT(*) FROM meta"), "1");
}

TEST_F(OpenTest, ANewerCatalogIsRefusedAndLeftUntouched) {
  make_catalog(2);
  { exec(*testing::connect(file()), "PRAGMA user_version = 3"); }
  // Read after the block above has closed its connection, so the comparison below sees only what
  // the refused opening does.
  const std::string bytes = read_file(file());
  auto c = open_or_create_catalog(pkg(), kQuick);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().kind, LibraryError::Kind::TooNew);
  EXPECT_EQ(c.error().message(), "the library was made by a newer version of the app (version 3)");
  EXPECT_EQ(read_file(file()), bytes);
  // Switching to WAL would also have altered the file's header, so the version has to be checked
  // before the journal mode is set.
  EXPECT_FALSE(fs::exists(pkg() / "catalog.sqlite-wal")) << "no journal mode switch";
  EXPECT_TRUE(list_backups(pkg()).empty());
}

TEST_F(OpenTest, ANegativeVersionIsDamage) {
  make_catalog(2);
  { exec(*testing::connect(file()), "PRAGMA user_version = -4"); }
  auto c = open_or_create_catalog(pkg(), kQuick);
  ASSERT_FALSE(c.ok());
  EXPECT_TRUE(c.error().is_damage());
}

TEST_F(OpenTest, JobsOpenOnlyTheCurrentVersion) {
  make_catalog(1);
  // open_catalog does not upgrade. An older catalog gets the same TooNew kind as a newer one, and
  // version tells which one was found.
  auto v1 = open_catalog(pkg(), kQuick);
  ASSERT_FALSE(v1.ok());
  EXPECT_EQ(v1.error().kind, LibraryError::Kind::TooNew);
  EXPECT_EQ(v1.error().version, 1);

  EXPECT_EQ(scalar(*testing::connect(file()), "PRAGMA journal_mode"), "delete") << "left as it was";

  TempDir other;
  // A folder without a catalog is reported as version 0.
  auto none = open_catalog(other.path(), kQuick);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().version, 0);

  (void)open_ok();
  auto job = open_catalog(pkg(), kQuick);
  ASSERT_TRUE(job.ok()) << job.error().message();
  EXPECT_EQ(scalar(job->db(), "PRAGMA foreign_keys"), "1");
}

TEST_F(OpenTest, RemovedPhotosArePurgedWithTheirPreviews) {
  {
    Catalog c = open_ok();
    // Photos 1 and 3 are marked removed, and 2 is a copy of 1. Photo 3 has a token that leads out
    // of the previews folder, 4 is marked unreadable, 5 and 6 have tokens of the wrong shape, and
    // only 7 has a usable one. Keyword 1 hangs on photo 1 alone, so it has to go with it.
    exec(c.db(),
         "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
         "INSERT INTO photos (id, folder, path, file_name, thumb, removed) VALUES"
         " (1, 1, '/p/a', 'a', '0123456789ab', 1),"
         " (2, 1, '/p/a', 'a', '', 0),"
         " (3, 1, '/p/c', 'c', '../../catalog', 1),"
         " (4, 1, '/p/d', 'd', 'unreadable', 0),"
         " (5, 1, '/p/e', 'e', '../x', 0),"
         " (6, 1, '/p/f', 'f', '0123456789AB', 0),"
         " (7, 1, '/p/g', 'g', 'fedcba987654', 0);"
         "UPDATE photos SET copy_of = 1 WHERE id = 2;"
         "INSERT INTO keywords (id, name) VALUES (1, 'gone'), (2, 'kept');"
         "INSERT INTO photo_keywords VALUES (1, 1), (2, 2);");
  }
  // Follows the layout of preview_path: id 1 lies in subfolder 01.
  write_file(pkg() / "previews/01/1-0123456789ab.jpg", "jpeg");
  // A hostile token must not reach this file.
  write_file(pkg() / "previews/03/../../catalog", "keep me");
  // The purge is part of opening, so this second opening does the work checked below.
  Catalog c = open_ok();
  EXPECT_EQ(scalar(c.db(), "SELECT group_concat(id) FROM photos ORDER BY id"), "2,4,5,6,7");
  EXPECT_EQ(scalar(c.db(), "SELECT copy_of FROM photos WHERE id = 2"), "NULL");
  EXPECT_EQ(scalar(c.db(), "SELECT group_concat(name) FROM keywords"), "kept");
  EXPECT_FALSE(fs::exists(pkg() / "previews/01/1-0123456789ab.jpg"));
  EXPECT_EQ(read_file(pkg() / "catalog"), "keep me");
  EXPECT_EQ(scalar(c.db(), "SELECT thumb FROM photos WHERE id = 4"), "") << "unreadable previews are tried again";
  // Tokens of another shape are made again; ours stay.
  EXPECT_EQ(scalar(c.db(), "SELECT group_concat(thumb, '|') FROM photos WHERE id >= 5 ORDER BY id"), "||fedcba987654");
}

// With no photo marked removed, the keywords that no photo carries still go
// and copies keep their originals.
TEST_F(OpenTest, KeywordsNoPhotoCarriesGoWhenNoPhotoIsRemoved) {
  {
    Catalog c = open_ok();
    exec(c.db(),
         "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
         "INSERT INTO photos (id, folder, path, file_name) VALUES (1, 1, '/p/a', 'a'), (2, 1, '/p/a', 'a');"
         "UPDATE photos SET copy_of = 1 WHERE id = 2;"
         "INSERT INTO keywords (id, name) VALUES (1, 'unused'), (2, 'kept');"
         "INSERT INTO photo_keywords VALUES (1, 2);");
  }
  Catalog c = open_ok();
  EXPECT_EQ(scalar(c.db(), "SELECT group_concat(id) FROM photos ORDER BY id"), "1,2");
  // The original is still there, so the reference must not be cleared along with the unused
  // keyword.
  EXPECT_EQ(scalar(c.db(), "SELECT copy_of FROM photos WHERE id = 2"), "1");
  EXPECT_EQ(scalar(c.db(), "SELECT group_concat(name) FROM keywords"), "kept");
}

TEST_F(OpenTest, ADamagedCatalogIsReportedAsDamage) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  } cases[] = {
      {"garbage", [](const fs::path& f) { write_file(f, std::string(8192, 'x')); }},
      {"truncated",
       [](const fs::path& f) {
         auto size = fs::file_size(f);
         // Half of a whole number of pages plus 100 bytes never falls on a page boundary, so the
         // file ends in the middle of a page.
         fs::resize_file(f, size / 2 + 100);
       }},
      {"header overwritten",
       [](const fs::path& f) {
         // Opening for both reading and writing keeps the rest of the file. Only the first 21
         // bytes change, which covers the 16-byte signature SQLite looks for.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(0);
         io << "not a database at all";
       }},
      {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new package, so damage from the one before cannot carry over.
    fs::remove_all(pkg());
    {
      Catalog cat = open_ok();
      exec(cat.db(), "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p')");
      // 200 titles of 300 characters make 60,000 bytes, enough to fill several pages of 16384, so
      // the truncation cuts off real content.
      for (int i = 0; i < 200; ++i)
        exec(cat.db(), "INSERT INTO photos (folder, path, file_name, title) VALUES (1, '/p/" + std::to_string(i) +
                           "', 'x', '" + std::string(300, 't') + "')");
      // Even with a backup at hand, the opening must report the damage rather than hide it.
      ASSERT_TRUE(backup_catalog(cat).ok());
      // Moves everything from the WAL into the main file, so the damage hits the only copy of the
      // pages.
      exec(cat.db(), "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    c.spoil(file());
    auto opened = open_or_create_catalog(pkg(), kQuick);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, LibraryError::Kind::Damaged) << opened.error().message();
  }
}

TEST_F(OpenTest, ALockHeldElsewhereIsAReadFailureNotDamage) {
  { Catalog c = open_ok(); }
  auto other = testing::connect(file());
  // BEGIN IMMEDIATE takes the write lock and keeps it until the ROLLBACK, so the opening below
  // runs into SQLITE_BUSY once its short wait is over.
  exec(*other, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE; CREATE TABLE held (x);");
  auto c = open_or_create_catalog(pkg(), kQuick);
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error().kind, LibraryError::Kind::Read);
  EXPECT_EQ(c.error().sqlite.primary(), SQLITE_BUSY);
  EXPECT_FALSE(c.error().is_damage());
  exec(*other, "ROLLBACK");
  EXPECT_TRUE(open_or_create_catalog(pkg(), kQuick).ok());
}

// A writer killed with SIGKILL in the middle of its transactions: every
// committed batch is there after reopening, and no part of an uncommitted one.
TEST_F(OpenTest, AKilledWriterLosesNothingCommittedAndLeavesNothingHalfWritten) {
  { Catalog c = open_ok(); exec(c.db(), "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p')"); }
  constexpr int kBatch = 50;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // SQLite connections must not be carried across a fork. The catalog opened above is already
  // closed, and the child opens its own.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit or the kill, so it never runs the fixture's destructors,
  // which would delete the folder under the parent. The exit codes 2 to 6 tell which step failed.
  if (child == 0) {
    ::close(pipe_fds[0]);
    auto c = open_catalog(pkg());
    if (!c) ::_exit(2);
    for (int batch = 0;; ++batch) {
      if (!c->db().exec("BEGIN DEFERRED")) ::_exit(3);
      for (int i = 0; i < kBatch; ++i) {
        auto stmt = c->db().cached("INSERT INTO photos (folder, path, file_name, batch) VALUES (1, ?1, 'x', ?2)");
        (void)stmt->bind(1, std::string(200, 'p'));
        (void)stmt->bind(2, std::int64_t{batch});
        if (!stmt->run()) ::_exit(4);
      }
      if (!c->db().exec("COMMIT")) ::_exit(5);
      // The byte is sent only after COMMIT has succeeded, so each byte the parent reads stands for
      // one committed batch.
      char done = 1;
      if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(6);
    }
  }
  ::close(pipe_fds[1]);
  // The parent has closed its own write end, so if the child dies early the read returns 0 instead
  // of waiting forever.
  int committed = 0;
  char byte;
  while (committed < 40 && ::read(pipe_fds[0], &byte, 1) == 1) ++committed;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe_fds[0]);
  // An ordinary exit means the child hit one of its error codes before it could be killed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
  ASSERT_EQ(committed, 40);

  Catalog c = open_ok();
  EXPECT_EQ(scalar(c.db(), "PRAGMA integrity_check"), "ok");
  auto rows = count(c.db(), "SELECT COUNT(*) FROM photos");
  // At least 40 × 50 = 2000 rows. There may be more, because the child keeps committing between
  // its fortieth byte and the kill.
  EXPECT_GE(rows, 40 * kBatch);
  EXPECT_EQ(rows % kBatch, 0) << "a batch was half written";
  // Looks at each batch by itself, since two broken ones of 20 and 30 rows would still pass the
  // check on the total. The 50 in the query has to match kBatch.
  EXPECT_EQ(count(c.db(), "SELECT COUNT(*) FROM (SELECT batch FROM photos GROUP BY batch HAVING COUNT(*) <> 50)"), 0);
}

}  // namespace
}  // namespace photo_app::library
