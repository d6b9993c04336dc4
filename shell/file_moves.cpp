/*
 * Moves files and flushes them through direct system calls, handing errno back as an error code.
 * For a move to last, the content is flushed before it and the folder after it; that order is up
 * to the caller.
 */
#include "shell/file_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace shell {

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // These two mean the flag or the call is unsupported; any other error, an existing target
  // included, is final.
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
  // link refuses an existing target too, which keeps the promise.
  if (::link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
  // The file is in its place; a second name left behind loses nothing.
  ::unlink(from.c_str());
  return {};
}

std::error_code sync_file(int fd) {
  while (::fsync(fd) != 0)
    if (errno != EINTR) return {errno, std::generic_category()};
  return {};
}

std::error_code sync_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {errno, std::generic_category()};
  const std::error_code synced = sync_file(fd);
  ::close(fd);
  return synced;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)sync_file(fd);
  ::close(fd);
}

}  // namespace shell
