/*
 * Compares what the catalog names with what is on disk. Tidying collects the expected file names
 * first, then walks previews/ and its folders and unlinks old files outside that set. The newest
 * preview is found by a bounded walk of the same two levels and then read under a size limit,
 * while missing photos need only stat. Both walks use Folder, which opens each name relative to
 * its parent's descriptor, so renaming a parent or swapping it for a link midway does not redirect
 * them.
 */
#include "photo_app/previews/upkeep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "photo_app/library/catalog.h"
#include "photo_app/library/open.h"
#include "shell/log.h"

namespace photo_app::previews {
namespace {

constexpr size_t kTopEntries = 100;
constexpr size_t kBucketEntries = 2000;

// A folder opened without following a link, read entry by entry.
class Folder {
 public:
  Folder(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // On success the stream owns the descriptor and closedir closes it; when fdopendir fails it is
    // still ours to close.
    if (fd >= 0 && !(dir_ = ::fdopendir(fd))) ::close(fd);
  }
  ~Folder() {
    if (dir_) ::closedir(dir_);
  }
  // A copy would close the same stream twice.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  explicit operator bool() const { return dir_ != nullptr; }
  // Call only on a Folder that tested true. The descriptor closes with the Folder.
  int fd() const { return ::dirfd(dir_); }

  // The next name other than "." and "..", or null at the end.
  const char* next() {
    // The name lies in storage that a later readdir on this stream may overwrite, so callers copy
    // what they keep. A read error ends the walk just as the last entry does.
    while (dirent* entry = ::readdir(dir_)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") return entry->d_name;
    }
    return nullptr;
  }

 private:
  DIR* dir_ = nullptr;
};

std::filesystem::path previews_folder(const std::filesystem::path& package) {
  return package / std::string(library::kPreviewsFolder);
}

bool is_hex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "<id>-<12 hex digits>.jpg", the id a decimal integer.
bool has_preview_shape(std::string_view name) {
  // The shortest name, such as "7-0123456789ab.jpg", has 18 characters: the token starts at 2, the
  // dash is at 1 and the id is the first character. The check also keeps the subtractions below
  // from wrapping.
  if (name.size() < 18 || !name.ends_with(".jpg")) return false;
  const std::string_view token = name.substr(name.size() - 16, 12);
  if (name[name.size() - 17] != '-' || !is_hex(token)) return false;
  std::string_view id = name.substr(0, name.size() - 17);
  // One minus sign is allowed, but digits must follow: "--0123456789ab.jpg" leaves an empty id and
  // is refused.
  if (id.starts_with('-')) id.remove_prefix(1);
  if (id.empty()) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

library::Result<std::unordered_set<std::string>> expected_files(library::Catalog& catalog) {
  auto stmt = catalog.db().prepare("SELECT id, thumb FROM photos WHERE thumb != '' AND thumb != ?1");
  if (!stmt) return base::fail(library::LibraryError(stmt.error()));
  if (auto bound = stmt->bind(1, library::kUnreadableThumb); !bound) return base::fail(library::LibraryError(bound.error()));
  std::unordered_set<std::string> names;
  for (;;) {
    auto row = stmt->step();
    // An error gives up the whole set. With a partial one, tidy_previews would delete files that
    // rows still name.
    if (!row) return base::fail(library::LibraryError(row.error()));
    if (!*row) return names;
    auto id = (*row)->integer(0);
    auto thumb = (*row)->text(1);
    if (!id) return base::fail(library::LibraryError(id.error()));
    if (!thumb) return base::fail(library::LibraryError(thumb.error()));
    names.insert(std::to_string(*id) + "-" + *thumb + ".jpg");
  }
}

bool newer(const timespec& a, const timespec& b) { return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec; }

}  // namespace

library::Result<size_t> tidy_previews(const std::filesystem::path& package) {
  auto catalog = library::open_catalog(package);
  auto expected = catalog ? expected_files(*catalog) : library::Result<std::unordered_set<std::string>>(
                                                           base::fail(catalog.error()));
  if (!expected) {
    shell::log::warn("photo_app::editor", "could not tidy the thumbnails: " + expected.error().message());
    return base::fail(expected.error());
  }
  Folder previews(AT_FDCWD, previews_folder(package).c_str());
  // A package without a previews folder, or with a link in its place, has nothing to tidy and is
  // no error.
  if (!previews) return size_t(0);
  const time_t now = ::time(nullptr);
  size_t removed = 0;
  while (const char* bucket_name = previews.next()) {
    Folder bucket(previews.fd(), bucket_name);
    if (!bucket) continue;  // a file, a link, or unreadable
    while (const char* name = bucket.next()) {
      if (!has_preview_shape(name) || expected->count(name)) continue;
      struct stat info {};
      if (::fstatat(bucket.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      // The expected names were read before the walk, so a preview recorded since is not among
      // them; its age protects it. An age of 599 seconds is kept, 600 is removed, and a file dated
      // in the future is kept.
      if (info.st_mtim.tv_sec > now || now - info.st_mtim.tv_sec < kPreviewGraceSeconds) continue;
      if (::unlinkat(bucket.fd(), name, 0) == 0) ++removed;
    }
  }
  return removed;
}

namespace {

// Each distinct path is looked at once: virtual copies share their file.
template <class Photos, class CString>
std::set<int64_t> missing_of(const Photos& photos, CString c_str) {
  std::set<int64_t> missing;
  // The keys are views into the caller's list, which stays unchanged while the map lives.
  std::unordered_map<std::string_view, bool> present;
  for (const auto& [id, path] : photos) {
    const char* file = c_str(path);
    // The false is a placeholder until stat has run. If ids 4 and 9 share a path, the first
    // inserts it and calls stat, the second reuses the answer, and both are reported when the file
    // is gone.
    auto [at, fresh] = present.try_emplace(std::string_view(file), false);
    if (fresh) {
      struct stat info {};
      at->second = ::stat(file, &info) == 0 && S_ISREG(info.st_mode);
    }
    if (!at->second) missing.insert(id);
  }
  return missing;
}

}  // namespace

std::set<int64_t> missing_photo_files(const std::vector<std::pair<int64_t, std::string>>& photos) {
  // Taken by reference: a by-value copy would end with the call and leave missing_of a dangling
  // pointer.
  return missing_of(photos, [](const std::string& path) { return path.c_str(); });
}

std::set<int64_t> missing_photo_files(const std::vector<std::pair<int64_t, const char*>>& photos) {
  return missing_of(photos, [](const char* path) { return path; });
}

std::optional<imaging::Bytes> newest_preview(const std::filesystem::path& package) {
  Folder previews(AT_FDCWD, previews_folder(package).c_str());
  if (!previews) return std::nullopt;
  std::string newest_bucket, newest_name;
  timespec newest_time{};
  bool found = false;
  size_t top = 0;
  while (const char* bucket_name = previews.next()) {
    // Lets exactly 100 entries through and stops at the next; files and links count too, not just
    // folders.
    if (top++ == kTopEntries) break;
    Folder bucket(previews.fd(), bucket_name);
    if (!bucket) continue;
    size_t seen = 0;
    while (const char* name = bucket.next()) {
      if (seen++ == kBucketEntries) break;
      struct stat info {};
      if (::fstatat(bucket.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      // The first file is taken whatever its date, even one at or before the zero time in
      // newest_time. On a tie the earlier find stays.
      if (found && !newer(info.st_mtim, newest_time)) continue;
      found = true;
      newest_time = info.st_mtim;
      newest_bucket = bucket_name;
      newest_name = name;
    }
  }
  if (!found) return std::nullopt;

  Folder bucket(previews.fd(), newest_bucket.c_str());
  if (!bucket) return std::nullopt;
  // The entry may have changed since the walk. Without O_NONBLOCK a pipe now under this name could
  // block the open; fstat below turns it away.
  const int fd = ::openat(bucket.fd(), newest_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<imaging::Bytes> out;
  // The open file's size is checked before anything is read, and never more
  // than the limit and one byte is read.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && uint64_t(info.st_size) <= kMaxPreviewBytes) {
    // The spare byte lets the end be seen without growing: for 1000 bytes the second read asks for
    // one more and gets 0. If it gets a byte, the buffer doubles from 1001 to 2002.
    imaging::Bytes bytes(size_t(info.st_size) + 1);
    size_t got = 0;
    bool failed = false;
    for (;;) {
      // A file that grew since fstat is read on, up to one byte past the limit.
      if (got == bytes.size() && bytes.size() <= kMaxPreviewBytes)
        bytes.resize(std::min(bytes.size() * 2, kMaxPreviewBytes + 1));
      // Still full here means the limit plus one byte has been read, which the size check after
      // the loop rejects.
      if (got == bytes.size()) break;
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = n < 0;
        break;
      }
      got += size_t(n);
    }
    if (!failed && got <= kMaxPreviewBytes) {
      bytes.resize(got);
      out = std::move(bytes);
    }
  }
  ::close(fd);
  return out;
}

}  // namespace photo_app::previews
