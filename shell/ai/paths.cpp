/*
 * Works out where the socket and the secret live and gets their folder ready. ai_paths only builds
 * the paths; prepare_ai_folder does the disk work and has to succeed before anything is put in the
 * folder.
 */
#include "shell/ai/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "shell/data_dir.h"

namespace shell::ai {

std::optional<AiPaths> ai_paths(std::string_view bundle_id) {
  auto data = app_data_dir_for(bundle_id);
  if (!data) return std::nullopt;
  std::filesystem::path folder = *data / "ai";
  // With a data folder of /data this gives /data/ai, /data/ai/secret and /data/ai/ai.sock.
  return AiPaths{folder, folder / "secret", folder / "ai.sock"};
}

base::Status prepare_ai_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return base::fail("could not create " + folder.string() + ": " + error.message());
  // Reads errno when it is called, so it has to run before anything else can change errno. That is
  // why the status is built before the descriptor is closed.
  auto system_text = [&] { return folder.string() + ": " + std::generic_category().message(errno); };
  // Opened without following a link, so the checks and the mode apply to the
  // folder itself and not to whatever a link would point at.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A link or a plain file at the path ends up here.
    if (errno == ELOOP || errno == ENOTDIR) return base::fail(folder.string() + " is not a folder");
    return base::fail(system_text());
  }
  struct stat info{};
  base::Status status;
  if (::fstat(fd, &info) != 0)
    status = base::fail(system_text());
  else if (info.st_uid != ::geteuid())
    status = base::fail(folder.string() + " belongs to another user");
  else if (::fchmod(fd, 0700) != 0)
    status = base::fail(system_text());
  ::close(fd);
  return status;
}

}  // namespace shell::ai
