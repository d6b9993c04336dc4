#pragma once
// The export job: new image files for a list of photos written into one
// folder on a background thread with a catalog connection of its own, each
// under a name worked out from the options and reserved before it is
// written, so nothing already in the folder is ever replaced.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "doc/jobs/job_queue.h"
#include "photo_app/store/export_options.h"

namespace photo_app::transfer {

struct ExportJobInput {
  std::filesystem::path package;
  std::vector<std::int64_t> ids;  // export order: the running numbers follow it
  store::Options options;         // sanitised, with a folder
  // Position of the photo just handled ("Exporting {done} of {total}").
  std::shared_ptr<std::atomic<std::uint32_t>> done = std::make_shared<std::atomic<std::uint32_t>>(0);
};

struct ExportSummary {
  std::vector<std::filesystem::path> written;  // in export order
  std::uint32_t failed = 0;
  // Photos that came out smaller than the long side asked for, and the
  // largest long side among them (0 when none).
  std::uint32_t limited = 0;
  std::uint32_t largest_limited = 0;
};

// A summary, or without one the library error's text; neither: cancelled.
struct ExportResult {
  std::optional<ExportSummary> summary;
  std::optional<std::string> error;
};

ExportResult run_export_job(ExportJobInput input, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress);

// Registers the "export" job and runs it on its own thread.
doc::jobs::SpawnedJob<ExportResult> spawn_export_job(doc::jobs::JobQueue& queue, ExportJobInput input);

// The answer to an assistant's export call: the text "Exported {n} photo(s)
// to {folder}." (with the note on photos that came out smaller), or, when
// the export wrote nothing, the error text "The export did not finish.".
struct ToolReplyText {
  std::string text;
};
struct ToolReplyError {
  std::string text;
};
std::variant<ToolReplyText, ToolReplyError> export_tool_reply(const ExportResult& result, std::string_view folder);

}  // namespace photo_app::transfer
