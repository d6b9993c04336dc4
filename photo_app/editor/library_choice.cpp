/*
 * Turns a folder picked in a chooser into the path of a library package and opens it. The
 * chooser's answer goes through await_library_choice to open_library_choice, which asks
 * library_choice_target for the path; that step opens nothing itself and only looks at the disk
 * when a new library needs a free name.
 */
#include "photo_app/editor/library_choice.h"

#include <string>
#include <system_error>

#include "photo_app/editor/open_library.h"
#include "photo_app/editor/update.h"
#include "shell/app_info.h"

namespace photo_app::editor {
namespace {

// A link whose target is gone counts as nothing there, and so does a path whose status can't be
// read.
bool exists_following_links(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

// The comparison is case-sensitive and needs something before the dot: "Trip.lumfold" passes,
// "Trip.Lumfold" and a bare ".lumfold" don't.
bool is_package_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.substr(dot + 1) == "lumfold";
}

}  // namespace

std::filesystem::path library_choice_target(const std::filesystem::path& chosen, LibraryChoice mode,
                                            std::string_view display_name) {
  // A chooser may hand back a folder with a trailing separator.
  std::filesystem::path folder = chosen;
  // "/x/Photos/" has an empty last component and becomes "/x/Photos"; the root "/" has no relative
  // part and stays as it is.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  if (mode == LibraryChoice::Open && is_package_name(folder)) return folder;
  const std::string name(display_name);
  std::filesystem::path target = folder / (name + ".lumfold");
  // Numbering starts at 2 once the plain name is taken: with "Name.lumfold" and "Name 2.lumfold"
  // present, the result is "Name 3.lumfold".
  if (mode == LibraryChoice::New)
    for (unsigned n = 2; exists_following_links(target); ++n)
      target = folder / (name + " " + std::to_string(n) + ".lumfold");
  return target;
}

void open_library_choice(Editor& editor, const std::filesystem::path& chosen, LibraryChoice mode) {
  open_library(editor, library_choice_target(chosen, mode, shell::app_info().display_name));
}

// An empty path is treated like a cancelled chooser.
void await_library_choice(const QPointer<Editor>& editor, const std::optional<std::filesystem::path>& chosen,
                          LibraryChoice mode) {
  if (!chosen || chosen->empty()) return;
  update_editor(editor, [&](Editor& e) { open_library_choice(e, *chosen, mode); });
}

}  // namespace photo_app::editor
