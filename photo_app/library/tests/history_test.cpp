/*
 * Checks how undo steps become rows of the history table and how snapshots are stored and listed.
 * A test builds PhotoChange values, push wraps them in an UndoStep on the library's undo stack,
 * and commit_history writes the top step, after which SQL queries look at the result. The first
 * call to library() moves the catalog out of the fixture, so from then on the database is reached
 * through library().catalog. The snapshot test never calls library() and uses the fixture's
 * catalog directly.
 */
#include "photo_app/library/history.h"

#include "photo_app/library/tests/fixture.h"

#include <gtest/gtest.h>

namespace photo_app::library {
namespace {

using testing::count;
using testing::exec;
using testing::scalar;

class HistoryTest : public testing::LibraryTest {
 protected:
  // The base SetUp has to run first, because add needs the open catalog.
  void SetUp() override {
    LibraryTest::SetUp();
    a = add(photo("/p/a.jpg"));
    b = add(photo("/p/b.jpg"));
  }
  // The library holding the fixture's catalog for the test's duration.
  Library& library() {
    // The move happens once, on the first call. Photos must be added before it, since add works on
    // the fixture's own catalog.
    if (!lib) {
      lib.emplace();
      lib->catalog = std::move(catalog);
    }
    return *lib;
  }
  // Both sides start from the default settings, so they differ only by the given exposure and
  // rating. With exposure 0 and rating 4, only the rating changes.
  static PhotoChange change(std::int64_t id, float exposure, std::uint8_t rating = 0) {
    PhotoChange c;
    c.id = id;
    c.before.settings = settings::default_settings();
    c.after.settings = settings::default_settings();
    c.after.settings.exposure = exposure;
    c.after.rating = rating;
    return c;
  }
  void push(std::vector<PhotoChange> changes, std::string label, bool pending) {
    UndoStep step;
    step.kind = UndoStep::Edits{std::move(changes)};
    step.label = std::move(label);
    step.pending = pending;
    library().undo.push_back(std::move(step));
  }
  // The default condition "1" is true for every row.
  std::int64_t rows(const std::string& where = "1") {
    return count(library().catalog.db(), "SELECT count(*) FROM history WHERE " + where);
  }
  std::int64_t a = 0, b = 0;
  // Destroyed before the base class members, so the catalog is closed before the folder goes.
  std::optional<Library> lib;
};

TEST_F(HistoryTest, APendingStepWritesOneRowPerChangedPhotoOnce) {
  push({change(a, 1.0f), change(b, 0.0f, 4)}, "Exposure", true);
  commit_history(library(), 1700000000);
  EXPECT_EQ(rows(), 1) << "a rating alone writes nothing";
  auto& db = library().catalog.db();
  EXPECT_EQ(scalar(db, "SELECT photo FROM history"), std::to_string(a));
  EXPECT_EQ(scalar(db, "SELECT label FROM history"), "Exposure");
  EXPECT_EQ(scalar(db, "SELECT at FROM history"), "1700000000");
  EXPECT_NE(scalar(db, "SELECT settings FROM history").find("\"exposure\":1.0"), std::string::npos);
  // Clearing pending is what keeps the second commit_history from writing the same step again.
  EXPECT_FALSE(library().undo.back().pending);
  EXPECT_TRUE(library().undo.back().sealed);

  commit_history(library(), 1700000001);
  EXPECT_EQ(rows(), 1) << "a step is written once";
}

TEST_F(HistoryTest, StepsNotPendingAndRemovalsWriteNothingButAreSealed) {
  push({change(a, 1.0f)}, "Quick fix", false);
  commit_history(library(), 5);
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(library().undo.back().sealed);

  // This step is pending, so only its kind can be the reason that no row appears.
  UndoStep removal;
  removal.kind = UndoStep::Removal{{a}};
  removal.pending = true;
  library().undo.push_back(removal);
  commit_history(library(), 5);
  EXPECT_EQ(rows(), 0);
  commit_history(library(), 5);  // an empty stack
  // With no top step left, the next commit_history has to return without reaching for one.
  library().undo.clear();
  commit_history(library(), 5);
}

// Each é takes two bytes in UTF-8, so the label has 250 characters in 500 bytes. The cut counts
// characters: 200 of them remain, in 400 bytes. The time of -30 is stored as 0.
TEST_F(HistoryTest, LongLabelsAreCutToTwoHundredCharactersAndTheClockBefore1970IsZero) {
  std::string label;
  for (int i = 0; i < 250; ++i) label += "é";
  push({change(a, 2.0f)}, label, true);
  commit_history(library(), -30);
  const std::string stored = scalar(library().catalog.db(), "SELECT label FROM history");
  EXPECT_EQ(stored.size(), 400u) << "200 two-byte characters";
  EXPECT_EQ(scalar(library().catalog.db(), "SELECT at FROM history"), "0");
  EXPECT_EQ(library().undo.back().label.size(), 500u) << "the step keeps its whole label";
}

TEST_F(HistoryTest, AFailedInsertIsDroppedAndTheNextRowStillWritten) {
  // The trigger refuses only rows for photo a. RAISE(ABORT) undoes the failing statement alone, so
  // the row for photo b can still go in.
  exec(library().catalog.db(), "CREATE TRIGGER refuse BEFORE INSERT ON history WHEN NEW.photo = " + std::to_string(a) +
                                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  push({change(a, 1.0f), change(b, 1.0f)}, "Exposure", true);
  commit_history(library(), 9);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(rows("photo = " + std::to_string(b)), 1);
}

// Both merge attempts use the same key, photo and time. The first succeeds, so the refusal after
// commit_history can only come from the step being sealed.
TEST_F(HistoryTest, SealedStepsTakeNoMerge) {
  PhotoChange c = change(a, 1.0f);
  UndoStep step;
  step.kind = UndoStep::Edits{{c}};
  step.merge_key = "straighten";
  step.time = std::chrono::steady_clock::now();
  step.pending = true;
  library().undo.push_back(step);
  std::vector<UndoStep> redo;
  EXPECT_TRUE(merge_into_top(library().undo, redo, "straighten", a, c.after, step.time));
  commit_history(library(), 1);
  EXPECT_FALSE(merge_into_top(library().undo, redo, "straighten", a, c.after, step.time));
}

TEST_F(HistoryTest, SnapshotsListInTheOrderTaken) {
  // A photo without snapshots gives an empty list, not an error.
  auto none = load_snapshots(catalog, a);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  settings::Settings s = settings::default_settings();
  s.exposure = 9.0f;  // kept in range
  ASSERT_TRUE(insert_snapshot(catalog, a, "Version 1", s, 100).ok());
  s.exposure = 1.0f;
  // The name of 300 characters comes back with 200, just as the exposure of 9 above comes back as
  // 5, the upper end of its range.
  ASSERT_TRUE(insert_snapshot(catalog, a, std::string(300, 'v'), s, 101).ok());
  auto list = load_snapshots(catalog, a);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "Version 1");
  EXPECT_EQ((*list)[0].settings.exposure, 5.0f);
  EXPECT_EQ((*list)[0].at, 100);
  EXPECT_EQ((*list)[1].name, std::string(200, 'v'));
  EXPECT_TRUE(load_snapshots(catalog, b)->empty());
}

}  // namespace
}  // namespace photo_app::library
