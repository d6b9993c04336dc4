/*
 * Lists and deletes folder trees through descriptors, so each step names one entry of a folder
 * already held open. Removal reads all names first, then examines each entry, descends into real
 * folders and deletes them once emptied. Failures are passed over silently, so a caller must check
 * for itself whether anything is left.
 */
#include "shell/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace shell {
namespace {

// Our own trees are a few levels deep; a deeper one is left alone rather
// than holding a descriptor per level without bound.
constexpr int kMaxDepth = 64;
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

FolderFd::~FolderFd() {
  if (fd_ >= 0) ::close(fd_);
}

int open_folder_no_follow(const char* path) { return ::open(path, kOpenFolder); }
int open_folder_no_follow_at(int parent_fd, const char* name) { return ::openat(parent_fd, name, kOpenFolder); }

std::vector<std::string> entry_names(int folder_fd) {
  std::vector<std::string> names;
  // A fresh descriptor is opened because closedir closes the one it was given; the caller's stays
  // open, with its read position untouched.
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

int open_same_folder(int parent_fd, const std::string& name, const struct stat& seen) {
  int fd = ::openat(parent_fd, name.c_str(), kOpenFolder);
  if (fd < 0) return -1;
  struct stat opened {};
  // The name may have been given to another folder since `seen` was taken; device and inode
  // together identify the folder.
  if (::fstat(fd, &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void remove_folder_contents(int folder_fd, int depth) {
  for (const std::string& name : entry_names(folder_fd)) {
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // Depth starts at 1, so folders found at level 64 stay, and their parents stay too because
      // AT_REMOVEDIR refuses a folder that is not empty.
      if (depth >= kMaxDepth) continue;
      FolderFd child(open_same_folder(folder_fd, name, info));
      if (!child.valid()) continue;
      remove_folder_contents(child.get(), depth + 1);
      ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(folder_fd, name.c_str(), 0);
    }
  }
}

}  // namespace shell
