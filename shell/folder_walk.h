#pragma once
// Walking and removing folder trees relative to open folder descriptors,
// never following a link: what a link points to is never listed, opened or
// removed, whatever is swapped in while the walk runs.

#include <sys/stat.h>

#include <string>
#include <vector>

namespace shell {

class FolderFd {
 public:
  explicit FolderFd(int fd) : fd_(fd) {}
  ~FolderFd();
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens a folder by path, or one entry of an open folder, without following
// a link; -1 on failure.
int open_folder_no_follow(const char* path);
int open_folder_no_follow_at(int parent_fd, const char* name);

// The entry names of an open folder, read before anything is removed so
// removals cannot disturb the listing.
std::vector<std::string> entry_names(int folder_fd);

// Opens the named sub-folder without following a link, and only when it is
// still the folder that `seen` describes; -1 otherwise.
int open_same_folder(int parent_fd, const std::string& name, const struct stat& seen);

// Removes everything inside an open folder: links and files themselves,
// folders with their contents. Trees deeper than 64 levels keep their depths.
void remove_folder_contents(int folder_fd, int depth = 1);

}  // namespace shell
