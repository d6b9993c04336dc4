/*
 * Compares the running program's path, one component at a time, with the folders whose contents go
 * away. The path comes from the link /proc/self/exe and is tested twice, as it stands and with
 * symbolic links resolved, so a link on either side does not hide a match.
 */
#include "shell/settings/install_location.h"

#include <cstdlib>
#include <string>

namespace shell::settings {
namespace fs = std::filesystem;
namespace {

// Whole components are compared, so /tmpfiles/app is not inside /tmp, while the folder itself
// counts as inside.
bool inside(const fs::path& path, const fs::path& folder) {
  if (folder.empty()) return false;
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

bool in_a_temporary_place(const fs::path& path, const fs::path& temp_folder) {
  if (inside(path, temp_folder) || inside(path, "/media") || inside(path, "/run/media")) return true;
  for (const fs::path& part : path)
    if (part.string().rfind(".mount_", 0) == 0) return true;  // an AppImage's mount
  return false;
}

// A path that cannot be resolved is used as given, so the comparison still runs.
fs::path real(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

}  // namespace

bool temporary_place(const fs::path& executable, const fs::path& temp_folder) {
  return in_a_temporary_place(executable, temp_folder) || in_a_temporary_place(real(executable), real(temp_folder));
}

bool install_location_problem() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return false;
  const char* tmpdir = std::getenv("TMPDIR");
  // A relative TMPDIR could not match the absolute executable path, so /tmp stands in.
  const fs::path temp = tmpdir && tmpdir[0] == '/' ? fs::path(tmpdir) : fs::path("/tmp");
  return temporary_place(executable, temp);
}

}  // namespace shell::settings
