/*
 * Turns a list of photo ids into a PDF file as a queued job. The job loads the rows through its
 * own catalog connection, has the whole PDF built in memory and only then writes it atomically, so
 * a cancelled or failed build does not touch the target. Every way out records the outcome before
 * posting the job's id. The remaining functions choose the temporary file for a print and its
 * title.
 */
#include "photo_app/transfer/print_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "json/writer.h"
#include "photo_app/library/open.h"
#include "photo_app/library/photo.h"
#include "photo_app/transfer/print_document.h"
#include "shell/atomic_file.h"
#include "shell/private_temp.h"

namespace photo_app::transfer {
namespace {

namespace lib = photo_app::library;
using doc::jobs::Job;

// The outcome is set first so that whoever receives the id can already read it. The returned
// message keeps written false.
PrintMessage end_without_pdf(Job& job, const doc::jobs::ProgressSender& progress, doc::jobs::JobOutcome outcome) {
  doc::jobs::set_job_outcome(job, std::move(outcome));
  doc::jobs::post_job_id(progress, job.id);
  return {};
}

}  // namespace

PrintMessage run_print_job(PrintJobInput input, Job& job, const doc::jobs::ProgressSender& progress) {
  if (job.cancelled.load()) return end_without_pdf(job, progress, doc::jobs::Cancelled{});
  auto catalog = lib::open_catalog(input.package);
  if (!catalog) return end_without_pdf(job, progress, doc::jobs::Failed{catalog.error().message()});
  std::vector<lib::Photo> photos;
  const std::size_t cap = print_cap(input.layout);
  for (std::int64_t id : input.ids) {
    // Loaded rows are counted, not ids, so a missing id takes no place: with a cap of 2, ids 1,
    // 999 and 3 still print 1 and 3 if 999 has no row.
    if (photos.size() == cap) break;  // rows past the cap are never printed
    if (auto row = lib::load_photo_row(*catalog, id)) photos.push_back(std::move(*row));
  }
  text_layout::FontContext fonts;
  // Progress counts against what is printed: at most the cap.
  const double total = double(std::max<std::size_t>(printed_photos(input.layout, photos.size()), 1));
  auto placed = [&](std::uint32_t n) {
    // Relaxed order is enough because the count stands alone and no other data is published with
    // it.
    input.done->store(n, std::memory_order_relaxed);
    doc::jobs::report_job_progress(job, progress, float(double(n) / total));
  };
  auto document = write_print_pdf(input.layout, photos, fonts, placed, job);
  if (!document) return end_without_pdf(job, progress, doc::jobs::Cancelled{});
  // The cancelled flag is not checked again from here, so a later cancel no longer stops the file
  // from being written.
  if (auto written = shell::write_atomically(input.pdf, std::span<const std::uint8_t>(document->bytes)); !written)
    return end_without_pdf(job, progress, doc::jobs::Failed{written.error().message});
  // The catalog connection is released before the job is announced as done.
  catalog->conn.reset();
  doc::jobs::set_job_outcome(job, doc::jobs::Done{});
  doc::jobs::report_job_progress(job, progress, 1.0f);
  doc::jobs::post_job_id(progress, job.id);
  return {true, document->pages, document->unreadable};
}

doc::jobs::SpawnedJob<PrintMessage> spawn_print_job(doc::jobs::JobQueue& queue, PrintJobInput input) {
  return doc::jobs::spawn_job<PrintMessage>(
      queue, "print",
      [input = std::move(input)](doc::jobs::JobRef job, doc::jobs::ProgressSender progress,
                                 doc::jobs::ResultSender<PrintMessage> result) mutable {
        result.send(run_print_job(std::move(input), *job, progress));
      });
}

base::Result<std::filesystem::path> temporary_print_file_in(const std::filesystem::path& folder,
                                                            std::string_view display_name) {
  std::string name(display_name);
  // "Summer Trip" in process 4321 becomes "Summer-Trip-print-4321.pdf".
  for (char& c : name)
    if (c == ' ') c = '-';
  name += "-print-" + std::to_string(::getpid()) + ".pdf";
  const std::filesystem::path path = folder / name;
  // With O_EXCL an existing entry, even a dangling link, makes this fail instead of being opened.
  // The file is only a reservation and stays empty for now.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return path;
  }
  // Saved at once because lstat may overwrite errno.
  const int error = errno;
  struct stat info {};
  // lstat looks at the entry itself, so a link fails the regular file test even when it leads to
  // one.
  if (error == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
    return path;
  return base::fail("the print file could not be made: " + std::string(std::strerror(error == EEXIST ? EPERM : error)));
}

base::Result<std::filesystem::path> temporary_print_file(std::string_view display_name) {
  auto folder = shell::private_temp_dir();
  if (!folder) return base::fail(folder.error());
  return temporary_print_file_in(*folder, display_name);
}

std::string print_job_title(const std::filesystem::path& pdf) {
  const std::string name = json::to_valid_utf8(pdf.filename().native());
  // "Trip.v2.pdf" gives "Trip.v2", while ".pdf" keeps its whole name because its only dot comes
  // first.
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace photo_app::transfer
