/*
 * Makes missing thumbnails in small background batches and decides when the next batch may begin.
 * A batch opens its own catalog, picks rows, renders and stores them one by one, and puts rows it
 * could not record into the shared ThumbnailMemory, which the next pick consults. The result is
 * set on the job as an outcome and sent to the window as a message, from which the scheduler
 * learns whether to go on or rest. The memory locks itself because window and job share it; the
 * scheduler has no lock, so its calls belong on one thread, started() before finished().
 */
#include "photo_app/previews/thumbnail_job.h"

#include "photo_app/imaging/load.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/library/photo.h"
#include "photo_app/previews/hash.h"
#include "photo_app/previews/thumbnails.h"

namespace photo_app::previews {
namespace {

constexpr auto kQuietAfterEdit = std::chrono::milliseconds(1200);

// The text alone separates the two kinds of failure: finish() in run_thumbnail_batch reads an
// error with text as failed and one without as cancelled.
ThumbnailJobMessage failed(std::string text) { return base::fail(ThumbnailJobFailure{std::move(text)}); }
ThumbnailJobMessage cancelled() { return base::fail(ThumbnailJobFailure{}); }

// The work rows, newest first: eight not passed over. The query reads as
// many more rows as are remembered, which is all it can pass over.
library::sqlite::Result<std::vector<library::ThumbJobRow>> pick_rows(library::Catalog& catalog,
                                                                      const ThumbnailMemory& memory) {
  auto stmt = catalog.db().prepare(library::kThumbJobRows);
  if (!stmt) return base::fail(stmt.error());
  // With 3 remembered photos the limit is 11, so eight usable rows remain even if all three come
  // first. An entry whose settings have since changed only costs a spare row, as the loop stops at
  // eight.
  if (auto bound = stmt->bind(1, std::int64_t(kThumbnailBatch + memory.size())); !bound) return base::fail(bound.error());
  std::vector<library::ThumbJobRow> rows;
  while (rows.size() < kThumbnailBatch) {
    auto row = stmt->step();
    if (!row) return base::fail(row.error());
    if (!*row) break;
    auto id = (*row)->integer(0);
    auto text = (*row)->text(2);
    if (!id) return base::fail(id.error());
    if (!text) return base::fail(text.error());
    // Tested on two columns before the whole row is read, so a remembered photo costs little.
    if (memory.passes_over(*id, *text)) continue;
    auto read = library::read_thumb_job_row(**row);
    if (!read) return base::fail(read.error());
    rows.push_back(std::move(*read));
  }
  return rows;
}

// Makes and records one photo's thumbnail; false when nothing was recorded.
bool make_thumbnail(library::Catalog& catalog, const std::filesystem::path& package, const library::ThumbJobRow& row,
                    const std::function<void(std::int64_t)>& before_store) {
  auto photo = imaging::load_photo(row.path, kThumbnailLoadSide, imaging::LoadQuality::draft);
  if (!photo) {
    // The marker is recorded under the same settings guard as a real thumbnail and counts as
    // recorded. False means that the catalog failed or the guard no longer matched.
    auto marked = library::set_thumb(catalog, row.id, library::kUnreadableThumb, row.settings_text);
    return marked && *marked;
  }
  const auto jpeg = render_thumbnail(source_image(std::move(photo.value())), row.settings);
  // The row stays as it was, so the query would offer it again; the caller's remember() is what
  // keeps it from filling every batch.
  if (!jpeg) return false;
  if (before_store) before_store(row.id);
  return store_thumbnail(catalog, package, row.id, settings_fingerprint(row.settings), *jpeg, row.settings_text);
}

}  // namespace

const std::vector<std::int64_t>& thumbnail_job_ids(const ThumbnailJobMessage& message) {
  // A reference is returned, so the empty list must outlive the call. On success the reference
  // points into the message and is valid only as long as that is.
  static const std::vector<std::int64_t> none;
  return message ? message->processed : none;
}

bool ThumbnailMemory::passes_over(std::int64_t id, std::string_view settings_text) const {
  std::lock_guard guard(lock_);
  auto found = failed_.find(id);
  // The text must match exactly: a photo that failed and was then edited gets another try.
  return found != failed_.end() && found->second == settings_text;
}

void ThumbnailMemory::remember(std::int64_t id, std::string settings_text) {
  std::lock_guard guard(lock_);
  // Replaces an older entry, so an id is held once and size() stays a true bound on the rows
  // pick_rows can skip.
  failed_[id] = std::move(settings_text);
}

std::size_t ThumbnailMemory::size() const {
  std::lock_guard guard(lock_);
  return failed_.size();
}

bool ThumbnailScheduler::should_start(std::optional<Clock::time_point> last_edit, Clock::time_point now) const {
  if (running_) return false;
  // Two absent edit times also compare equal, so an unedited library stays at rest until wake().
  if (idle_ && last_edit == start_edit_) return false;
  if (!last_edit) return true;
  // The limit itself is still too early: after an edit at 10.0 s, 11.2 s gives false and 11.3 s
  // gives true.
  return now >= *last_edit && now - *last_edit > kQuietAfterEdit;
}

void ThumbnailScheduler::finished(const std::optional<ThumbnailJobMessage>& message) {
  running_ = false;
  // One recorded row is enough to keep going, so a long backlog is worked off batch after batch
  // without a new edit.
  idle_ = !message || !*message || (*message)->recorded == 0;
}

ThumbnailJobMessage run_thumbnail_batch(const std::filesystem::path& package, doc::jobs::Job& job,
                                        ThumbnailMemory& memory, const std::function<void(std::int64_t)>& before_store) {
  // Each return goes through here, which keeps the job's outcome and the returned message in
  // agreement.
  auto finish = [&](ThumbnailJobMessage message) {
    if (message) doc::jobs::set_job_outcome(job, doc::jobs::Done{});
    else if (message.error().text) doc::jobs::set_job_outcome(job, doc::jobs::Failed{*message.error().text});
    else doc::jobs::set_job_outcome(job, doc::jobs::Cancelled{});
    return message;
  };
  if (job.cancelled.load()) return finish(cancelled());
  auto catalog = library::open_catalog(package);
  if (!catalog) return finish(failed(catalog.error().message()));
  auto rows = pick_rows(*catalog, memory);
  if (!rows) return finish(failed(library::LibraryError(rows.error()).message()));

  ThumbnailBatch batch;
  for (const auto& row : *rows) {
    // Cancelling takes effect between photos: the one in hand is finished, and thumbnails already
    // recorded stay in the catalog although the message then carries no ids.
    if (job.cancelled.load()) return finish(cancelled());
    if (make_thumbnail(*catalog, package, row, before_store)) ++batch.recorded;
    else memory.remember(row.id, row.settings_text);
    batch.processed.push_back(row.id);
  }
  // No rows at all is a success with zero recorded, which sends the scheduler to rest.
  return finish(std::move(batch));
}

void thumbnail_job(const std::filesystem::path& package, const doc::jobs::JobRef& job,
                   const doc::jobs::ProgressSender& progress, doc::jobs::ResultSender<ThumbnailJobMessage> result,
                   std::shared_ptr<ThumbnailMemory> memory) {
  // The outcome is already set on the job when this returns, so whoever is woken by the posts
  // below finds it there.
  ThumbnailJobMessage message = run_thumbnail_batch(package, *job, *memory);
  if (message) doc::jobs::report_job_progress(*job, progress, 1.0f);
  doc::jobs::post_job_id(progress, job->id);
  result.send(std::move(message));
}

doc::jobs::SpawnedJob<ThumbnailJobMessage> start_thumbnail_job(const std::filesystem::path& package,
                                                               doc::jobs::JobQueue& queue,
                                                               std::shared_ptr<ThumbnailMemory> memory) {
  // The job may outlive this call, so the lambda keeps its own copy of the path and a share of the
  // memory.
  return doc::jobs::spawn_job<ThumbnailJobMessage>(
      queue, std::string(kThumbnailJobLabel),
      [package, memory = std::move(memory)](const doc::jobs::JobRef& job, const doc::jobs::ProgressSender& progress,
                                            doc::jobs::ResultSender<ThumbnailJobMessage> result) {
        thumbnail_job(package, job, progress, std::move(result), memory);
      });
}

}  // namespace photo_app::previews
