#pragma once
// What a folder chosen for "Start a new library" or "Open another library"
// opens.

#include <filesystem>
#include <optional>
#include <string_view>

#include <QPointer>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

enum class LibraryChoice { New, Open };

// Open: a chosen package (its last component ending exactly in ".lumfold")
// is itself the library; any other folder holds "<display name>.lumfold".
// New: that name, or when something is there already "<display name> 2.lumfold",
// " 3" and so on, the first name nothing has.
std::filesystem::path library_choice_target(const std::filesystem::path& chosen, LibraryChoice mode,
                                            std::string_view display_name);

// Opens (or makes) the library a chosen folder names.
void open_library_choice(Editor& editor, const std::filesystem::path& chosen, LibraryChoice mode);

// The chooser's answer (none: cancelled): opens the library it names in the
// Editor, when the Editor still exists.
void await_library_choice(const QPointer<Editor>& editor, const std::optional<std::filesystem::path>& chosen,
                          LibraryChoice mode);

}  // namespace photo_app::editor
