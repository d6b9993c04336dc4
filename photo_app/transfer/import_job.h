#pragma once
// The import job: a list of photo files brought into a library on a
// background thread with a catalog connection of its own. Per file, in this
// order: camera raw files skipped, content hash, photos already in the
// library skipped, read, reduced decode, file facts, capture data, sidecar,
// in copy mode a copy into a dated folder, the catalog row, the first
// thumbnail. One `imports` row per run, one message at the end.
//
// The reading, decoding and thumbnail rendering run on several workers ahead
// of the job thread; the duplicate test, the copy and the catalog writes stay
// on the job thread in file order, so every outcome (duplicates within one run
// included) is the one a single pass through the list gives.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/jobs/job_queue.h"

namespace photo_app::transfer {

struct ImportReport {
  std::vector<std::int64_t> imported;                          // new photo ids, in file order
  std::vector<std::pair<std::string, std::string>> failures;  // (file path, message), in file order
  std::uint64_t duplicates = 0;
  std::uint64_t raw_skipped = 0;
};

// The job's one message: a report once the run got past opening the
// library; otherwise the library error's text, or "cancelled".
struct ImportMessage {
  std::optional<ImportReport> report;
  std::string error;

  bool cancelled() const { return !report && error == kCancelled; }
  static constexpr std::string_view kCancelled = "cancelled";
};

struct ImportJobInput {
  std::filesystem::path package;            // the open .lumfold package
  std::vector<std::filesystem::path> files;  // as collect_import_files listed them
  std::optional<std::filesystem::path> destination;  // copy mode: copies go below it
  // Files processed so far, shared with the window ("Importing {done} of {total}").
  std::shared_ptr<std::atomic<std::uint32_t>> done = std::make_shared<std::atomic<std::uint32_t>>(0);
  unsigned workers = 0;  // 0: one per processor (the job thread mostly waits)
};

// The job's body. Reads the cancelled flag before the run and before every
// file; sets the outcome, reports progress and posts the job change (also,
// while photos are being added, at most every 0.25 s so that the window's
// list can follow), and returns the message to send.
ImportMessage run_import_job(ImportJobInput input, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress);

// Registers the "import" job and runs it on its own thread.
doc::jobs::SpawnedJob<ImportMessage> spawn_import_job(doc::jobs::JobQueue& queue, ImportJobInput input);

// The folder below the destination that a copy goes to: year/day from the
// taken text (2023/2023-07-14), "undated" for a part the text cannot give.
std::filesystem::path dated_folder(const std::filesystem::path& destination, std::string_view taken);

}  // namespace photo_app::transfer
