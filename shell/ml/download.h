#pragma once
// The download job of one model: fetches the files of the model (and of the
// model it needs) that are not yet in the models folder, each over HTTPS into
// a private partial file, checks its size and SHA-256 while it arrives, and
// only then moves it to its place. Runs on the job's own thread; never
// touches the user interface.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "doc/jobs/job_queue.h"
#include "shell/ml/manifest.h"

namespace shell::ml {

struct DownloadInputs {
  Model model;                  // a copy of the manifest's record
  std::optional<Model> needed;  // the model it needs, when the manifest has it
  std::string base_url;
  std::filesystem::path models;  // the models folder
  std::string user_agent;
};

struct DownloadResult {
  enum class Kind : std::uint8_t { Done, Cancelled, Failed };
  Kind kind = Kind::Done;
  std::string text;  // the model error's text, for Failed
  friend bool operator==(const DownloadResult&, const DownloadResult&) = default;
};

// <name>-<version>-<file name>.<pid>-<job id>.part inside <models>/.partial:
// two instances never share a partial file, and neither do two downloads of
// one instance that both fetch the runtime they need.
std::string partial_file_name(const Model& model, const ModelFile& file, std::uint64_t job_id);

// The job's body: stores the outcome on the job and sends the one result.
void run_model_download(const DownloadInputs& inputs, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress,
                        const doc::jobs::ResultSender<DownloadResult>& result);

}  // namespace shell::ml
