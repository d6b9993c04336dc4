/*
 * Chooses what to do with paths handed to the window. open_paths tries its cases in a fixed order
 * and leaves the work to open_library and the Editor's command host. The package test and the byte
 * comparison use error codes, so a path that cannot be read counts as no match. find_named_file
 * stands apart from that choice and looks for a file by its contents.
 */
#include "photo_app/editor/window/open_paths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "photo_app/editor/commands/command_host.h"
#include "photo_app/editor/open_library.h"
#include "shell/home/samples/write_sample.h"
#include "shell/recent.h"

namespace photo_app::editor::window {

namespace fs = std::filesystem;

namespace {

// The last name of a path, also when it ends in a separator.
fs::path last_component(const fs::path& path) {
  fs::path name = path.filename();
  // For "/a/Trip.lumfold/" filename() is empty and the parent path is "/a/Trip.lumfold", which
  // gives the name. The root is its own parent, so it keeps an empty name.
  if (name.empty() && path.has_parent_path() && path.parent_path() != path) name = path.parent_path().filename();
  return name;
}

bool same_bytes(const fs::path& file, const std::vector<std::uint8_t>& expected) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  // Comparing sizes first spares reading a file that cannot match.
  if (error || size != expected.size()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<std::uint8_t> bytes(expected.size());
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives fewer bytes and fails here.
  return in.gcount() == static_cast<std::streamsize>(bytes.size()) && bytes == expected;
}

}  // namespace

bool is_library_package(const fs::path& path) {
  // A name whose only dot is its first character has no extension, and ".."
  // has none either.
  if (last_component(path).extension() != ".lumfold") return false;
  std::error_code error;
  // A plain file with the right ending is not a package, while a link to a folder is, since
  // is_directory follows links.
  return fs::is_directory(path, error);
}

std::optional<fs::path> samples_dir(const Editor& editor) {
  if (!editor.data_dir()) return std::nullopt;
  return *editor.data_dir() / "samples";
}

bool is_sample_photo(const Editor& editor, const fs::path& path) {
  const std::optional<fs::path> samples = samples_dir(editor);
  return samples && shell::home::is_sample_copy(std::span<const fs::path>(&path, 1), *samples);
}

void open_paths(Editor& editor, const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  // The whole list is searched before any import. With two photos followed by a package, the
  // package opens and the photos are left alone.
  for (const fs::path& path : paths) {
    if (!is_library_package(path)) continue;
    open_library(editor, path);
    return;
  }
  commands::CommandHost& host = commands::command_host(editor);
  // Two or more sample photos together do not pass this test and go on as an ordinary import.
  if (paths.size() == 1 && is_sample_photo(editor, paths.front())) {
    host.import_then(editor, paths.front(), {});
    return;
  }
  if (!host.ensure_library_open(editor)) return;
  (void)host.start_import_job(editor, paths, std::nullopt);
}

std::optional<fs::path> find_named_file(const std::vector<fs::path>& listing, std::string_view name,
                                        const std::vector<std::uint8_t>& expected) {
  for (const fs::path& entry : listing) {
    fs::path candidate = entry / fs::path(std::string(name));
    if (same_bytes(candidate, expected)) return candidate;
  }
  return std::nullopt;
}

}  // namespace photo_app::editor::window
