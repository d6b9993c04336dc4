/*
 * Imports a list of files in order, with the slow work done ahead on worker threads and the rows
 * inserted on the job thread. Workers hash each file and, unless it looks like a duplicate, decode
 * it into a Prepared; run_import_job takes these by position, settles duplicates itself, copies
 * the file into a dated folder when a destination is set, then inserts the row and stores the
 * thumbnail. Temporary copies carry the process id in their names, which lets a later run
 * recognise abandoned ones. Trouble with one file becomes an entry in the report; trouble before
 * the loop ends the job without a report.
 */
#include "photo_app/transfer/import_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "json/writer.h"
#include "photo_app/imaging/load.h"
#include "photo_app/library/add_photos.h"
#include "photo_app/library/open.h"
#include "photo_app/previews/capture.h"
#include "photo_app/previews/hash.h"
#include "photo_app/previews/thumbnails.h"
#include "photo_app/settings/settings.h"
#include "shell/atomic_file.h"
#include "shell/file_moves.h"
#include "shell/unique_fd.h"
#include "shell/write_fully.h"

namespace photo_app::transfer {
namespace {

namespace fs = std::filesystem;
namespace img = photo_app::imaging;
namespace lib = photo_app::library;
using doc::jobs::Job;
using doc::jobs::ProgressSender;

constexpr std::uint32_t kImportDecodeSide = 1024;
// Shortest gap between two posts about newly imported photos during the loop; the post at the end
// does not wait for it.
constexpr auto kListSignalInterval = std::chrono::milliseconds(250);

// Wraps a system error in the loader's own error type, so that hashing, stat and copy failures
// read like the loader's messages.
std::string read_failure(const shell::IoError& error) {
  return img::LoadError::read({error.code, error.message}).message();
}

// What is known of one file before the job thread takes it. The stages stop
// where a single pass would stop.
struct Prepared {
  enum class Stage : std::uint8_t {
    Raw,         // a camera raw extension
    HashFailed,  // `failure` holds the text
    Hashed,      // hashed only: likely a duplicate, the rest left undone
    RawRefused,  // the reader refused it as a camera raw file
    Failed,      // reading, decoding or the file facts failed: `failure`
    Ready,       // `photo` filled (all but path and batch), `thumbnail` when it rendered
  };
  // hash_file relies on this default: it returns an untouched Prepared for a camera raw extension.
  Stage stage = Stage::Raw;
  std::string hash;
  std::string failure;
  lib::NewPhoto photo;
  std::optional<img::Bytes> thumbnail;
};

Prepared hash_file(const fs::path& path) {
  Prepared prepared;
  if (img::is_camera_raw(path.native())) return prepared;
  auto hash = previews::content_hash(path);
  if (!hash) {
    prepared.stage = Prepared::Stage::HashFailed;
    prepared.failure = read_failure(hash.error());
    return prepared;
  }
  prepared.stage = Prepared::Stage::Hashed;
  prepared.hash = std::move(*hash);
  return prepared;
}

// Values 0 to 5 are cast as they are; 6 and above become None instead of an enumerator that does
// not exist.
lib::Label label_from(std::uint8_t value) { return value <= 5 ? static_cast<lib::Label>(value) : lib::Label::None; }

// Read, decode, file facts, capture data, sidecar and the first thumbnail.
void prepare_rest(Prepared& prepared, const fs::path& path) {
  // Expects `hash` to be set already and leaves the stage at RawRefused, Failed or Ready. It works
  // only on its arguments, so both a worker and the job thread can call it.
  auto bytes = img::read_photo_file(path.native());
  if (!bytes) {
    // A file can pass the extension check and still be refused on reading. The separate stage lets
    // the job count it as a skipped raw file, not as a failure.
    prepared.stage = bytes.error().kind == img::LoadError::Kind::CameraRaw ? Prepared::Stage::RawRefused
                                                                            : Prepared::Stage::Failed;
    prepared.failure = bytes.error().message();
    return;
  }
  auto decoded = img::decode_photo(*bytes, img::file_extension(path.native()), kImportDecodeSide,
                                   img::LoadQuality::draft);
  // clear alone keeps the capacity; shrink_to_fit asks for the memory back, as several workers may
  // each hold a whole file at once.
  bytes->clear();
  bytes->shrink_to_fit();
  if (!decoded) {
    prepared.stage = Prepared::Stage::Failed;
    prepared.failure = decoded.error().message();
    return;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    prepared.stage = Prepared::Stage::Failed;
    prepared.failure = read_failure(shell::IoError::from_errno(errno));
    return;
  }
  img::LoadedPhoto& photo = *decoded;
  // A file time before 1970 is stored as 0 with 0 nanoseconds: both parts are dropped together, so
  // -5 s and 300 ns do not become 0 s and 300 ns.
  const std::int64_t modified = std::max<std::int64_t>(info.st_mtim.tv_sec, 0);
  const std::uint32_t modified_ns = info.st_mtim.tv_sec < 0 ? 0 : std::uint32_t(info.st_mtim.tv_nsec);
  previews::ImportCapture capture = previews::capture_from_exif(photo.exif, info.st_mtim.tv_sec, modified_ns);
  std::optional<img::SidecarInfo> sidecar = previews::sidecar_for_import(img::read_sidecar_for(path), photo.xmp);

  lib::NewPhoto& row = prepared.photo;
  row.size = info.st_size;
  row.modified = modified;
  row.hash = prepared.hash;
  // The full size of the photo, not that of the draft decoded at a side of 1024.
  row.width = photo.full_width;
  row.height = photo.full_height;
  std::string format(previews::format_name(photo.format));
  for (char& c : format) c = char(std::tolower(static_cast<unsigned char>(c)));
  row.format = std::move(format);
  row.taken = std::move(capture.taken);
  row.camera = std::move(capture.camera);
  row.lens = std::move(capture.lens);
  row.iso = capture.iso;
  row.aperture = capture.aperture;
  row.shutter = std::move(capture.shutter);
  row.focal = capture.focal_length;
  if (capture.position) row.position = lib::Position{capture.position->first, capture.position->second};
  // Set before the sidecar is looked at, so a sidecar without an edit leaves the defaults in
  // place.
  row.meta.settings = settings::default_settings();
  if (sidecar) {
    row.meta.title = std::move(sidecar->title);
    row.meta.caption = std::move(sidecar->description);
    row.meta.keywords = std::move(sidecar->keywords);
    if (sidecar->settings) row.meta.settings = std::move(*sidecar->settings);
    row.meta.rating = sidecar->rating.value_or(0);
    row.meta.flag = sidecar->flag.value_or(lib::Flag::None);
    row.meta.label = label_from(sidecar->label);
  }
  // Has to come last: it moves the decoded photo away, and it renders with the settings the
  // sidecar may just have replaced.
  prepared.thumbnail = previews::render_thumbnail(previews::source_image(std::move(photo)), row.meta.settings);
  prepared.stage = Prepared::Stage::Ready;
}

// Workers that hash and prepare files ahead of the job thread, at most
// `window` files beyond the one it is taking. A worker that finds a file's
// hash in the library (its own connection) or earlier in this run leaves the
// rest undone: the job thread decides, and does that work itself when the
// file turns out not to be a duplicate after all.
class Preparers {
 public:
  // The window is four files per worker but at least 8: 1 worker gives 8, 8 workers give 32. It
  // bounds how many prepared files wait in memory. `files` is kept by reference and must outlive
  // this object.
  Preparers(const fs::path& package, const std::vector<fs::path>& files, unsigned count)
      : files_(files), window_(std::max<std::size_t>(4 * std::size_t(count), 8)), slots_(window_) {
    // Threads start in the constructor's body, when the lock, the slots and the counters they use
    // already exist.
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this, package] { work(package); });
  }
  ~Preparers() {
    {
      // Set under the lock, so a worker between testing the condition and going to sleep cannot
      // miss it. A worker in the middle of a file finishes that file before its join returns.
      std::lock_guard guard(lock_);
      stopping_ = true;
    }
    space_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // The prepared file at position i; positions are taken in order.
  Prepared take(std::size_t i) {
    std::unique_lock guard(lock_);
    // The slots form a ring. With a window of 8, positions 3 and 11 share slot 3, and 11 cannot be
    // started until 3 has been taken.
    std::optional<Prepared>& slot = slots_[i % window_];
    ready_.wait(guard, [&] { return slot.has_value(); });
    Prepared prepared = std::move(*slot);
    slot.reset();
    // Moves the window on by one position. Taking positions out of order would break the rule that
    // a slot is empty before its next file is started.
    taken_ = i + 1;
    guard.unlock();
    space_.notify_all();
    return prepared;
  }

 private:
  void work(const fs::path& package) {
    // A failed open does not stop the worker; it only loses the library lookup and prepares more
    // files in full.
    auto catalog = lib::open_catalog(package);
    for (;;) {
      std::size_t i;
      {
        std::unique_lock guard(lock_);
        space_.wait(guard, [&] { return stopping_ || next_ >= files_.size() || next_ < taken_ + window_; });
        if (stopping_ || next_ >= files_.size()) return;
        // Claimed under the lock, so no two workers get the same position.
        i = next_++;
      }
      // Hashing and decoding run without the lock; otherwise the workers would take turns instead
      // of working side by side.
      Prepared prepared = hash_file(files_[i]);
      if (prepared.stage == Prepared::Stage::Hashed && !likely_duplicate(prepared.hash, i, catalog))
        prepare_rest(prepared, files_[i]);
      {
        std::lock_guard guard(lock_);
        // Stored whatever the stage, failures included, because take waits until this slot is
        // filled.
        slots_[i % window_] = std::move(prepared);
      }
      ready_.notify_all();
    }
  }

  bool likely_duplicate(const std::string& hash, std::size_t i, lib::Result<lib::Catalog>& catalog) {
    {
      std::lock_guard guard(lock_);
      // The map holds the lowest position seen so far for each hash. If 5 is hashed before 3, 5 is
      // entered and prepared, then 3 replaces it and is prepared too; a 7 with the same hash is
      // then left at Hashed.
      auto [at, fresh] = first_with_hash_.try_emplace(hash, i);
      if (!fresh) {
        if (at->second < i) return true;
        at->second = i;
      }
    }
    if (!catalog) return false;
    // A failed lookup counts as no duplicate. That costs at most some needless work, since the job
    // thread asks again.
    auto found = lib::find_duplicate(*catalog, hash);
    return found && found->has_value();
  }

  const std::vector<fs::path>& files_;
  const std::size_t window_;
  std::mutex lock_;
  std::condition_variable ready_, space_;
  std::vector<std::optional<Prepared>> slots_;
  std::unordered_map<std::string, std::size_t> first_with_hash_;
  // The next position to hand out; `taken_` is the number already collected. Both are guarded by
  // `lock_`, and `next_` stays at most `taken_ + window_`.
  std::size_t next_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The ending of a copy's hidden temporary name while its bytes are written.
constexpr std::string_view kCopyEnding = ".importing";
constexpr int kMaxCopyNameTries = 1000;
// Shared by the whole process, so copies made by different jobs at the same time still get
// different numbers.
std::atomic<std::uint64_t> g_copy_counter{0};

// Every byte of `in` to `out`: the system's error number, or 0.
int copy_bytes(int in, int out) {
  for (;;) {
    // With null offsets the call moves both descriptors' own positions, so the plain loop below
    // can carry on from wherever this one stopped.
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
    if (n > 0) continue;
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    // These errors mean the call does not work for this pair of files; others are real failures
    // and end the copy.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return errno;
    break;
  }
  // No in-kernel copy between these two: plain reads and writes.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (!shell::write_fully(out, std::string_view(buffer, std::size_t(got)))) return errno;
  }
}

// The copy of `source` in `folder` under the free name for `name`: written
// whole to a hidden temporary file beside it, flushed to the storage device,
// and only then renamed, so that a kill never leaves part of a photo under a
// real name.
base::Result<fs::path, shell::IoError> copy_to_free_name(const fs::path& source, const fs::path& folder,
                                                         const std::string& name) {
  // O_NONBLOCK keeps the open from hanging if the path has turned into a named pipe; it makes no
  // difference to reading a regular file.
  const shell::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!in) return base::fail(shell::IoError::from_errno(errno));
  const pid_t pid = ::getpid();
  fs::path temporary;
  shell::UniqueFd out;
  for (int attempt = 0; attempt < kMaxCopyNameTries && !out; ++attempt) {
    temporary = folder / shell::temporary_name(name, pid, g_copy_counter.fetch_add(1), kCopyEnding);
    // O_EXCL makes the open fail if the name exists, so no other file is overwritten. Only that
    // case goes on to the next counter value.
    out.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!out && errno != EEXIST) return base::fail(shell::IoError::from_errno(errno));
  }
  if (!out) return base::fail(shell::IoError{0, "no free temporary name"});
  int error = copy_bytes(in.get(), out.get());
  if (!error) error = shell::sync_file(out.get()).value();
  // A close that fails may mean the data never reached the file (NFS, quota).
  if (::close(out.release()) != 0 && !error) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return base::fail(shell::IoError::from_errno(error));
  }
  // If the move fails, the temporary file is still there and is removed, leaving nothing behind in
  // the folder.
  auto placed = previews::move_to_free_name(temporary, folder, name);
  if (!placed) ::unlink(temporary.c_str());
  return placed;
}

// Removes from `folder` the temporary copies of imports that were killed half
// way: those whose process is gone. A running import's copies stay.
void remove_stale_copies(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string file_name = it->path().filename().native();
    std::string_view name = file_name;
    if (!name.starts_with('.') || !name.ends_with(kCopyEnding)) continue;
    name.remove_suffix(kCopyEnding.size());
    // The process id is expected between the last dot and the next dash: ".a.jpg.4242-7.importing"
    // is cut to ".a.jpg.4242-7" and gives 4242. Names without that shape are left alone.
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.find('-', dot == std::string_view::npos ? name.size() : dot);
    if (dot == std::string_view::npos || dash == std::string_view::npos) continue;
    pid_t pid = 0;
    const char* first = name.data() + dot + 1;
    const char* last = name.data() + dash;
    // The whole stretch must be a positive number. Zero or a negative one would make kill ask
    // about a process group instead of one process.
    if (auto [at, failed] = std::from_chars(first, last, pid); failed != std::errc() || at != last || pid <= 0)
      continue;
    // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH proves it gone;
    // EPERM, for one, means it runs under another user, so its copy is kept.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
}

std::string_view leading_part(std::string_view text, std::size_t bytes) {
  if (text.size() < bytes) return {};
  // A cut inside a character gives no part.
  if (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) return {};
  return text.substr(0, bytes);
}

std::int64_t unix_now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count(), 0);
}

ImportMessage end_without_report(Job& job, const ProgressSender& progress, doc::jobs::JobOutcome outcome,
                                 std::string error) {
  doc::jobs::set_job_outcome(job, std::move(outcome));
  doc::jobs::post_job_id(progress, job.id);
  return {std::nullopt, std::move(error)};
}

}  // namespace

fs::path dated_folder(const fs::path& destination, std::string_view taken) {
  // A `taken` of "2024-05-17T10:00:00" gives 2024/2024-05-17 below the destination, "2024" alone
  // gives 2024/undated, and an empty one undated/undated.
  std::string_view year = leading_part(taken, 4);
  std::string_view day = leading_part(taken, 10);
  return destination / std::string(year.empty() ? "undated" : year) / std::string(day.empty() ? "undated" : day);
}

ImportMessage run_import_job(ImportJobInput input, Job& job, const ProgressSender& progress) {
  if (job.cancelled.load())
    return end_without_report(job, progress, doc::jobs::Cancelled{}, std::string(ImportMessage::kCancelled));
  auto opened = lib::open_catalog(input.package);
  if (!opened) {
    const std::string text = opened.error().message();
    return end_without_report(job, progress, doc::jobs::Failed{text}, text);
  }
  lib::Catalog catalog = std::move(*opened);
  // The id of this run's row in `imports`, stored with each photo it adds. The row is made before
  // any file is looked at, so a run that imports nothing leaves one as well.
  std::int64_t batch = 0;
  {
    auto insert = catalog.db().prepare("INSERT INTO imports (at) VALUES (?1)");
    // A failed prepare is folded into the same status as a failed bind or run, which leaves one
    // error path below.
    lib::sqlite::Status ran = insert ? insert->bind(1, unix_now()) : base::fail(insert.error());
    if (ran) ran = insert->run();
    if (!ran) {
      const std::string text = lib::LibraryError(ran.error()).message();
      return end_without_report(job, progress, doc::jobs::Failed{text}, text);
    }
    batch = catalog.db().last_insert_rowid();
  }

  ImportReport report;
  const std::size_t n = input.files.size();
  unsigned workers = input.workers;
  // hardware_concurrency may return 0 when it does not know, hence the floor of 1.
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  // No more workers than files: 16 threads for 3 files become 3.
  workers = unsigned(std::min<std::size_t>(workers, std::max<std::size_t>(n, 1)));
  // Set back by one interval, so the first imported photo is signalled at once.
  auto last_signal = std::chrono::steady_clock::now() - kListSignalInterval;
  bool unsignalled = false;
  std::set<fs::path> tidied;  // copy folders already rid of killed imports' copies
  {
    // The block around this ends before the job is marked done: leaving it stops and joins the
    // workers, which read `input.files`.
    Preparers preparers(input.package, input.files, n == 0 ? 0 : workers);
    for (std::size_t i = 0; i < n; ++i) {
      // A cancel during the run leaves the loop, and the report keeps the photos imported so far.
      if (job.cancelled.load()) break;
      const fs::path& file = input.files[i];
      Prepared prepared = preparers.take(i);
      auto fail = [&](std::string message) { report.failures.emplace_back(file.string(), std::move(message)); };
      // A `return` inside ends the work on this file only; the counter, progress and signal below
      // still run for it.
      [&] {
        using Stage = Prepared::Stage;
        if (prepared.stage == Stage::Raw) {
          ++report.raw_skipped;
          return;
        }
        if (prepared.stage == Stage::HashFailed) return fail(std::move(prepared.failure));
        // The deciding check. It runs on the connection that inserts, so it also finds photos
        // added earlier in this run, which a worker's lookup may have come too soon to see.
        auto duplicate = lib::find_duplicate(catalog, prepared.hash);
        if (!duplicate) return fail(img::library_error_to_io(lib::LibraryError(duplicate.error()).message()).message());
        if (*duplicate) {
          ++report.duplicates;
          return;
        }
        // The worker stopped at the hash because the file looked like a duplicate, but it is none:
        // the earlier file with the same content may have failed to import, for example.
        if (prepared.stage == Stage::Hashed) prepare_rest(prepared, file);
        if (prepared.stage == Stage::RawRefused) {
          ++report.raw_skipped;
          return;
        }
        if (prepared.stage == Stage::Failed) return fail(std::move(prepared.failure));

        lib::NewPhoto& row = prepared.photo;
        row.path = file;
        row.batch = batch;
        std::optional<fs::path> copy;
        if (input.destination) {
          const fs::path folder = dated_folder(*input.destination, row.taken);
          std::error_code made;
          fs::create_directories(folder, made);
          if (made) return fail(read_failure({made.value(), made.message()}));
          // The insert succeeds only the first time a folder comes up, so each folder is searched
          // once per run and not once per photo.
          if (tidied.insert(folder).second) remove_stale_copies(folder);
          std::string name = file.filename().string();
          // A name that is empty or not valid UTF-8 is replaced for the copy; the original file
          // keeps its own.
          if (name.empty() || !json::is_valid_utf8(name)) name = "photo.jpg";
          auto copied = copy_to_free_name(file, folder, name);
          if (!copied) return fail(read_failure(copied.error()));
          copy = *copied;
          // With a destination the catalog points to the copy, otherwise to the file where it
          // lies.
          row.path = *copy;
        }
        auto id = lib::insert_photo(catalog, row);
        if (!id) {
          // A copy without its row would be an orphan that a retry copies again.
          if (copy) ::unlink(copy->c_str());
          return fail(img::library_error_to_io(id.error().message()).message());
        }
        // A photo whose thumbnail did not render still counts as imported.
        if (prepared.thumbnail)
          previews::store_thumbnail(catalog, input.package, *id, previews::settings_fingerprint(row.meta.settings),
                                    *prepared.thumbnail, previews::settings_guard_text(row.meta.settings));
        report.imported.push_back(*id);
        unsignalled = true;
      }();
      // Counts each file whatever became of it, so the position keeps pace with the progress
      // fraction.
      input.done->store(std::uint32_t(std::min<std::size_t>(i + 1, UINT32_MAX)), std::memory_order_relaxed);
      doc::jobs::report_job_progress(job, progress, float(double(i + 1) / double(n)));
      const auto now = std::chrono::steady_clock::now();
      // Photos imported within the same 250 ms share one post. Any still unsignalled when the loop
      // ends are covered by the final post.
      if (unsignalled && now - last_signal >= kListSignalInterval) {
        doc::jobs::post_job_id(progress, job.id);
        last_signal = now;
        unsignalled = false;
      }
    }
  }
  // The connection is let go before the job is marked done, so nothing that reacts to the end of
  // the import meets it still open.
  catalog.conn.reset();
  doc::jobs::set_job_outcome(job, doc::jobs::Done{});
  doc::jobs::report_job_progress(job, progress, 1.0f);
  doc::jobs::post_job_id(progress, job.id);
  return {std::move(report), {}};
}

doc::jobs::SpawnedJob<ImportMessage> spawn_import_job(doc::jobs::JobQueue& queue, ImportJobInput input) {
  return doc::jobs::spawn_job<ImportMessage>(
      queue, "import",
      [input = std::move(input)](doc::jobs::JobRef job, ProgressSender progress,
                                 doc::jobs::ResultSender<ImportMessage> result) mutable {
        // Moves the captured input out, so the closure is mutable and good for a single run.
        result.send(run_import_job(std::move(input), *job, progress));
      });
}

}  // namespace photo_app::transfer
