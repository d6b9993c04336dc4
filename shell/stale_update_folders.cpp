/*
 * Sweeps a folder for abandoned update work folders and deletes them. Every listed entry runs
 * through a chain of filters, name first, then type, owner and age, and a miss moves on to the
 * next entry. What passes is opened, emptied through its descriptor and then unlinked by name from
 * the parent's descriptor.
 */
#include "shell/stale_update_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "json/utf8.h"
#include "shell/app_info.h"
#include "shell/folder_walk.h"
#include "shell/private_temp.h"

namespace shell {
namespace {

constexpr std::chrono::seconds kStaleAfter{600};

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool is_update_folder_name(std::string_view name, std::string_view stem) {
  if (!json::utf8_valid(name)) return false;
  constexpr std::string_view kMiddle = "-update-";
  // The exact length comes first because substr throws when its start lies past the end. With the
  // stem "app" a match has 3 + 8 + 16 = 27 bytes.
  if (name.size() != stem.size() + kMiddle.size() + 16) return false;
  if (!name.starts_with(stem) || name.substr(stem.size(), kMiddle.size()) != kMiddle) return false;
  for (char c : name.substr(stem.size() + kMiddle.size()))
    if (!is_hex_digit(c)) return false;
  return true;
}

void remove_stale_update_folders(const std::filesystem::path& folder, std::string_view stem,
                                 std::chrono::system_clock::time_point now) {
  FolderFd top(open_folder_no_follow(folder.c_str()));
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
    // An entry exactly 600 seconds old goes, one of 599 seconds stays.
    if (modified > now || now - modified < kStaleAfter) continue;
    FolderFd entry(open_same_folder(top.get(), name, info));
    if (!entry.valid()) continue;
    // AT_REMOVEDIR takes an empty folder only, so the contents must go first; if something
    // survives, the folder stays.
    remove_folder_contents(entry.get());
    ::unlinkat(top.get(), name.c_str(), AT_REMOVEDIR);
  }
}

void remove_stale_update_folders() {
  auto folder = private_temp_dir();
  if (!folder) return;
  remove_stale_update_folders(*folder, app_info().update_stem, std::chrono::system_clock::now());
}

}  // namespace shell
