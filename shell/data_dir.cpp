/*
 * Builds each path by joining names onto one base folder, taken from XDG_DATA_HOME or else from
 * the home folder. A missing base passes up as an empty result, so without either source there is
 * no data, logs or models folder. Nothing is cached here, so a changed environment shows in the
 * next call.
 */
#include "shell/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/app_info.h"

namespace shell {
namespace {

std::optional<std::filesystem::path> user_database_home() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the entry's strings did not fit, so the lookup repeats with twice the room, for
  // example 16384 and then 32768 bytes.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') return std::nullopt;
  // Copies the text out, because pw_dir points into the buffer that is freed on return.
  return std::filesystem::path(found->pw_dir);
}

// The folder that holds the data folder and the models folder. An
// XDG_DATA_HOME that is not absolute is ignored, as the XDG rules say.
std::optional<std::filesystem::path> data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home / ".local" / "share";
}

}  // namespace

std::optional<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home);
  return user_database_home();
}

std::optional<std::filesystem::path> app_data_dir() { return app_data_dir_for(app_info().bundle_id); }

std::optional<std::filesystem::path> app_data_dir_for(std::string_view bundle_id) {
  auto base = data_home();
  if (!base) return std::nullopt;
  return *base / std::string(bundle_id);
}

std::optional<std::filesystem::path> logs_dir() {
  auto data = app_data_dir();
  if (!data) return std::nullopt;
  return *data / "logs";
}

std::optional<std::filesystem::path> models_dir() {
  auto base = data_home();
  if (!base) return std::nullopt;
  return *base / models_folder_name(app_info().bundle_id);
}

std::string models_folder_name(std::string_view bundle_id) {
  // An id without a dot is kept whole. "a.b.x" and "a.b.y" both give "a.b.models", so such
  // applications share one folder.
  auto dot = bundle_id.rfind('.');
  std::string stem(dot == std::string_view::npos ? bundle_id : bundle_id.substr(0, dot));
  return stem + ".models";
}

}  // namespace shell
