#pragma once
// The window's half-second tick: work of the open library that happens
// without a user action. Each step has its own time rule on the monotonic
// clock; a clock that reads earlier than the stored moment makes a step not
// yet due.
//   1. A playing slideshow moves on once its interval (at least 0.5 s) passed.
//   2. The pending history step is written once it is 0.6 s old.
//   3. While an import runs, the list follows it at most every 0.5 s.
//   4. The photo files are looked for after the list changed, or every 60 s.
//   5. Running jobs keep their progress drawn.
//   6. The shown photo asks for a sharper preview when the view needs one.
//   7. Thumbnails are rendered once the last edit is more than 1.2 s old.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "photo_app/editor/editor.h"

namespace photo_app::editor {

void half_second_tick(Editor& editor);

// The end of a file check, on the main thread: installs the set when the
// same package is still open and the set changed.
void apply_missing_files(Editor& editor, const std::filesystem::path& package, std::set<std::int64_t> missing);

// The end of the thumbnail job (its message, or none when its thread ended
// without one): refreshes the entries of the photos it gave a preview, when
// the library it ran for is still open.
void finish_thumbnail_job(Editor& editor, std::uint64_t library_serial,
                          const std::optional<previews::ThumbnailJobMessage>& message);

}  // namespace photo_app::editor
