/*
 * Checks how stored rows become values: a photo with its metadata, a history entry, and a row of
 * work for thumbnails. The fixture adds one photo through the library, and the tests then write
 * odd values straight into its row with SQL and load it again. They separate values that are
 * mapped to something usable from those that make the whole load fail.
 */
#include "photo_app/library/photo.h"

#include "photo_app/library/settings_text.h"
#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using testing::exec;

class PhotoTest : public testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The keywords are given out of order on purpose, so that the load has to sort them. Fields
    // not set here, such as size and width, come from the base fixture.
    id = add("/pics/a.jpg", [](NewPhoto& p) {
      p.iso = 200;
      p.aperture = 2.8;
      p.position = Position{47.5, 19.05};
      p.taken = "2024-03-09T17:05:00";
      p.meta.title = "T";
      p.meta.keywords = {"beach", "Apple", "cat"};
    });
  }
  // Pastes the assignment into the SQL as it is, so a test can store values and types that saving
  // through the library would not produce.
  void set(const std::string& assignment) {
    exec(db(), "UPDATE photos SET " + assignment + " WHERE id = " + std::to_string(id));
  }
  std::int64_t id = 0;
};

TEST_F(PhotoTest, ReadsEveryField) {
  auto p = load_photo_row(catalog, id);
  ASSERT_TRUE(p.ok()) << p.error().message();
  EXPECT_EQ(p->path, "/pics/a.jpg");
  EXPECT_EQ(p->file_name, "a.jpg");
  EXPECT_EQ(p->size, 1000u);
  EXPECT_EQ(p->width, 6000u);
  EXPECT_EQ(p->iso, 200u);
  EXPECT_EQ(p->aperture, 2.8);
  // A value that was never set is absent, not zero.
  EXPECT_EQ(p->focal, std::nullopt);
  ASSERT_TRUE(p->position);
  EXPECT_EQ(p->position->lon, 19.05);
  EXPECT_EQ(p->taken, "2024-03-09T17:05:00");
  EXPECT_EQ(p->copy_of, std::nullopt);
  EXPECT_EQ(p->meta.title, "T");
  EXPECT_EQ(p->meta.keywords, (std::vector<std::string>{"Apple", "beach", "cat"}));
  EXPECT_TRUE(settings::is_unedited(p->meta.settings));
}

// Two rules for numbers out of range: a rating goes to the nearest end of its scale (9 gives 5, -2
// gives 0), while an unknown flag or label means none (label 6 gives None, not Purple). A position
// needs both coordinates.
TEST_F(PhotoTest, StoredValuesAreMappedOrClamped) {
  struct Case {
    const char* assignment;
    std::function<void(const Photo&)> expect;
  } cases[] = {
      {"lon = NULL", [](const Photo& p) { EXPECT_FALSE(p.position); }},
      {"lat = NULL", [](const Photo& p) { EXPECT_FALSE(p.position); }},
      {"rating = 9", [](const Photo& p) { EXPECT_EQ(p.meta.rating, 5); }},
      {"rating = -2", [](const Photo& p) { EXPECT_EQ(p.meta.rating, 0); }},
      {"flag = 2", [](const Photo& p) { EXPECT_EQ(p.meta.flag, Flag::None); }},
      {"flag = -1", [](const Photo& p) { EXPECT_EQ(p.meta.flag, Flag::Reject); }},
      {"label = 6", [](const Photo& p) { EXPECT_EQ(p.meta.label, Label::None); }},
      {"label = -1", [](const Photo& p) { EXPECT_EQ(p.meta.label, Label::None); }},
      {"label = 5", [](const Photo& p) { EXPECT_EQ(p.meta.label, Label::Purple); }},
      {"size = -5", [](const Photo& p) { EXPECT_EQ(p.size, 0u); }},
      {"aperture = 4", [](const Photo& p) { EXPECT_EQ(p.aperture, 4.0); }},
      {"settings = 'not json'", [](const Photo& p) { EXPECT_TRUE(settings::is_unedited(p.meta.settings)); }},
      {"copy_of = 77", [](const Photo& p) { EXPECT_EQ(p.copy_of, 77); }},
  };
  // Lets copy_of = 77 name a photo that does not exist, which the foreign key would refuse.
  exec(db(), "PRAGMA foreign_keys = OFF");
  // Sets the numeric fields back to plain values before each case, so that one case's odd value is
  // not still there in the next.
  for (auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    set("lat = 1, lon = 2, rating = 0, flag = 0, label = 0, size = 1, aperture = 1, copy_of = NULL");
    set(c.assignment);
    auto p = load_photo_row(catalog, id);
    ASSERT_TRUE(p.ok()) << p.error().message();
    c.expect(*p);
  }
}

TEST_F(PhotoTest, AWrongStorageClassFailsTheWholeLoad) {
  // 4294967296 is one more than 32 bits can hold. The others are text or a fraction where a number
  // of another kind belongs, bytes that are not UTF-8, and a blob in place of text.
  for (const char* assignment : {"width = 4294967296", "width = -1", "aperture = 'f/2'", "iso = 2.5",
                                 "title = CAST(x'ff' AS TEXT)", "camera = x'00'", "imported = 1.5"}) {
    SCOPED_TRACE(assignment);
    // Each value has to be undone before the next, because one bad column is enough to fail every
    // later load.
    exec(db(), "SAVEPOINT s");
    set(assignment);
    auto p = load_photo_row(catalog, id);
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().kind, LibraryError::Kind::Read);
    // ROLLBACK TO undoes the change but keeps the savepoint open, so RELEASE has to end it.
    exec(db(), "ROLLBACK TO s; RELEASE s");
  }
}

TEST_F(PhotoTest, MissingAndRemovedPhotos) {
  auto none = load_photo_meta(catalog, 999);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message(), "no such photo");
  set("removed = 1");
  // Being removed is only a mark on the row: the metadata stays readable, unlike that of an id
  // with no row.
  EXPECT_TRUE(load_photo_meta(catalog, id).ok());
}

TEST_F(PhotoTest, HistoryAndThumbJobRows) {
  settings::Settings edited = settings::default_settings();
  // 1.5 has an exact binary form, so it can be compared for equality after the trip through text.
  edited.exposure = 1.5f;
  const std::string text = settings_text(edited);
  auto insert = db().prepare("INSERT INTO history (photo, label, settings, at) VALUES (?1, 'Exposure', ?2, 42)");
  ASSERT_TRUE(insert->bind(1, id).ok() && insert->bind(2, text).ok() && insert->run().ok());
  auto rows = db().prepare(kHistoryRows);
  ASSERT_TRUE(rows->bind(1, id).ok());
  auto row = rows->step();
  // A step can succeed without giving a row, so both are checked before the row is read.
  ASSERT_TRUE(row.ok() && *row);
  auto entry = read_settings_entry(**row);
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry->name, "Exposure");
  EXPECT_EQ(entry->at, 42);
  EXPECT_EQ(entry->settings.exposure, 1.5f);

  auto work = db().prepare(kThumbJobRows);
  ASSERT_TRUE(work->bind(1, std::int64_t{10}).ok());
  auto job_row = work->step();
  ASSERT_TRUE(job_row.ok() && *job_row);
  auto r = read_thumb_job_row(**job_row);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->id, id);
  EXPECT_EQ(r->path, "/pics/a.jpg");
  // The job row carries the settings as stored text, unlike the history entry, which is parsed.
  // With one photo in the table the query needs no condition.
  EXPECT_EQ(r->settings_text, testing::scalar(db(), "SELECT settings FROM photos"));
}

}  // namespace
}  // namespace photo_app::library
