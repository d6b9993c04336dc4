/*
 * Exports photos one after another: spawn_export_job moves the input into the job's closure, and
 * run_export_job loads each row, works out a name, reserves the file and has export_one_photo fill
 * it, tallying into an ExportSummary that export_tool_reply later puts into words. A photo that
 * fails is counted and the loop goes on, while a catalog that cannot be opened ends the job.
 */
#include "photo_app/transfer/export_job.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "photo_app/library/open.h"
#include "photo_app/library/photo.h"
#include "photo_app/transfer/export_photo.h"
#include "photo_app/transfer/naming.h"
#include "shell/log.h"
#include "text_layout/font_context.h"

namespace photo_app::transfer {
namespace {

namespace lib = photo_app::library;
namespace fs = std::filesystem;
using doc::jobs::Job;

constexpr std::string_view kLog = "photo_app::editor::sheets";

// Each way out of run_export_job passes through here. The outcome is set before the id is posted,
// so whoever reacts to the id finds the job already settled.
ExportResult finish(Job& job, const doc::jobs::ProgressSender& progress, doc::jobs::JobOutcome outcome,
                    ExportResult result) {
  doc::jobs::set_job_outcome(job, std::move(outcome));
  doc::jobs::post_job_id(progress, job.id);
  return result;
}

}  // namespace

ExportResult run_export_job(ExportJobInput input, Job& job, const doc::jobs::ProgressSender& progress) {
  if (job.cancelled.load()) return finish(job, progress, doc::jobs::Cancelled{}, {});
  auto catalog = lib::open_catalog(input.package);
  if (!catalog) {
    const std::string text = catalog.error().message();
    return finish(job, progress, doc::jobs::Failed{text}, {std::nullopt, text});
  }
  // One font context serves the whole run instead of one per photo.
  text_layout::FontContext fonts;
  const store::Options& options = input.options;
  const fs::path folder = options.folder.value_or(fs::path());
  const std::string_view extension = export_extension(options.file_type);
  ExportSummary summary;
  const std::size_t n = input.ids.size();
  for (std::size_t i = 1; i <= n; ++i) {
    // Files written before the cancel stay in the folder, though the empty result no longer lists
    // them.
    if (job.cancelled.load()) return finish(job, progress, doc::jobs::Cancelled{}, {});
    // The body is a lambda so that a `return` gives up this photo only and the progress code below
    // still runs.
    [&] {
      auto photo = lib::load_photo_row(*catalog, input.ids[i - 1]);
      if (!photo) return ++summary.failed, void();
      // The number handed to the naming is the 1-based position in `ids`, not a count of
      // successes: if photo 2 of 3 fails, the last one is still given 3.
      const std::string stem =
          export_stem(export_base_name(*photo, options.naming, i), options.suffix, options.file_type);
      std::error_code made;
      fs::create_directories(folder, made);
      if (made) return ++summary.failed, void();
      // From here on the file exists in the folder, so a later failure has to remove it again.
      auto target = reserve_export_file(folder, stem, extension);
      if (!target) return ++summary.failed, void();
      if (auto exported = export_one_photo(*photo, options, *target, fonts); !exported) {
        shell::log::warn(kLog, "could not export " + photo->path + ": " + exported.error().message);
        ::unlink(target->c_str());
        return ++summary.failed, void();
      }
      if (options.long_edge) {
        const std::uint32_t cap = reachable_long_edge(*photo);
        // Asked for 8000 with caps of 6000 and then 4000, `limited` ends at 2 and
        // `largest_limited` at 6000.
        if (*options.long_edge > cap) {
          ++summary.limited;
          summary.largest_limited = std::max(summary.largest_limited, cap);
        }
      }
      summary.written.push_back(*target);
    }();
    // Failed photos count as handled too. The clamp keeps a huge position from wrapping in 32
    // bits.
    input.done->store(std::uint32_t(std::min<std::size_t>(i, UINT32_MAX)), std::memory_order_relaxed);
    doc::jobs::report_job_progress(job, progress, float(double(i) / double(n)));
  }
  doc::jobs::report_job_progress(job, progress, 1.0f);
  return finish(job, progress, doc::jobs::Done{}, {std::move(summary), std::nullopt});
}

doc::jobs::SpawnedJob<ExportResult> spawn_export_job(doc::jobs::JobQueue& queue, ExportJobInput input) {
  return doc::jobs::spawn_job<ExportResult>(
      queue, "export",
      [input = std::move(input)](doc::jobs::JobRef job, doc::jobs::ProgressSender progress,
                                 doc::jobs::ResultSender<ExportResult> result) mutable {
        // The closure is mutable so that the captured input can be moved out; it can therefore run
        // only once.
        result.send(run_export_job(std::move(input), *job, progress));
      });
}

std::variant<ToolReplyText, ToolReplyError> export_tool_reply(const ExportResult& result, std::string_view folder) {
  // Cancelled, failed and nothing written all get the same answer.
  if (!result.summary || result.summary->written.empty()) return ToolReplyError{"The export did not finish."};
  const ExportSummary& s = *result.summary;
  std::string text = "Exported ";
  text.append(std::to_string(s.written.size())).append(" photo(s) to ").append(folder).append(".");
  if (s.limited > 0)
    text.append(" ")
        .append(std::to_string(s.limited))
        .append(" came out smaller than the long side asked for (the largest of them ")
        .append(std::to_string(s.largest_limited))
        .append(" px): a photo is enlarged at most to twice its own size and to 100 million pixels.");
  return ToolReplyText{std::move(text)};
}

}  // namespace photo_app::transfer
