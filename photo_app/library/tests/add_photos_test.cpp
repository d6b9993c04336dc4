/*
 * Checks what adding photos, looking for duplicates, recording thumbs and marking photos as
 * removed leave behind in the catalog. The tests act through the library's functions and then read
 * the tables back with plain SQL, so they see the stored values and not a cached view. Where a
 * write has to fail at a chosen point, a trigger that raises an error is put in place first, and
 * the checks look at which rows survived.
 */
#include "photo_app/library/add_photos.h"

#include "photo_app/library/clock.h"
#include "photo_app/library/settings_text.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace photo_app::library {
namespace {

using testing::count;
using testing::exec;
using testing::scalar;

class AddPhotosTest : public testing::LibraryTest {
 protected:
  // The name goes into the SQL unquoted, so callers can pass a whole expression: "lat IS NULL AND
  // lon IS NULL" gives "1" when both are null.
  std::string column(std::int64_t id, const std::string& name) {
    return scalar(db(), "SELECT " + name + " FROM photos WHERE id = " + std::to_string(id));
  }
};

TEST_F(AddPhotosTest, InsertStoresTheRecordAndItsFolder) {
  // Taken before the insert, so the stored import time can equal it but not lie below it.
  auto before = unix_now();
  auto a = add("/trips/2024/a.jpg", [](NewPhoto& p) {
    p.hash = "h1";
    p.position = Position{47.5, 19.0};
    p.iso = 100;
    // Above the scale on purpose: the row is expected to hold 5.
    p.meta.rating = 9;
    p.meta.flag = Flag::Reject;
    // One keyword link is expected of these three: " X " equals "x" once trimmed and compared
    // without case, and the empty one is dropped.
    p.meta.keywords = {"x", " X ", ""};
  });
  auto b = add(photo("/trips/2024/b.jpg"));
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM folders"), 1) << "the second photo finds the folder";
  EXPECT_EQ(scalar(db(), "SELECT path || '|' || name FROM folders"), "/trips/2024|2024");
  EXPECT_EQ(column(a, "file_name"), "a.jpg");
  EXPECT_EQ(column(a, "rating"), "5");
  EXPECT_EQ(column(a, "flag"), "-1");
  EXPECT_EQ(column(a, "lat IS NOT NULL AND lon IS NOT NULL"), "1");
  EXPECT_EQ(column(b, "lat IS NULL AND lon IS NULL AND iso IS NULL"), "1");
  EXPECT_EQ(column(a, "thumb"), "");
  EXPECT_EQ(column(a, "removed"), "0");
  EXPECT_EQ(column(a, "copy_of"), "NULL");
  EXPECT_GE(std::stoll(column(a, "imported")), before);
  EXPECT_EQ(column(a, "edited || '|' || edited_at"), "0|0");
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photo_keywords"), 1);

  // One setting away from the defaults marks the photo as edited from the start, where the first
  // photo has 0 for both the mark and its time.
  auto edited = add("/trips/2024/c.jpg", [](NewPhoto& p) { p.meta.settings.exposure = 1; });
  EXPECT_EQ(column(edited, "edited"), "1");
  EXPECT_GE(std::stoll(column(edited, "edited_at")), std::stoll(column(edited, "imported")));
}

TEST_F(AddPhotosTest, RootFolderAndBareName) {
  // The root has no last path component, so the folder's name is expected to be "/" itself and not
  // empty.
  auto id = add(photo("/top.jpg"));
  EXPECT_EQ(scalar(db(), "SELECT path || '|' || name FROM folders"), "/|/");
  EXPECT_EQ(column(id, "file_name"), "top.jpg");
}

TEST_F(AddPhotosTest, APathThatIsNotUtf8IsRefused) {
  // In UTF-8 the byte e9 opens a three-byte sequence, and the slash after it cannot continue one.
  NewPhoto p = photo(std::string("/pics/caf\xe9/x.jpg"));
  auto r = insert_photo(catalog, p);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, LibraryError::Kind::BadPath);
  // The doubled backslash looks for the four characters \xe9: the message must show the bad byte
  // escaped, not raw.
  EXPECT_NE(r.error().message().find("caf\\xe9"), std::string::npos) << r.error().message();
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photos"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM folders"), 0);
}

TEST_F(AddPhotosTest, AFailedInsertLeavesNoPhotoRow) {
  // The keyword link is refused, which makes the insert fail at a point where the photo row may
  // already be written.
  exec(db(), "CREATE TRIGGER no_links BEFORE INSERT ON photo_keywords BEGIN SELECT RAISE(ABORT, 'refused'); END");
  NewPhoto p = photo("/p/a.jpg");
  p.meta.keywords = {"k"};
  auto r = insert_photo(catalog, p);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photos"), 0);
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM folders"), 1) << "the folder row stays";
}

TEST_F(AddPhotosTest, Duplicates) {
  auto a = add("/p/a.jpg", [](NewPhoto& p) { p.hash = "same"; });
  EXPECT_EQ(*find_duplicate(catalog, "same"), a);
  EXPECT_EQ(*find_duplicate(catalog, "other"), std::nullopt);
  // The copy shares the path but has a hash of its own, so the lookup below can match no other
  // row.
  auto copy = add("/p/a.jpg", [](NewPhoto& p) { p.hash = "copy"; });
  exec(db(), "UPDATE photos SET copy_of = " + std::to_string(a) + " WHERE id = " + std::to_string(copy));
  EXPECT_EQ(*find_duplicate(catalog, "copy"), std::nullopt) << "a virtual copy is no duplicate";
  ASSERT_TRUE(set_removed(catalog, {a}, true).ok());
  EXPECT_EQ(*find_duplicate(catalog, "same"), std::nullopt) << "a removed photo is no duplicate";
}

// The check runs once for every imported file: it must not read every photo.
TEST_F(AddPhotosTest, TheDuplicateCheckReadsOnlyPhotosOfTheSameHash) {
  add("/p/first.jpg", [](NewPhoto& p) { p.hash = "h0"; });
  // Adds hashes h1 to h2000 in a single statement, all in the folder of the first photo.
  exec(db(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO photos (folder, path, file_name, hash) "
             "SELECT (SELECT folder FROM photos LIMIT 1), '/p/' || i || '.jpg', i || '.jpg', 'h' || i FROM n");
  const std::int64_t wanted = count(db(), "SELECT id FROM photos WHERE hash = 'h1500'");
  int steps = 0;
  // The handler runs after each instruction of SQLite's virtual machine, and returning 0 lets the
  // query go on. Counting instructions, unlike timing, gives the same answer on a slow machine. A
  // walk over 2,000 rows needs at least one for each, far above the limit of 200.
  sqlite3_progress_handler(
      db().handle(), 1,
      [](void* n) {
        ++*static_cast<int*>(n);
        return 0;
      },
      &steps);
  auto found = find_duplicate(catalog, "h1500");
  // Removed before the assertions, which may leave the test, because the handler points at a local
  // variable.
  sqlite3_progress_handler(db().handle(), 0, nullptr, nullptr);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, wanted);
  EXPECT_LT(steps, 200) << "a walk over the 2,000 photos";
}

TEST_F(AddPhotosTest, ThumbIsRecordedOnlyForTheSettingsItWasMadeFrom) {
  auto id = add(photo("/p/a.jpg"));
  std::string text = column(id, "settings");
  // A single added blank must be enough to refuse the thumb, so the settings are compared as exact
  // text. A refusal is a false result and not an error, as is the unknown id below.
  EXPECT_FALSE(*set_thumb(catalog, id, "0123456789ab", text + " "));
  EXPECT_EQ(column(id, "thumb"), "");
  EXPECT_TRUE(*set_thumb(catalog, id, "0123456789ab", text));
  EXPECT_EQ(column(id, "thumb"), "0123456789ab");
  EXPECT_FALSE(*set_thumb(catalog, 999, "x", text));
}

TEST_F(AddPhotosTest, RemovedMarksAreAllOrNothing) {
  auto a = add(photo("/p/a.jpg"));
  auto b = add(photo("/p/b.jpg"));
  EXPECT_TRUE(set_removed(catalog, {}, true).ok());
  // The unknown id in the middle is passed over: a and b are both marked and the call succeeds.
  ASSERT_TRUE(set_removed(catalog, {a, 999, b}, true).ok());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photos WHERE removed = 1"), 2);
  ASSERT_TRUE(set_removed(catalog, {a, b}, false).ok());

  // The second update fails: the first photo's mark is rolled back with it.
  exec(db(), "CREATE TRIGGER refuse_b BEFORE UPDATE OF removed ON photos WHEN NEW.id = " + std::to_string(b) +
                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto r = set_removed(catalog, {a, b}, true);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM photos WHERE removed = 1"), 0);
  // A transaction left open here would make the next BEGIN on this connection fail.
  EXPECT_FALSE(db().in_transaction());
}

}  // namespace
}  // namespace photo_app::library
