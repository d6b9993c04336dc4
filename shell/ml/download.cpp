/*
 * Downloads the files that a model, and the model it may need, still lack, and puts each in place
 * once its size and SHA-256 are right. run_model_download picks the files and takes them in order;
 * Downloader::fetch streams one into a partial file while ArrivingDigest hashes it, then flushes
 * it and renames it into the model's version folder. The first failure ends the run, and files
 * placed before it stay. Each exit goes through finish, which sets the job's outcome before it
 * sends the result. Cancelling is a flag on the job, polled between files and as pieces arrive.
 */
#include "shell/ml/download.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "shell/ml/error.h"
#include "shell/ml/files.h"
#include "shell/unique_fd.h"
#include "shell/update/digest.h"
#include "shell/update/error.h"
#include "shell/update/http.h"
#include "shell/write_fully.h"

namespace shell::ml {
namespace {

using update::UpdateError;

constexpr std::uint64_t kWriteBackStep = 8 << 20;
constexpr std::size_t kPiece = 65'536;

// The model pointer reaches into the DownloadInputs, not into a copy, so a Fetch must not outlive
// them.
struct Fetch {
  const Model* model;
  const ModelFile* file;
};

// How one file's download ended, when it did not end well.
struct FileFailure {
  enum class Kind : std::uint8_t { Transfer, Damaged, Cancelled, Placing };
  Kind kind;
  std::string text;  // the UpdateError's text, or the system's for Placing
};

// A wrong size and a wrong checksum both become Damaged without text, because run_model_download
// names the file instead; apart from Cancelled, the rest, local file errors included, keeps its
// text as Transfer.
FileFailure from_update_error(const UpdateError& error) {
  switch (error.kind) {
    case UpdateError::Kind::SizeMismatch:
    case UpdateError::Kind::ChecksumMismatch:
      return {FileFailure::Kind::Damaged, {}};
    case UpdateError::Kind::Cancelled:
      return {FileFailure::Kind::Cancelled, {}};
    default:
      return {FileFailure::Kind::Transfer, update::fmt_update_error(error)};
  }
}

std::string system_text(int error_number) { return std::strerror(error_number); }

// A signal can interrupt fsync with EINTR before it is done; that is retried, while other errors
// are left in errno for the caller.
bool fsync_retrying(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return false;
  return true;
}

// <models>/.partial as a folder of ours that nobody else may enter; its
// descriptor anchors every partial file, so no link is ever followed there.
base::Result<UniqueFd, ModelError> open_partial_folder(const std::filesystem::path& models) {
  std::error_code error;
  std::filesystem::create_directories(models, error);
  if (error) return base::fail(ModelError::io(error.message()));
  const std::filesystem::path folder = models / ".partial";
  // EEXIST is fine, as a folder from an earlier run is used again. The checks below are made on
  // the opened descriptor, so they hold for the folder really used even if the path changes
  // meanwhile.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return base::fail(ModelError::io_errno(errno));
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return base::fail(ModelError::io_errno(errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return base::fail(ModelError::io_errno(errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return base::fail(ModelError::io(folder.string() + " is not a folder of this user"));
  if ((info.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0) return base::fail(ModelError::io_errno(errno));
  return fd;
}

// SHA-256 of a file as it arrives, computed on a thread of its own so the
// transfer never waits for it: pieces are gathered into blocks of 1 MiB and
// at most 8 blocks wait for the hasher.
class ArrivingDigest {
 public:
  ArrivingDigest() {
    block_.reserve(kBlock);
    try {
      // Started in the constructor's body, when the members are all initialised, because the
      // lambda uses the lock, the queue and the context at once.
      thread_ = std::thread([this] { hash_blocks(); });
    } catch (const std::system_error&) {
      // No thread to spare: the blocks are hashed as they are handed over.
    }
  }
  ~ArrivingDigest() {
    stop();
    if (context_ != nullptr) EVP_MD_CTX_free(context_);
  }

  void add(std::string_view bytes) {
    block_.append(bytes);
    if (block_.size() >= kBlock) hand_over();
  }

  // The digest of everything added, as 64 lowercase hexadecimal digits.
  std::string finish() {
    // The order matters: the last, usually short block is handed over, stop lets the hasher empty
    // the queue and joins it, and only then may this thread finalise the context. Call it once; a
    // finalised context takes no more data.
    hand_over();
    stop();
    update::Sha256Digest out{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, out.data(), &length);
    return update::to_hex_sha256(out);
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  static constexpr std::size_t kWaiting = 8;

  void stop() {
    // Makes a second stop harmless: the destructor calls it after finish has joined the thread,
    // and also when a transfer ended early.
    if (!thread_.joinable()) return;
    {
      std::lock_guard guard(lock_);
      closed_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  void hand_over() {
    if (block_.empty()) return;
    if (!thread_.joinable()) {
      EVP_DigestUpdate(context_, block_.data(), block_.size());
      block_.clear();
      return;
    }
    std::unique_lock guard(lock_);
    // Holds the caller up while 8 blocks wait, which bounds the memory at about 10 MiB: 8 queued,
    // one being hashed and one being filled.
    changed_.wait(guard, [&] { return blocks_.size() < kWaiting; });
    blocks_.push_back(std::move(block_));
    guard.unlock();
    changed_.notify_all();
    block_ = std::string();
    block_.reserve(kBlock);
  }

  void hash_blocks() {
    for (;;) {
      std::string block;
      {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return !blocks_.empty() || closed_; });
        // An empty queue here means closed_ is set; blocks still waiting at that time are hashed
        // first, so none is lost.
        if (blocks_.empty()) return;
        block = std::move(blocks_.front());
        blocks_.pop_front();
      }
      changed_.notify_all();
      // Hashed outside the lock so that more blocks can be queued meanwhile. They leave in the
      // order they came, which the digest depends on.
      EVP_DigestUpdate(context_, block.data(), block.size());
    }
  }

  // Ready before the thread starts. From then until stop has joined it, the hasher is the
  // context's one user, so no lock guards it.
  EVP_MD_CTX* context_ = [] {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    return context;
  }();
  std::string block_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::string> blocks_;
  bool closed_ = false;
  std::thread thread_;
};

class Downloader {
 public:
  Downloader(const DownloadInputs& inputs, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress)
      : inputs_(inputs), job_(job), progress_(progress) {}

  // One file from its address to its place; none when it arrived and lies
  // there checked.
  std::optional<FileFailure> fetch(const update::HttpClient& client, int partial_folder, const Fetch& fetch,
                                   std::uint64_t done, std::uint64_t total) {
    const Model& model = *fetch.model;
    const ModelFile& file = *fetch.file;
    // A leftover under this name would make the O_EXCL open fail, so it is removed first.
    const std::string partial = partial_file_name(model, file, job_.id);
    ::unlinkat(partial_folder, partial.c_str(), 0);
    auto failure = transfer(client, partial_folder, partial, model, file, done, total);
    if (failure) ::unlinkat(partial_folder, partial.c_str(), 0);
    return failure;
  }

 private:
  std::optional<FileFailure> transfer(const update::HttpClient& client, int partial_folder, const std::string& partial,
                                      const Model& model, const ModelFile& file, std::uint64_t done,
                                      std::uint64_t total) {
    const std::string address = inputs_.base_url + "/" + model.name + "/" + model.version + "/" + file.name;
    if (!address.starts_with("https://") || address.size() <= 8)
      return from_update_error(UpdateError::of(UpdateError::Kind::NotHttps));

    UniqueFd out;
    ArrivingDigest digest;
    std::uint64_t count = 0;
    std::uint64_t written_back = 0;  // bytes whose write-back has been started
    auto sink = [&](std::string_view piece) -> std::optional<UpdateError> {
      // Opened at the first piece, so a request that fails before any body arrives leaves no file.
      if (!out) {
        out.reset(::openat(partial_folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out) return UpdateError::file(system_text(errno));
      }
      // Never more than one byte past the size is taken in.
      if (piece.size() > file.size - count) return UpdateError::of(UpdateError::Kind::SizeMismatch);
      // count never exceeds file.size, so the subtraction above cannot wrap: with a size of 100
      // and a count of 90, a piece of 11 is refused before it is hashed or written.
      count += piece.size();
      digest.add(piece);
      if (!write_fully(out.get(), piece)) return UpdateError::file(errno != 0 ? system_text(errno) : "nothing written");
      // Start writing the file out while it arrives, so the flush at its end
      // has little left to wait for.
      if (count - written_back >= kWriteBackStep) {
        ::sync_file_range(out.get(), off_t(written_back), off_t(count - written_back), SYNC_FILE_RANGE_WRITE);
        // The call only starts the writing and promises nothing about the disk, so the fsync at
        // the end is still needed.
        written_back = count;
      }
      // With done 30, count 30 and total 120 (in MiB) this reports 0.5: progress covers the whole
      // run, not one file.
      doc::jobs::report_job_progress(job_, progress_, float(double(done + count) / double(total)));
      if (job_.cancelled.load(std::memory_order_relaxed)) return UpdateError::of(UpdateError::Kind::Cancelled);
      return std::nullopt;
    };
    auto cancelled = [&] { return job_.cancelled.load(std::memory_order_relaxed); };
    auto status = client.stream(address, {}, sink, cancelled);
    if (!status) return from_update_error(status.error());
    if (*status != 200) return from_update_error(UpdateError::http_status(*status));
    // The sink refuses excess bytes, so this catches a transfer that ended short.
    if (count != file.size) return from_update_error(UpdateError::of(UpdateError::Kind::SizeMismatch));
    if (digest.finish() != file.sha256) return from_update_error(UpdateError::of(UpdateError::Kind::ChecksumMismatch));
    // Flushed before the rename, so that after a crash the final name does not stand for contents
    // that never reached the disk.
    if (!fsync_retrying(out.get())) return from_update_error(UpdateError::file(system_text(errno)));

    const std::filesystem::path folder = model_version_folder(inputs_.models, model);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return FileFailure{FileFailure::Kind::Placing, error.message()};
    UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd) return FileFailure{FileFailure::Kind::Placing, system_text(errno)};
    ::unlinkat(folder_fd.get(), file.name.c_str(), 0);
    // The file shows up complete under its final name in one step, and out keeps referring to it
    // after the rename.
    if (::renameat(partial_folder, partial.c_str(), folder_fd.get(), file.name.c_str()) != 0)
      return FileFailure{FileFailure::Kind::Placing, system_text(errno)};
    (void)fsync_retrying(folder_fd.get());
    // The file just checked, known by the identity of its open descriptor.
    if (auto identity = identity_of(out.get()))
      remember_verified_file(model_file_path(inputs_.models, model, file), file.sha256, *identity);
    return std::nullopt;
  }

  const DownloadInputs& inputs_;
  doc::jobs::Job& job_;
  const doc::jobs::ProgressSender& progress_;
};

void finish(doc::jobs::Job& job, const doc::jobs::ProgressSender& progress,
            const doc::jobs::ResultSender<DownloadResult>& result, DownloadResult outcome) {
  switch (outcome.kind) {
    case DownloadResult::Kind::Done:
      doc::jobs::report_job_progress(job, progress, 1.0f);
      doc::jobs::set_job_outcome(job, doc::jobs::Done{});
      break;
    case DownloadResult::Kind::Cancelled:
      doc::jobs::set_job_outcome(job, doc::jobs::Cancelled{});
      break;
    case DownloadResult::Kind::Failed:
      // The text is copied into the job here, because the send below moves outcome away.
      doc::jobs::set_job_outcome(job, doc::jobs::Failed{outcome.text});
      break;
  }
  (void)result.send(std::move(outcome));
}

DownloadResult failed(const ModelError& error) { return {DownloadResult::Kind::Failed, fmt_model_error(error)}; }

}  // namespace

// The process id and job number keep two downloads of one file apart: "seg", "2" and "a.bin" in
// process 4321, job 7, give "seg-2-a.bin.4321-7.part".
std::string partial_file_name(const Model& model, const ModelFile& file, std::uint64_t job_id) {
  return model.name + "-" + model.version + "-" + file.name + "." + std::to_string(::getpid()) + "-" +
         std::to_string(job_id) + ".part";
}

void run_model_download(const DownloadInputs& inputs, doc::jobs::Job& job, const doc::jobs::ProgressSender& progress,
                        const doc::jobs::ResultSender<DownloadResult>& result) {
  if (job.cancelled.load(std::memory_order_relaxed))
    return finish(job, progress, result, {DownloadResult::Kind::Cancelled, {}});
  update::HttpClientSettings client;
  client.user_agent = inputs.user_agent;
  client.allow_loopback = false;
  client.proxy = update::proxy_from_environment();
  client.receive_buffer = long(kPiece);  // pieces of at most 64 KiB
  const update::HttpAgent agent = update::new_http_agent(std::move(client));

  std::vector<Model> known;
  if (inputs.needed) known.push_back(*inputs.needed);
  std::vector<Fetch> fetches;
  // The needed model's files go first, so no file of the chosen model is fetched before the needed
  // one's are in place.
  if (inputs.needed)
    for (const ModelFile* file : files_for_this_platform(*inputs.needed)) fetches.push_back({&*inputs.needed, file});
  if (!model_fits_this_computer(inputs.model, known))
    return finish(job, progress, result,
                  failed(ModelError::of(ModelError::Kind::NotForThisComputer, inputs.model.id)));
  for (const ModelFile* file : files_for_this_platform(inputs.model)) fetches.push_back({&inputs.model, file});
  std::erase_if(fetches, [&](const Fetch& f) { return model_file_present(inputs.models, *f.model, *f.file); });

  std::uint64_t total = 0;
  for (const Fetch& f : fetches) total += f.file->size;
  // Keeps the progress division away from zero when the listed sizes add up to nothing.
  if (total == 0) total = 1;

  // Done even with nothing to fetch, so a models folder that cannot be used fails the job in that
  // case too.
  auto partial_folder = open_partial_folder(inputs.models);
  if (!partial_folder) return finish(job, progress, result, failed(partial_folder.error()));
  if (fetches.empty()) return finish(job, progress, result, {DownloadResult::Kind::Done, {}});

  Downloader downloader(inputs, job, progress);
  std::uint64_t done = 0;
  for (const Fetch& f : fetches) {
    if (job.cancelled.load(std::memory_order_relaxed))
      return finish(job, progress, result, {DownloadResult::Kind::Cancelled, {}});
    if (auto failure = downloader.fetch(*agent.client, partial_folder->get(), f, done, total)) {
      switch (failure->kind) {
        case FileFailure::Kind::Damaged:
          return finish(job, progress, result, failed(ModelError::of(ModelError::Kind::Damaged, f.file->name)));
        case FileFailure::Kind::Cancelled:
          return finish(job, progress, result, {DownloadResult::Kind::Cancelled, {}});
        case FileFailure::Kind::Placing:
          return finish(job, progress, result, failed(ModelError::io(failure->text)));
        case FileFailure::Kind::Transfer:
          return finish(job, progress, result, failed(ModelError::of(ModelError::Kind::Download, failure->text)));
      }
    }
    // Only completed files are added here; transfer adds the current file's bytes itself.
    done += f.file->size;
  }
  finish(job, progress, result, {DownloadResult::Kind::Done, {}});
}

}  // namespace shell::ml
