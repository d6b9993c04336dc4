#include "photo_app/editor/tick.h"

#include <sqlite3.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "photo_app/editor/edit.h"
#include "photo_app/editor/edit_operations.h"
#include "photo_app/editor/tests/fixture.h"
#include "photo_app/editor/view_state.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/photo_index.h"
#include "photo_app/library/query.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
namespace lib = photo_app::library;
using namespace std::chrono_literals;
using testing::EditorTest;

class TickTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    host->prefs.sort = shell::settings::SortOrder::Name;
    ids = add_photos(package(), 4);
    open(package());
    // Checks of missing files and thumbnails start on the first tick; let
    // them run now, so each test sees only its own.
    settle();
  }
  void tick() { half_second_tick(*editor); }
  // One tick, and the results of the work it started.
  void settle() {
    tick();
    ASSERT_TRUE(
        testing::run_events_until([&] { return !editor->missing_check_running && !editor->thumb_job_running; }));
  }
  void start_import() {
    auto job = std::make_shared<doc::jobs::Job>("import", 99);
    editor->window_jobs.push_back(WindowJob{job, JobKind::Import, false});
  }
  int changes_after(const std::function<void()>& step) {
    int changes = 0;
    auto connection = QObject::connect(editor.get(), &Editor::changed, [&] { ++changes; });
    testing::run_queued_events();
    changes = 0;
    step();
    testing::run_queued_events();
    QObject::disconnect(connection);
    return changes;
  }
  // Another connection holding the catalog's write lock: until it closes, a
  // thumbnail job cannot record anything, so it is still running however
  // fast it would otherwise be.
  std::unique_ptr<lib::Catalog> hold_write_lock() {
    auto writer = lib::open_catalog(package(), lib::testing::kQuickOpen);
    EXPECT_TRUE(writer.ok());
    if (!writer) return nullptr;
    lib::testing::exec(writer->db(), "BEGIN IMMEDIATE");
    return std::make_unique<lib::Catalog>(std::move(*writer));
  }
  std::uint64_t jobs_registered() {
    std::lock_guard lock(editor->jobs.list->lock);
    return editor->jobs.list->next_id;
  }
  std::vector<std::int64_t> ids;
};

TEST_F(TickTest, TheSlideshowMovesOnAndStopsAtTheEnd) {
  editor->workspace = Workspace::Slideshow;
  editor->slideshow_playing = true;
  editor->slide_started_at = clock.monotonic;
  clock.advance(3900ms);
  tick();
  EXPECT_EQ(lib().current, ids[0]);
  clock.advance(100ms);
  tick();
  EXPECT_EQ(lib().current, ids[1]);
  EXPECT_EQ(editor->slide_started_at, clock.monotonic);
  EXPECT_EQ(editor->shown->photo_id, ids[1]);

  select({ids[3]});
  clock.advance(4s);
  tick();
  EXPECT_FALSE(editor->slideshow_playing) << "no wrap after the last photo";
  EXPECT_EQ(lib().current, ids[3]);
}

TEST_F(TickTest, TheSlideshowNeverMovesFasterThanHalfASecond) {
  editor->workspace = Workspace::Slideshow;
  editor->slideshow_playing = true;
  editor->slide_seconds = 0.2f;
  editor->slide_started_at = clock.monotonic;
  clock.advance(400ms);
  tick();
  EXPECT_EQ(lib().current, ids[0]);
  clock.advance(100ms);
  tick();
  EXPECT_EQ(lib().current, ids[1]);
}

TEST_F(TickTest, APendingStepIsWrittenOnceItIsSixTenthsOld) {
  switch_workspace(*editor, Workspace::Edit);
  flip_photos(*editor);
  clock.advance(599ms);
  EXPECT_EQ(changes_after([&] { tick(); }), 0);
  EXPECT_TRUE(top().pending);
  clock.advance(1ms);
  // The written step is news for the window: its History tab lists it now.
  EXPECT_EQ(changes_after([&] { tick(); }), 1);
  EXPECT_FALSE(top().pending);
  EXPECT_EQ(rows("SELECT count(*) FROM history"), 1);

  flip_photos(*editor);
  lib().undo.back().time = clock.monotonic + 5s;  // a clock that reads earlier than the step
  tick();
  EXPECT_TRUE(top().pending);
}

TEST_F(TickTest, TheListFollowsARunningImport) {
  auto job_catalog = lib::open_catalog(package(), lib::testing::kQuickOpen);
  ASSERT_TRUE(job_catalog.ok());
  auto insert = [&](const std::string& name) {
    lib::NewPhoto p;
    p.path = (dir.path() / "photos" / name).string();
    p.width = 10;
    p.height = 10;
    p.meta.settings = settings::default_settings();
    return *lib::insert_photo(*job_catalog, p);
  };
  const std::int64_t early = insert("aa.jpg");
  lib().missing = {early};
  clock.advance(1s);
  tick();
  EXPECT_EQ(listed(), ids) << "no import runs";

  start_import();
  tick();
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{ids[0], early, ids[1], ids[2], ids[3]}))
      << "at its place in the order";
  EXPECT_TRUE(lib().entries[1].missing);
  EXPECT_EQ(lib().source_counts[0], 5u);

  const std::int64_t late = insert("zz.jpg");
  clock.advance(400ms);
  tick();
  EXPECT_EQ(listed().size(), 5u) << "at most every half second";
  clock.advance(100ms);
  tick();
  EXPECT_EQ(listed().back(), late);

  // Photos the filter does not show change nothing.
  lib().filter.min_rating = 5;
  reload_library(lib());
  const auto revision = lib().entries_revision;
  insert("zzz.jpg");
  clock.advance(500ms);
  tick();
  EXPECT_EQ(lib().entries_revision, revision);
}

// While an import adds photos on its own thread and the window edits,
// removes and re-rates photos in between, each tick's list holds the ids of
// the catalog's own id query, in its order, and the photos it newly listed
// read as the catalog reads them; in every order, so that photos come in at
// the front, the end and in between, and edits move photos across the list.
class FollowTest : public TickTest, public ::testing::WithParamInterface<int> {};

TEST_P(FollowTest, AFollowedImportListsWhatTheIdQueryGivesWhileEditsGoOn) {
  // No thumbnail job starts: it would write the new photos' thumbnails on
  // its own thread between the tick's reading and the check's.
  editor->thumb_job_running = true;
  lib().sort = static_cast<lib::SortOrder>(GetParam());
  reload_library(lib());
  std::mutex lock;
  std::condition_variable turn;
  int asked = 0, done = 0;
  bool stop = false;
  std::thread importer([&] {
    auto job = lib::open_catalog(package(), lib::testing::kQuickOpen);
    ASSERT_TRUE(job.ok());
    for (int round = 0;; ++round) {
      {
        std::unique_lock guard(lock);
        turn.wait(guard, [&] { return stop || asked > done; });
        if (stop) return;
      }
      for (int i = 0; i < 3; ++i) {
        lib::NewPhoto p;
        p.path = (dir.path() / "card" / ("IMG_" + std::to_string(round * 3 + i) + ".jpg")).string();
        p.meta.settings = settings::default_settings();
        p.meta.rating = static_cast<std::uint8_t>((round + i) % 6);
        p.taken = i == 1 ? "" : "2024-05-0" + std::to_string(1 + i) + "T10:00:00";
        ASSERT_TRUE(lib::insert_photo(*job, p).ok());
      }
      // The job's own connection re-rates a photo listed long ago.
      lib::testing::exec(job->db(), "UPDATE photos SET rating = " + std::to_string(round % 6) + " WHERE id = " +
                                        std::to_string(ids[round % ids.size()]));
      std::lock_guard guard(lock);
      ++done;
      turn.notify_all();
    }
  });
  // Stops the importer however the test ends.
  struct Stopper {
    std::function<void()> stop;
    ~Stopper() { stop(); }
  } stopper{[&] {
    {
      std::lock_guard guard(lock);
      stop = true;
      turn.notify_all();
    }
    if (importer.joinable()) importer.join();
  }};
  auto import_a_little = [&] {
    std::unique_lock guard(lock);
    ++asked;
    turn.notify_all();
    turn.wait(guard, [&] { return done == asked; });
  };
  auto part_ids = [&] {
    auto q = lib::build_photo_query(lib().catalog, lib().source, lib().filter, lib().sort);
    auto got = lib::query_photo_ids(lib().catalog, *q);  // the statement on `photos` itself
    EXPECT_TRUE(got.ok());
    return *got;
  };
  start_import();
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (round % 5 != 4) import_a_little();
    switch (round % 5) {
      case 0: select({listed().back()}); set_rating(*editor, 5); break;  // moves it to the front
      case 1: ASSERT_TRUE(lib::set_removed(lib().catalog, {listed()[1]}, true).ok()); break;
      case 2: select({listed()[2]}); set_rating(*editor, 0); break;
      case 3: break;  // the import alone
      case 4: select({listed()[0]}); set_rating(*editor, 1); break;  // the window's edit alone
    }
    const auto before = listed();
    clock.advance(500ms);
    tick();
    ASSERT_EQ(listed(), part_ids());
    for (const lib::PhotoEntry& entry : lib().entries) {
      if (std::find(before.begin(), before.end(), entry.id) != before.end()) continue;
      auto stored = lib::load_photo_entry(lib().catalog, entry.id);
      ASSERT_TRUE(stored.ok() && *stored);
      lib::PhotoEntry read = **stored;
      read.missing = entry.missing;
      EXPECT_EQ(entry, read) << "new photo " << entry.id;
    }
  }
  stopper.stop();
  EXPECT_EQ(lib().source_counts[0], static_cast<std::uint32_t>(rows("SELECT COUNT(*) FROM photos WHERE removed = 0")));
  ASSERT_NE(lib().catalog.index, nullptr);
  EXPECT_EQ(lib().catalog.index->readings(), 1u) << "followed, not read again";
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, FollowTest, ::testing::Range(0, lib::kSortOrderCount));

TEST_F(TickTest, ManyNewPhotosAreReadInChunksOfFiveHundred) {
  auto job_catalog = lib::open_catalog(package(), lib::testing::kQuickOpen);
  ASSERT_TRUE(job_catalog.ok());
  for (int i = 0; i < 1200; ++i) {
    lib::NewPhoto p;
    p.path = (dir.path() / "card" / ("IMG_" + std::to_string(10000 + i) + ".jpg")).string();
    p.meta.settings = settings::default_settings();
    ASSERT_TRUE(lib::insert_photo(*job_catalog, p).ok());
  }
  // A statement with more than 500 parameters would now fail.
  sqlite3_limit(db().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 500);
  start_import();
  clock.advance(1s);
  tick();
  EXPECT_EQ(listed().size(), 1204u);
}

TEST_F(TickTest, TheFileCheckRunsAfterTheListChangedOrEveryMinute) {
  // The setup's check found every photo missing: none of their files exist.
  EXPECT_EQ(lib().missing.size(), 4u);
  EXPECT_TRUE(lib().entries[0].missing);
  fs::create_directories(dir.path() / "photos");
  std::ofstream(dir.path() / "photos" / "a.jpg") << "x";
  fs::create_directories(dir.path() / "photos" / "b.jpg");  // a folder is no photo file
  clock.advance(59s);
  settle();
  EXPECT_TRUE(lib().entries[0].missing) << "not yet due";
  clock.advance(1s);
  settle();
  EXPECT_FALSE(lib().entries[0].missing);
  EXPECT_TRUE(lib().entries[1].missing);
  EXPECT_EQ(lib().missing.size(), 3u);

  std::ofstream(dir.path() / "photos" / "c.jpg") << "x";
  reload_library(lib());  // a new list revision
  settle();
  EXPECT_EQ(lib().missing.size(), 2u);
}

TEST_F(TickTest, AFileCheckResultForAnotherLibraryIsDropped) {
  const auto revision = lib().entries_revision;
  editor->missing_check_running = true;
  apply_missing_files(*editor, dir.path() / "Other.lumfold", {});
  EXPECT_FALSE(editor->missing_check_running);
  EXPECT_EQ(lib().missing.size(), 4u);
  EXPECT_EQ(lib().entries_revision, revision);
}

TEST_F(TickTest, ThumbnailsOfALibraryClosedMeanwhileAreNotRefreshed) {
  const std::uint64_t serial = editor->library_serial();
  editor->thumb_job_running = true;
  editor->library_replaced();  // as if another library had been opened
  const auto revision = lib().entries_revision;
  const previews::ThumbnailJobMessage message = previews::ThumbnailBatch{{ids[0]}, 1};
  finish_thumbnail_job(*editor, serial, message);
  EXPECT_FALSE(editor->thumb_job_running);
  EXPECT_EQ(lib().entries_revision, revision);
  finish_thumbnail_job(*editor, editor->library_serial(), message);
  EXPECT_EQ(lib().entries_revision, revision + 1);
}

TEST_F(TickTest, RunningJobsAndTheShownPhotoAreLookedAtEveryTick) {
  EXPECT_EQ(changes_after([&] { tick(); }), 0);
  start_import();
  EXPECT_EQ(changes_after([&] { tick(); }), 1);
  editor->window_jobs.clear();
  loupe_view_action(*editor);
  const int looks = host->preview_ticks;
  tick();
  EXPECT_EQ(host->preview_ticks, looks + 1);
}

TEST_F(TickTest, ThumbnailsWaitForEditsToSettle) {
  set_rating(*editor, 3);  // an edit now
  clock.advance(1200ms);
  tick();
  EXPECT_FALSE(editor->thumb_job_running) << "exactly 1.2 s is not more than 1.2 s";
  clock.advance(1ms);
  {
    const auto writer = hold_write_lock();
    const std::uint64_t jobs_before = jobs_registered();
    tick();
    EXPECT_TRUE(editor->thumb_job_running);
    tick();  // one job at a time
    EXPECT_EQ(jobs_registered(), jobs_before + 1);
  }
  ASSERT_TRUE(testing::run_events_until([&] { return !editor->thumb_job_running; }));
  // None of the photo files exist: the job marks them, and the entries are read again.
  for (const auto& entry : lib().entries) EXPECT_EQ(entry.thumb, "unreadable");
}

TEST_F(TickTest, AJobThatFoundNothingWaitsForAnEditOrAnImport) {
  clock.advance(2s);
  settle();  // marks the four photos
  settle();  // finds nothing left
  tick();
  EXPECT_FALSE(editor->thumb_job_running) << "nothing new: no job";

  start_import();
  auto job_catalog = lib::open_catalog(package(), lib::testing::kQuickOpen);
  lib::NewPhoto p;
  p.path = (dir.path() / "photos" / "new.jpg").string();
  p.meta.settings = settings::default_settings();
  ASSERT_TRUE(lib::insert_photo(*job_catalog, p).ok());
  clock.advance(1s);
  {
    const auto writer = hold_write_lock();
    tick();  // follows the import, which wakes the thumbnails
    EXPECT_TRUE(editor->thumb_job_running);
  }
  ASSERT_TRUE(testing::run_events_until([&] { return !editor->thumb_job_running; }));
  EXPECT_EQ(lib().entries.back().thumb, "unreadable");
}

TEST_F(TickTest, WithoutALibraryOnlyTheSlideshowJobsAndPreviewAct) {
  editor->library.reset();
  editor->workspace = Workspace::Slideshow;
  editor->slideshow_playing = true;
  clock.advance(10s);
  tick();
  EXPECT_FALSE(editor->slideshow_playing);
  EXPECT_FALSE(editor->missing_check_running);
  EXPECT_FALSE(editor->thumb_job_running);
}

TEST_F(TickTest, TheTimerRunsTheTick) {
  loupe_view_action(*editor);
  const int looks = host->preview_ticks;
  editor->start_tick();
  EXPECT_TRUE(testing::run_events_until([&] { return host->preview_ticks > looks; }, 3000ms));
  EXPECT_TRUE(editor->tick_running()) << "armed again after each run";
  editor->stop_tick();
}

}  // namespace
}  // namespace photo_app::editor
