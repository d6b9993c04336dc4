/*
 * Runs the thumbnail job against a real library package: a batch takes up to eight photos without
 * a thumbnail, newest first, renders them and records a token in each photo's row. The tests call
 * the batch directly, and use its hook to save an edit or cancel at the moment before a thumbnail
 * is stored. Photos that could not be stored are remembered in a ThumbnailMemory that the caller
 * keeps from one batch to the next. The last test covers the scheduler, which decides from the
 * time of the last edit and the result of the last job whether a new one may start.
 */
#include "photo_app/previews/thumbnail_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "photo_app/library/open.h"
#include "photo_app/library/save.h"
#include "photo_app/previews/hash.h"
#include "photo_app/previews/tests/fixture.h"

namespace photo_app::previews {
namespace {

namespace fs = std::filesystem;
using Clock = ThumbnailScheduler::Clock;

// Keeps one memory for the whole test, so successive calls of batch() behave like successive jobs
// of one running program, though each makes a new Job.
class ThumbnailJob : public testing::PreviewsLibrary {
 protected:
  ThumbnailJobMessage batch(const std::function<void(std::int64_t)>& before_store = {}) {
    doc::jobs::Job job("thumbnails", 1);
    return run_thumbnail_batch(package(), job, memory, before_store);
  }
  // Looks the token up in the photo's row first, so the path is that of the thumbnail recorded
  // now; it is empty where preview_path gives none.
  fs::path preview_of(std::int64_t id) {
    const std::string token = thumb_of(id);
    return library::preview_path(package(), id, token).value_or(fs::path());
  }
  // Lets a braced list stand inside EXPECT_EQ: the parentheses of the call keep its commas from
  // splitting the macro's arguments.
  std::vector<std::int64_t> ids(std::initializer_list<std::int64_t> list) { return list; }
  ThumbnailMemory memory;
};

TEST_F(ThumbnailJob, TwentyPhotosInBatchesOfEightNewestFirst) {
  std::vector<std::int64_t> added;
  for (int i = 0; i < 20; ++i) added.push_back(add_jpeg("p" + std::to_string(i) + ".jpg", 240 + i, 160));
  // The photos were added oldest first, so the reversed list is the order the jobs should take
  // them in.
  const std::vector<std::int64_t> newest_first(added.rbegin(), added.rend());
  std::vector<std::int64_t> seen;
  for (size_t expected : {8u, 8u, 4u}) {
    auto message = batch();
    ASSERT_TRUE(message.ok());
    EXPECT_EQ(message->processed.size(), expected);
    EXPECT_EQ(message->recorded, expected);
    seen.insert(seen.end(), message->processed.begin(), message->processed.end());
  }
  // Joined together, the three batches hold each photo once, with no gap or repeat where one batch
  // ends and the next begins.
  EXPECT_EQ(seen, newest_first);
  auto last = batch();
  ASSERT_TRUE(last.ok());
  EXPECT_TRUE(last->processed.empty());

  for (auto id : added) {
    EXPECT_EQ(thumb_of(id), settings_fingerprint(settings::default_settings()));
    auto jpeg = library::testing::read_file(preview_of(id));
    ASSERT_GT(jpeg.size(), 100u) << id;
    // A JPEG file starts with the bytes FF D8.
    EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
  }
}

TEST_F(ThumbnailJob, TwentyPhotosWithAnEditDuringTheSecondJob) {
  std::vector<std::int64_t> added;
  for (int i = 0; i < 20; ++i) added.push_back(add_jpeg("p" + std::to_string(i) + ".jpg", 200, 150 + i));
  auto window = library::open_catalog(package(), library::testing::kQuickOpen);
  ASSERT_TRUE(window.ok());
  library::PhotoMeta meta;
  meta.settings = settings::default_settings();
  meta.settings.exposure = 0.7f;
  // The first job takes added[19] down to added[12], the second added[11] down to added[4].
  const std::int64_t edited = added[11];  // the first photo of the second job

  ASSERT_EQ(batch()->processed.size(), 8u);
  auto second = batch([&](std::int64_t id) {
    if (id == edited) {
      // The edit is saved on another connection after the job has read the old settings, so the
      // row no longer matches them when the thumbnail is to be stored.
      ASSERT_TRUE(library::save_photo_meta(*window, edited, meta).ok());
    }
  });
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->processed.size(), 8u);
  EXPECT_EQ(second->recorded, 7u) << "the edited photo's thumbnail of the old settings is dropped";
  EXPECT_EQ(thumb_of(edited), "");
  // The edited photo, now the newest without a thumbnail, comes first.
  auto third = batch();
  ASSERT_TRUE(third.ok());
  // Five photos are left: the edited one and the four that no job had reached.
  EXPECT_EQ(third->processed, ids({edited, added[3], added[2], added[1], added[0]}));
  EXPECT_EQ(thumb_of(edited), settings_fingerprint(meta.settings));
  EXPECT_TRUE(batch()->processed.empty());
  EXPECT_EQ(library::testing::count(db(), "SELECT count(*) FROM photos WHERE thumb = ''"), 0);
}

TEST_F(ThumbnailJob, MissingFilesAreUnreadable) {
  const auto gone = add_path((photos() / "gone.jpg").string());
  auto message = batch();
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->processed, ids({gone}));
  // A missing file counts as recorded: the row gets a marker in place of a token, so its thumb is
  // no longer empty.
  EXPECT_EQ(message->recorded, 1u);
  EXPECT_EQ(thumb_of(gone), "unreadable");
  EXPECT_FALSE(fs::exists(package() / "previews/0" / std::to_string(gone)));
}

TEST_F(ThumbnailJob, AnEditDuringTheJobWins) {
  const auto older = add_jpeg("a.jpg");
  const auto edited = add_jpeg("b.jpg");
  const std::string old_token = settings_fingerprint(settings::default_settings());
  // Another connection, as the main window has its own.
  auto window = library::open_catalog(package(), library::testing::kQuickOpen);
  ASSERT_TRUE(window.ok());
  library::PhotoMeta meta;
  meta.settings = settings::default_settings();
  meta.settings.exposure = 1;
  auto message = batch([&](std::int64_t id) {
    if (id == edited) {
      ASSERT_TRUE(library::save_photo_meta(*window, edited, meta).ok());
    }
  });
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->processed, ids({edited, older}));
  // Both photos were processed, but only the older one was recorded. The thumbnail with the old
  // token is not left on disk either.
  EXPECT_EQ(message->recorded, 1u);
  EXPECT_EQ(thumb_of(edited), "");
  EXPECT_FALSE(fs::exists(library::preview_path(package(), edited, old_token).value()));
  EXPECT_EQ(thumb_of(older), old_token);

  // The next job makes the thumbnail of the new settings.
  message = batch();
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->processed, ids({edited}));
  EXPECT_EQ(thumb_of(edited), settings_fingerprint(meta.settings));
  EXPECT_TRUE(fs::exists(preview_of(edited)));
}

TEST_F(ThumbnailJob, CancelledBeforeTheNextPhoto) {
  for (int i = 0; i < 3; ++i) add_jpeg("c" + std::to_string(i) + ".jpg");
  doc::jobs::Job job("thumbnails", 4);
  job.cancelled = true;
  auto message = run_thumbnail_batch(package(), job, memory);
  ASSERT_FALSE(message.ok());
  // A cancelled job fails without a text, which is how it differs from a real failure such as the
  // one in CatalogFailures.
  EXPECT_FALSE(message.error().text);
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Cancelled>(doc::jobs::job_outcome(job)));

  doc::jobs::Job running("thumbnails", 5);
  // The flag is set while the first photo is in hand. That photo is still stored, and the job
  // stops before the second; the run above stored nothing, so the count below is 1.
  message = run_thumbnail_batch(package(), running, memory, [&](std::int64_t) { running.cancelled = true; });
  ASSERT_FALSE(message.ok());
  EXPECT_EQ(library::testing::count(db(), "SELECT count(*) FROM photos WHERE thumb != ''"), 1)
      << "the photo in hand is finished, and stays";
}

TEST_F(ThumbnailJob, PhotosThatCannotBeStoredArePassedOver) {
  const auto older = add_jpeg("old.jpg");
  const auto stuck = add_jpeg("stuck.jpg");
  // A file where the photo's previews folder should be: its thumbnail cannot be written.
  library::testing::write_file(bucket_of(stuck), "in the way");
  auto message = batch();
  ASSERT_TRUE(message.ok());
  // A photo that failed to store is still listed as processed, so this list tells what was tried,
  // not what was recorded.
  EXPECT_EQ(message->processed, ids({stuck, older}));
  EXPECT_EQ(thumb_of(stuck), "");
  EXPECT_EQ(memory.size(), 1u);

  // The next job passes over it and finds nothing else to do.
  message = batch();
  ASSERT_TRUE(message.ok());
  EXPECT_TRUE(message->processed.empty());
  // Once its settings change, it is tried again.
  library::PhotoMeta meta;
  meta.settings = settings::default_settings();
  meta.settings.contrast = 10;
  ASSERT_TRUE(library::save_photo_meta(catalog, stuck, meta).ok());
  // The file is still in the way, so this shows only that the photo is tried again, not that its
  // thumbnail can now be stored.
  EXPECT_EQ(batch()->processed, ids({stuck}));
}

TEST_F(ThumbnailJob, CatalogFailures) {
  doc::jobs::Job job("thumbnails", 9);
  auto message = run_thumbnail_batch(dir.path() / "nowhere.lumfold", job, memory);
  ASSERT_FALSE(message.ok());
  ASSERT_TRUE(message.error().text);
  EXPECT_FALSE(message.error().text->empty());
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Failed>(doc::jobs::job_outcome(job)));
}

TEST_F(ThumbnailJob, OnItsOwnThread) {
  const auto id = add_jpeg("t.jpg");
  doc::jobs::JobQueue queue = doc::jobs::new_job_queue();
  auto spawned = start_thumbnail_job(package(), queue, std::make_shared<ThumbnailMemory>());
  EXPECT_EQ(spawned.job->label, "thumbnails");
  // Waits for the thread's message; the checks of the outcome and the progress below rely on the
  // job having ended.
  auto message = spawned.result.recv();
  ASSERT_TRUE(message);
  ASSERT_TRUE(message->ok());
  EXPECT_EQ(thumbnail_job_ids(*message), ids({id}));
  EXPECT_TRUE(std::holds_alternative<doc::jobs::Done>(doc::jobs::job_outcome(*spawned.job)));
  EXPECT_EQ(spawned.job->progress(), 1.0f);
  auto posted = queue.progress_receiver.try_recv();
  ASSERT_TRUE(posted);
  EXPECT_EQ(*posted, spawned.job->id);
}

TEST(ThumbnailScheduler, StartRules) {
  const Clock::time_point t0{};
  // A start well after zero leaves room for edits that lie seconds before it.
  const auto now = t0 + std::chrono::seconds(100);
  ThumbnailScheduler s;
  EXPECT_TRUE(s.should_start(std::nullopt, now)) << "no edit yet";
  EXPECT_TRUE(s.should_start(now - std::chrono::milliseconds(1201), now));
  // The pause after an edit has to be longer than 1200 ms; exactly 1200 is still too short.
  EXPECT_FALSE(s.should_start(now - std::chrono::milliseconds(1200), now));
  EXPECT_FALSE(s.should_start(now + std::chrono::seconds(1), now)) << "a clock reading before the edit";

  const auto edit = now - std::chrono::seconds(5);
  // Remembers the last edit known at the start, which finished() needs to tell whether a later
  // edit is a new one.
  s.started(edit);
  EXPECT_FALSE(s.should_start(edit, now)) << "one at a time";
  ThumbnailBatch made{{1, 2}, 2};
  s.finished(ThumbnailJobMessage(made));
  EXPECT_TRUE(s.should_start(edit, now));

  // A job that made nothing: no new job until an edit newer than its start.
  s.started(edit);
  // One photo processed but none recorded counts as making nothing. Starting again at once would
  // only repeat it, so the same edit no longer starts a job, while one 2 seconds old does.
  s.finished(ThumbnailJobMessage(ThumbnailBatch{{3}, 0}));
  EXPECT_FALSE(s.should_start(edit, now));
  EXPECT_TRUE(s.should_start(now - std::chrono::seconds(2), now));
  // Lifts the wait without a new edit.
  s.wake();
  EXPECT_TRUE(s.should_start(edit, now));

  for (const std::optional<ThumbnailJobMessage>& idle :
       {std::optional<ThumbnailJobMessage>(ThumbnailJobMessage(base::fail(ThumbnailJobFailure{"damaged"}))),
        std::optional<ThumbnailJobMessage>(ThumbnailJobMessage(base::fail(ThumbnailJobFailure{}))),
        std::optional<ThumbnailJobMessage>()}) {
    // A failure, a cancelled job and a job that ended without a message are treated alike. Each
    // was started with no edit known, so the first edit to appear counts as newer.
    s.started(std::nullopt);
    s.finished(idle);
    EXPECT_FALSE(s.should_start(std::nullopt, now));
    EXPECT_TRUE(s.should_start(edit, now));
  }
}

}  // namespace
}  // namespace photo_app::previews
