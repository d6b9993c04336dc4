#pragma once
// The thumbnail job: in the background, the newest photos without a thumbnail
// get one, eight per job, one job per window at a time.
//
// The main window drives it from its tick:
//
//   if (scheduler.should_start(last_edit, now)) {
//     auto spawned = start_thumbnail_job(package, queue, memory);
//     scheduler.started(last_edit);
//     // a task waits for spawned.result: on a message (or none, when the
//     // thread ended without one) it calls scheduler.finished(...), prunes
//     // the finished jobs and re-reads thumbnail_job_ids(message).
//   }
//
// One ThumbnailMemory lives per opened library (a new one on every opening).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"
#include "doc/jobs/job_queue.h"
#include "photo_app/library/catalog.h"

namespace photo_app::previews {

inline constexpr std::string_view kThumbnailJobLabel = "thumbnails";
inline constexpr std::size_t kThumbnailBatch = 8;
inline constexpr uint32_t kThumbnailLoadSide = 1024;

struct ThumbnailBatch {
  std::vector<std::int64_t> processed;  // in processing order, newest first
  std::size_t recorded = 0;             // rows that now name a thumbnail or "unreadable"
};

struct ThumbnailJobFailure {
  std::optional<std::string> text;  // the catalog's text; none when cancelled
};

using ThumbnailJobMessage = base::Result<ThumbnailBatch, ThumbnailJobFailure>;

// The ids to re-read into the window's photo list (none on a failure).
const std::vector<std::int64_t>& thumbnail_job_ids(const ThumbnailJobMessage& message);

// Photos of this session whose thumbnail could be neither stored nor marked
// unreadable, with the settings text they had then. Jobs pass over them
// until their settings change, so one bad photo never holds the rest back
// and never makes the job run for ever. Shared by the window and its jobs.
class ThumbnailMemory {
 public:
  bool passes_over(std::int64_t id, std::string_view settings_text) const;
  void remember(std::int64_t id, std::string settings_text);
  std::size_t size() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<std::int64_t, std::string> failed_;
};

// When the window starts a job: none running, more than 1.2 s after the
// last edit (a clock reading before the edit starts nothing), and not after
// a job that made no thumbnail at all (nothing was left, nothing could be
// stored, it failed or was cancelled) until an edit newer than that job's
// start, or wake().
class ThumbnailScheduler {
 public:
  using Clock = std::chrono::steady_clock;

  bool should_start(std::optional<Clock::time_point> last_edit, Clock::time_point now) const;
  // The last edit time as the job starts.
  void started(std::optional<Clock::time_point> last_edit) {
    running_ = true;
    start_edit_ = last_edit;
  }
  // The job's message, or none when its thread ended without sending one.
  void finished(const std::optional<ThumbnailJobMessage>& message);
  // New photos may lack thumbnails (an import, a library opened).
  void wake() { idle_ = false; }
  bool running() const { return running_; }

 private:
  bool running_ = false;
  bool idle_ = false;
  std::optional<Clock::time_point> start_edit_;  // the last edit when the running job started
};

// One job's work on the calling thread, with a connection of its own; the
// job's outcome is stored but nothing is posted. `before_store`, when given,
// runs after each thumbnail is rendered and before it is stored (tests edit
// the photo there).
ThumbnailJobMessage run_thumbnail_batch(const std::filesystem::path& package, doc::jobs::Job& job,
                                        ThumbnailMemory& memory,
                                        const std::function<void(std::int64_t)>& before_store = {});

// The body of a job thread: the batch, the progress report of a finished
// job, the job's id posted and the message sent.
void thumbnail_job(const std::filesystem::path& package, const doc::jobs::JobRef& job,
                   const doc::jobs::ProgressSender& progress, doc::jobs::ResultSender<ThumbnailJobMessage> result,
                   std::shared_ptr<ThumbnailMemory> memory);

// Registers a "thumbnails" job in the queue and runs thumbnail_job on a
// thread of its own named "job: thumbnails".
doc::jobs::SpawnedJob<ThumbnailJobMessage> start_thumbnail_job(const std::filesystem::path& package,
                                                               doc::jobs::JobQueue& queue,
                                                               std::shared_ptr<ThumbnailMemory> memory);

}  // namespace photo_app::previews
