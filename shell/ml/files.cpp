/*
 * Picks the model files that apply to this computer, finds them on disk and checks their content
 * against the manifest's SHA-256 before handing them out as open descriptors. A file goes through
 * a cheap size check, an open, a look in the process-wide record of verified files and, when that
 * has no match for its identity, a full hash that is then recorded. The record is guarded by its
 * own mutex, which is not held while a file is hashed. Deleting a model's folder also drops its
 * entries from the record.
 */
#include "shell/ml/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>

#include "shell/update/digest.h"

namespace shell::ml {
namespace {

constexpr std::size_t kHashPiece = 1'048'576;

// Relaxed order is enough: the count stands alone and no other data is read on the strength of it.
std::atomic<std::uint64_t> g_hashed_bytes{0};

struct VerifiedEntry {
  std::filesystem::path path;
  std::string sha256;
  FileIdentity identity;
};

struct VerifiedRecord {
  std::mutex lock;
  // Holds at most one entry for a (path, sha256) pair, because remember_verified_file overwrites
  // an equal pair.
  std::vector<VerifiedEntry> entries;
};

VerifiedRecord& verified_record() {
  static VerifiedRecord record;
  return record;
}

FileIdentity identity_from(const struct stat& info) {
  // Times become whole nanoseconds, so 2 s and 5 ns give 2'000'000'005. The change time is kept as
  // well because setting a file's modification time back still moves it.
  return FileIdentity{info.st_dev,
                      info.st_ino,
                      static_cast<std::uint64_t>(info.st_size),
                      std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                      std::int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec};
}

// Whether `inner` lies inside `folder`: the folder's components lead it.
bool lies_inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
  // Comparing whole components keeps a/people2 out of a/people, which a text prefix would let in.
  // The folder itself counts as inside.
  auto a = inner.begin();
  for (auto b = folder.begin(); b != folder.end(); ++b, ++a) {
    if (b->empty()) continue;  // a trailing separator
    if (a == inner.end() || *a != *b) return false;
  }
  return true;
}

struct DigestContext {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(context); }
};

// The SHA-256 of the whole open file, read from its start.
base::Result<update::Sha256Digest, ModelError> hash_descriptor(int fd) {
  DigestContext digest;
  if (digest.context == nullptr || EVP_DigestInit_ex(digest.context, EVP_sha256(), nullptr) != 1)
    return base::fail(ModelError::io("SHA-256 is not available"));
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto buffer = std::make_unique<unsigned char[]>(kHashPiece);  // zero-filled, freed with this file
  off_t offset = 0;
  for (;;) {
    // pread with its own offset leaves the descriptor's position alone, so the caller still gets
    // the file at its start. A short read just moves the offset by what came.
    const ssize_t got = ::pread(fd, buffer.get(), kHashPiece, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return base::fail(ModelError::io_errno(errno));
    }
    if (got == 0) break;
    EVP_DigestUpdate(digest.context, buffer.get(), static_cast<std::size_t>(got));
    offset += got;
    g_hashed_bytes.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
  }
  update::Sha256Digest out{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(digest.context, out.data(), &length);
  return out;
}

}  // namespace

std::vector<const ModelFile*> files_for_this_platform(const Model& model) {
  // The pointers lead into model.file, so they hold as long as the model lives and that vector is
  // not changed.
  std::vector<const ModelFile*> files;
  for (const ModelFile& file : model.file)
    if (!file.platform || *file.platform == kThisPlatform) files.push_back(&file);
  return files;
}

bool model_fits_this_computer(const Model& model, std::span<const Model> models) {
  if (files_for_this_platform(model).empty()) return false;
  if (!model.needs) return true;
  // One level is followed: what the needed model itself needs is not looked at.
  const Model* needed = find_model(models, *model.needs);
  return needed != nullptr && !files_for_this_platform(*needed).empty();
}

std::uint64_t model_download_size(const Model& model, std::span<const Model> models) {
  std::uint64_t total = 0;
  for (const ModelFile* file : files_for_this_platform(model)) total += file->size;
  // A needed model that is not in the list adds nothing. With files of 100 and 20 bytes here and
  // 30 in the needed model the answer is 150.
  if (model.needs)
    if (const Model* needed = find_model(models, *model.needs))
      for (const ModelFile* file : files_for_this_platform(*needed)) total += file->size;
  return total;
}

std::filesystem::path model_folder(const std::filesystem::path& models, const Model& model) {
  return models / model.name;
}
std::filesystem::path model_version_folder(const std::filesystem::path& models, const Model& model) {
  return models / model.name / model.version;
}
std::filesystem::path model_file_path(const std::filesystem::path& models, const Model& model, const ModelFile& file) {
  return models / model.name / model.version / file.name;
}

bool model_file_present(const std::filesystem::path& models, const Model& model, const ModelFile& file) {
  struct stat info {};
  if (::stat(model_file_path(models, model, file).c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == file.size;
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return identity_from(info);
}

void remember_verified_file(const std::filesystem::path& path, std::string_view sha256, const FileIdentity& identity) {
  VerifiedRecord& record = verified_record();
  std::lock_guard guard(record.lock);
  for (VerifiedEntry& entry : record.entries) {
    if (entry.path == path && entry.sha256 == sha256) {
      entry.identity = identity;
      return;
    }
  }
  record.entries.push_back({path, std::string(sha256), identity});
}

bool is_verified_file(const std::filesystem::path& path, std::string_view sha256, const FileIdentity& identity) {
  VerifiedRecord& record = verified_record();
  std::lock_guard guard(record.lock);
  // A known pair with another identity answers false at once, which makes the caller hash the file
  // again.
  for (const VerifiedEntry& entry : record.entries)
    if (entry.path == path && entry.sha256 == sha256) return entry.identity == identity;
  return false;
}

base::Result<std::vector<VerifiedFile>, ModelError> open_verified_model_files(const std::filesystem::path& models,
                                                                             const Model& model) {
  const std::vector<const ModelFile*> files = files_for_this_platform(model);
  if (files.empty()) return base::fail(ModelError::of(ModelError::Kind::NotForThisComputer, model.id));
  std::vector<VerifiedFile> verified;
  for (const ModelFile* file : files) {
    std::filesystem::path path = model_file_path(models, model, *file);
    const auto not_installed = [&] { return base::fail(ModelError::of(ModelError::Kind::NotInstalled, model.id)); };
    // Asked before the open so that a missing file is reported as NotInstalled and not as the
    // errno of open.
    if (!model_file_present(models, model, *file)) return not_installed();
    // Everything from here on is asked of this one descriptor, so what was
    // checked is what the caller gets.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return base::fail(ModelError::io_errno(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return base::fail(ModelError::io_errno(errno));
    // Repeated on the descriptor because the path may have come to name another file between the
    // two calls.
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) != file->size) return not_installed();
    const FileIdentity identity = identity_from(info);
    if (!is_verified_file(path, file->sha256, identity)) {
      auto digest = hash_descriptor(fd.get());
      if (!digest) return base::fail(std::move(digest.error()));
      // The identity taken before hashing must still hold afterwards, or the digest could mix old
      // and new bytes and be recorded for content it does not describe.
      if (identity_of(fd.get()) != identity) return base::fail(ModelError::io("the file changed while it was checked"));
      if (update::to_hex_sha256(*digest) != file->sha256)
        return base::fail(ModelError::of(ModelError::Kind::Damaged, file->name));
      remember_verified_file(path, file->sha256, identity);
    }
    // When a later file fails, the ones gathered so far are dropped with the vector: the caller
    // gets the full set or an error.
    verified.push_back({std::move(path), std::move(fd), identity});
  }
  return verified;
}

base::Result<std::vector<std::filesystem::path>, ModelError> verified_model_paths(const std::filesystem::path& models,
                                                                                  const Model& model) {
  auto files = open_verified_model_files(models, model);
  if (!files) return base::fail(std::move(files.error()));
  std::vector<std::filesystem::path> paths;
  for (VerifiedFile& file : *files) paths.push_back(std::move(file.path));
  return paths;
}

std::uint64_t hashed_model_bytes() { return g_hashed_bytes.load(std::memory_order_relaxed); }

base::Result<void, ModelError> delete_model_folder(const std::filesystem::path& models, std::string_view name) {
  const std::filesystem::path folder = models / name;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  // The record is left as it was when removal fails; a file put back later has to match the
  // remembered identity before it passes unread.
  if (error && error != std::errc::no_such_file_or_directory) return base::fail(ModelError::io(error.message()));
  VerifiedRecord& record = verified_record();
  std::lock_guard guard(record.lock);
  std::erase_if(record.entries, [&](const VerifiedEntry& entry) { return lies_inside(entry.path, folder); });
  return {};
}

}  // namespace shell::ml
