#pragma once
// Moving finished files into their place without ever replacing another file,
// and making such moves survive a power cut.

#include <filesystem>
#include <system_error>

namespace shell {

// Renames `from` to `to` unless something (any kind of file, a dangling link
// too) is at `to` already; that gives std::errc::file_exists. Where the file
// system cannot refuse to replace, a hard link and the removal of the old
// name do the same.
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a file's content to the storage device.
std::error_code sync_file(int fd);
std::error_code sync_file(const std::filesystem::path& file);

// Flushes a folder, so that the names made or moved in it last. Some file
// systems refuse to sync a folder; that is no failed write, so it is ignored.
void sync_folder(const std::filesystem::path& folder);

}  // namespace shell
