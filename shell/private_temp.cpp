/*
 * Finds or creates a folder that only the effective user can enter. The runtime folder is tried
 * first, through runtime_private_dir_in; when that gives none, make_temp_folder creates one under
 * the system's temporary folder. Both routes pass check_private_folder before a path is returned.
 * private_temp_dir remembers its fallback folder under a mutex, while private_temp_dir_in keeps no
 * state.
 */
#include "shell/private_temp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "shell/app_info.h"

namespace shell {
namespace {

base::Error system_error(int code) { return base::Error{std::error_code(code, std::generic_category()).message()}; }

// A runtime folder is only used as the XDG rules promise it: absolute, ours,
// closed to everyone else.
bool usable_runtime_dir(std::string_view dir) {
  if (dir.empty() || dir.front() != '/') return false;
  struct stat info {};
  // lstat does not follow a link in the last component, so a link to a folder fails the S_ISDIR
  // test. The mask 077 covers the group and other bits: mode 0700 passes, 0750 does not.
  if (::lstat(std::string(dir).c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

base::Result<std::filesystem::path> make_temp_folder(const std::filesystem::path& system_temp, std::string_view name) {
  // mkdtemp replaces the six X in place, so the pattern must be a writable string; afterwards it
  // holds the name of the new folder.
  std::string pattern = (system_temp / (std::string(name) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return base::fail(system_error(errno));
  std::filesystem::path folder(pattern);
  if (auto status = check_private_folder(folder); !status) return base::fail(status.error());
  return folder;
}

std::filesystem::path system_temp_dir() {
  const char* tmpdir = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored, since its meaning would change with the working directory.
  if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

}  // namespace

std::optional<std::filesystem::path> runtime_private_dir_in(std::string_view runtime_dir, std::string_view name) {
  if (!usable_runtime_dir(runtime_dir)) return std::nullopt;
  std::filesystem::path folder = std::filesystem::path(runtime_dir) / std::string(name);
  // EEXIST is accepted because the folder may remain from an earlier run. Whatever bears the name,
  // the check below decides whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!check_private_folder(folder)) return std::nullopt;
  return folder;
}

base::Status check_private_folder(const std::filesystem::path& folder) {
  // The checks and the mode change go through this descriptor, so they concern one and the same
  // folder even if the path is replaced meanwhile. O_NOFOLLOW makes the open fail when the last
  // component is a link.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return base::fail(folder.string() + ": " + system_error(errno).message);
  struct stat info {};
  base::Status status;
  // The mode is touched only once the folder is known to be ours. The mask 07777 includes the
  // set-id and sticky bits, so 02700 is also reset to 0700.
  if (::fstat(fd, &info) != 0) {
    status = base::fail(system_error(errno));
  } else if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    status = base::fail(folder.string() + " is not a folder of this user");
  } else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    status = base::fail(system_error(errno));
  }
  ::close(fd);
  return status;
}

base::Result<std::filesystem::path> private_temp_dir_in(std::string_view runtime_dir,
                                                        const std::filesystem::path& system_temp,
                                                        std::string_view name) {
  if (auto folder = runtime_private_dir_in(runtime_dir, name)) return *folder;
  return make_temp_folder(system_temp, name);
}

base::Result<std::filesystem::path> private_temp_dir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string_view name = app_info().bundle_id;
  // An unset variable becomes an empty string, which usable_runtime_dir refuses, and so leads to
  // the fallback.
  if (auto folder = runtime_private_dir_in(runtime != nullptr ? runtime : "", name)) return *folder;
  // One mkdtemp folder serves the whole process; a new one replaces it only
  // when it has gone (a temporary-file cleaner may remove it).
  static std::mutex lock;
  static std::filesystem::path made;
  std::lock_guard guard(lock);
  if (!made.empty() && check_private_folder(made)) return made;
  auto folder = make_temp_folder(system_temp_dir(), name);
  if (!folder) return folder;
  made = *folder;
  return made;
}

}  // namespace shell
