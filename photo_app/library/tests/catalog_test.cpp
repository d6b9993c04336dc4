/*
 * Exercises the catalog's schema upgrade, its foreign keys, the building of preview paths and the
 * wording of library errors. The upgrade tests run upgrade_catalog on a bare connection to a
 * SQLite file in a fresh folder, so they decide what the file holds beforehand. The foreign key
 * test goes through open_or_create_catalog instead, because it depends on how that function sets
 * up the connection. The remaining tests need no database.
 */
#include "photo_app/library/catalog.h"

#include "photo_app/library/open.h"
#include "photo_app/library/tests/fixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <fstream>

namespace photo_app::library {
namespace {

using testing::count;
using testing::exec;
using testing::scalar;
using testing::TempDir;

// Leaves out names starting with sqlite_, which SQLite reserves for its own tables and automatic
// indexes. The sorting lets callers compare against a fixed list.
std::vector<std::string> names_of(sqlite::Connection& conn, const std::string& type) {
  std::vector<std::string> names;
  auto stmt = conn.prepare("SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%' ORDER BY name");
  EXPECT_TRUE(stmt->bind(1, type).ok());
  while (auto row = *stmt->step()) names.push_back(*row->text(0));
  return names;
}

TEST(Catalog, UpgradingAnEmptyDatabaseCreatesTheWholeSchema) {
  TempDir dir;
  auto conn = testing::connect(dir.path() / "c.sqlite");
  ASSERT_TRUE(upgrade_catalog(*conn).ok());
  EXPECT_EQ(*read_user_version(*conn), CATALOG_VERSION);
  // Both expected lists are in alphabetical order to match names_of, so a new table or index has
  // to be entered at its sorted place.
  EXPECT_EQ(names_of(*conn, "table"),
            (std::vector<std::string>{"collection_photos", "collections", "folders", "history", "imports", "keywords",
                                      "meta", "photo_keywords", "photos", "snapshots"}));
  EXPECT_EQ(names_of(*conn, "index"), (std::vector<std::string>{"history_photo", "photos_folder", "photos_hash",
                                                                "photos_removed", "photos_taken"}));
  // The cid of a column counts from 0, so with 33 columns cid 32 is the last one. A schema change
  // that adds a column to photos has to change both numbers.
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM pragma_table_info('photos')"), 33);
  EXPECT_EQ(scalar(*conn, "SELECT name FROM pragma_table_info('photos') WHERE cid = 32"), "removed");
  // A second run has nothing to do.
  ASSERT_TRUE(upgrade_catalog(*conn).ok());
}

// Photos inserted before the column existed must read as 0. A NULL would not match removed = 0,
// and the count would then fall short of 2.
TEST(Catalog, VersionOneRowsGetRemovedZero) {
  TempDir dir;
  auto conn = testing::connect(dir.path() / "c.sqlite");
  // Setting user_version by hand makes this a version 1 catalog, so the upgrade has only the later
  // step to do.
  exec(*conn, std::string(upgrade_step_script(1)) + "PRAGMA user_version = 1;");
  exec(*conn,
       "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
       "INSERT INTO photos (folder, path, file_name) VALUES (1, '/p/a.jpg', 'a.jpg'), (1, '/p/b.jpg', 'b.jpg');");
  ASSERT_TRUE(upgrade_catalog(*conn).ok());
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM photos WHERE removed = 0"), 2);
}

TEST(Catalog, AFailingStepLeavesTheLastCommittedVersion) {
  TempDir dir;
  auto conn = testing::connect(dir.path() / "c.sqlite");
  // The index name step 2 wants is taken, so step 2 fails part-way.
  exec(*conn, std::string(upgrade_step_script(1)) + "CREATE INDEX photos_removed ON photos(path); PRAGMA user_version = 1;");
  // The upgrade must report the error and also take back whatever step 2 had done before the index
  // clash: the version stays 1 and the removed column is absent.
  auto r = upgrade_catalog(*conn);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(*read_user_version(*conn), 1);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM pragma_table_info('photos') WHERE name = 'removed'"), 0);
  // A transaction left open here would make the next BEGIN on this connection fail.
  EXPECT_FALSE(conn->in_transaction());
}

// SQLite enforces foreign keys per connection, so this test uses the connection the library itself
// opens.
TEST(Catalog, ForeignKeysAndCascades) {
  TempDir dir;
  auto opened = open_or_create_catalog(dir.path() / "L.lumfold");
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  auto& db = opened->db();
  // Photo 2 is a copy of photo 1 with the same path, and photo 1 gets one row in each of the four
  // tables that depend on it.
  exec(db,
       "INSERT INTO folders (id, path, name) VALUES (1, '/p', 'p');"
       "INSERT INTO photos (id, folder, path, file_name) VALUES (1, 1, '/p/a', 'a');"
       "INSERT INTO photos (id, folder, path, file_name, copy_of) VALUES (2, 1, '/p/a', 'a', 1);"
       "INSERT INTO keywords (id, name) VALUES (1, 'beach');"
       "INSERT INTO photo_keywords VALUES (1, 1);"
       "INSERT INTO collections (id, name) VALUES (1, 'A');"
       "INSERT INTO collection_photos VALUES (1, 1);"
       "INSERT INTO history (photo, label, settings, at) VALUES (1, 'x', '{}', 0);"
       "INSERT INTO snapshots (photo, name, settings, at) VALUES (1, 'x', '{}', 0);");
  EXPECT_FALSE(db.exec("INSERT INTO keywords (name) VALUES ('Beach')").ok()) << "names are unique without case";
  EXPECT_FALSE(db.exec("DELETE FROM folders WHERE id = 1").ok()) << "photos still refer to the folder";
  // Deleting photo 1 takes its rows in the four dependent tables along, while its copy, photo 2,
  // survives and only loses the reference.
  exec(db, "DELETE FROM photos WHERE id = 1");
  EXPECT_EQ(scalar(db, "SELECT copy_of FROM photos WHERE id = 2"), "NULL");
  for (const char* table : {"photo_keywords", "collection_photos", "history", "snapshots"})
    EXPECT_EQ(count(db, std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
}

// The subfolder is the id modulo 100, brought into 0 to 99 and written with two digits, while the
// file name keeps the whole id. So 5 gives 05, 100 gives 00, and both -1 and -101 give 99 rather
// than a negative folder name.
TEST(Catalog, PreviewPath) {
  const std::filesystem::path pkg = "/lib/L.lumfold";
  struct Case {
    std::int64_t id;
    const char* expected;
  } cases[] = {
      {5, "/lib/L.lumfold/previews/05/5-0123456789ab.jpg"},
      {100, "/lib/L.lumfold/previews/00/100-0123456789ab.jpg"},
      {1234, "/lib/L.lumfold/previews/34/1234-0123456789ab.jpg"},
      {-1, "/lib/L.lumfold/previews/99/-1-0123456789ab.jpg"},
      {-101, "/lib/L.lumfold/previews/99/-101-0123456789ab.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(preview_path(pkg, c.id, "0123456789ab"), std::filesystem::path(c.expected));
}

// A token is twelve lowercase hex digits. The cases with capitals, a slash or a newline have the
// right length and fail on a character alone, while "0123456789abc" fails on length alone.
// Refusing "../../../x" keeps a stored token from leading out of the previews folder.
TEST(Catalog, TokensOfAnotherShapeNameNoPreview) {
  for (const char* token : {"", "unreadable", "abc", "../../../x", "0123456789AB", "0123456789abc", "01234567/9ab",
                            "0123456789a\n"})
    EXPECT_EQ(preview_path("/lib", 7, token), std::nullopt) << token;
}

TEST(Catalog, ErrorTexts) {
  EXPECT_EQ(LibraryError::too_new(3).message(), "the library was made by a newer version of the app (version 3)");
  EXPECT_EQ(LibraryError::no_such_photo().message(), "no such photo");
  EXPECT_EQ(LibraryError::damaged("x").message(), "the library is damaged: x");
  EXPECT_EQ(LibraryError::write("disk full").message(), "the library could not be written: disk full");
  EXPECT_EQ(LibraryError::read(sqlite::Error{SQLITE_BUSY, "database is locked"}).message(),
            "the library could not be read: database is locked");
  // SQLITE_CORRUPT_INDEX is an extended code whose low byte is SQLITE_CORRUPT, so is_damage has to
  // see past the extended part.
  EXPECT_TRUE(LibraryError::read(sqlite::Error{SQLITE_CORRUPT_INDEX, "x"}).is_damage());
  EXPECT_TRUE(LibraryError::read(sqlite::Error{SQLITE_NOTADB, "x"}).is_damage());
  // A busy database is only locked for the moment, so it must not count as damage.
  EXPECT_FALSE(LibraryError::read(sqlite::Error{SQLITE_BUSY, "x"}).is_damage());
  EXPECT_FALSE(LibraryError::too_new(3).is_damage());
}

}  // namespace
}  // namespace photo_app::library
