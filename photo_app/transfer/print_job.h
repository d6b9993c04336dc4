#pragma once
// The print job: the chosen photos and the print layout made into one PDF
// file on a background thread, with a catalog connection of its own. The
// window then leaves the PDF where the user saved it or hands it to the
// printing system.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "doc/jobs/job_queue.h"
#include "photo_app/store/print_layout.h"

namespace photo_app::transfer {

struct PrintJobInput {
  std::filesystem::path package;
  std::vector<std::int64_t> ids;  // in print order
  store::Layout layout;
  std::filesystem::path pdf;  // the saved file, or the print file made by temporary_print_file
  // Photos placed so far ("Preparing the print {done} of {total}").
  std::shared_ptr<std::atomic<std::uint32_t>> done = std::make_shared<std::atomic<std::uint32_t>>(0);
};

// The job's one message: whether the PDF was written (a failed or cancelled
// job writes none; its text stays in the job's outcome), and how many of the
// printed photos could not be read.
struct PrintMessage {
  bool written = false;
  std::uint32_t pages = 0;
  std::uint32_t unreadable = 0;
};

PrintMessage run_print_job(PrintJobInput input, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress);

// Registers the "print" job and runs it on its own thread.
doc::jobs::SpawnedJob<PrintMessage> spawn_print_job(doc::jobs::JobQueue& queue, PrintJobInput input);

// The file a print to the printing system goes through:
// "{display name with spaces as -}-print-{process id}.pdf" in the user's
// private temporary folder, created with O_CREAT|O_EXCL|O_NOFOLLOW and mode
// 0600. The file of an earlier print of this process is taken again (the
// job's atomic write replaces it); anything else in its place is refused.
base::Result<std::filesystem::path> temporary_print_file(std::string_view display_name);
base::Result<std::filesystem::path> temporary_print_file_in(const std::filesystem::path& folder,
                                                            std::string_view display_name);

// The print's title: the PDF's file name without its extension.
std::string print_job_title(const std::filesystem::path& pdf);

}  // namespace photo_app::transfer
