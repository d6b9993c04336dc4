#include "shell/stale_update_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "json/utf8.h"
#include "shell/app_info.h"
#include "shell/private_temp.h"

namespace shell {
namespace {

constexpr std::chrono::seconds kStaleAfter{600};
// Our own work folders are a level or two deep; a deeper tree is left alone
// rather than holding a descriptor per level without bound.
constexpr int kMaxDepth = 64;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class FolderFd {
 public:
  explicit FolderFd(int fd) : fd_(fd) {}
  ~FolderFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The entry names of an open folder, read before anything is removed so
// removals cannot disturb the listing.
std::vector<std::string> entry_names(int folder_fd) {
  std::vector<std::string> names;
  int listing_fd = ::openat(folder_fd, ".", kOpenFolder);
  if (listing_fd < 0) return names;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return names;
  }
  while (dirent* entry = ::readdir(listing)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

// Opens the named sub-folder without following a link, and only when it is
// still the folder that `seen` describes.
int open_same_folder(int parent_fd, const std::string& name, const struct stat& seen) {
  int fd = ::openat(parent_fd, name.c_str(), kOpenFolder);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void remove_contents(int folder_fd, int depth) {
  for (const std::string& name : entry_names(folder_fd)) {
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (depth >= kMaxDepth) continue;
      FolderFd child(open_same_folder(folder_fd, name, info));
      if (!child.valid()) continue;
      remove_contents(child.get(), depth + 1);
      ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(folder_fd, name.c_str(), 0);
    }
  }
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_update_folder_name(std::string_view name, std::string_view stem) {
  if (!json::utf8_valid(name)) return false;
  constexpr std::string_view kMiddle = "-update-";
  if (name.size() != stem.size() + kMiddle.size() + 16) return false;
  if (!name.starts_with(stem) || name.substr(stem.size(), kMiddle.size()) != kMiddle) return false;
  for (char c : name.substr(stem.size() + kMiddle.size()))
    if (!is_hex_digit(c)) return false;
  return true;
}

void remove_stale_update_folders(const std::filesystem::path& folder, std::string_view stem,
                                 std::chrono::system_clock::time_point now) {
  FolderFd top(::open(folder.c_str(), kOpenFolder));
  if (!top.valid()) return;
  const uid_t self = ::geteuid();
  for (const std::string& name : entry_names(top.get())) {
    if (!is_update_folder_name(name, stem)) continue;
    struct stat info {};
    if (::fstatat(top.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(info.st_mode) || info.st_uid != self) continue;
    const auto modified =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (modified > now || now - modified < kStaleAfter) continue;
    FolderFd entry(open_same_folder(top.get(), name, info));
    if (!entry.valid()) continue;
    remove_contents(entry.get(), 1);
    ::unlinkat(top.get(), name.c_str(), AT_REMOVEDIR);
  }
}

void remove_stale_update_folders() {
  auto folder = private_temp_dir();
  if (!folder) return;
  remove_stale_update_folders(*folder, app_info().update_stem, std::chrono::system_clock::now());
}

}  // namespace shell
